#pragma once

#include <sys/types.h>

#include <cstddef>

#include "console/host_wait.h"

namespace lf {

/// The system calls through which the host file layer reaches a file, so
/// that a test can make any of them fail. Each has the system call's
/// contract: a result of -1 leaves the reason in errno.
class HostCalls {
 public:
  virtual ~HostCalls() = default;
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t read(int fd, void* buffer, size_t size) = 0;
  virtual ssize_t write(int fd, const void* bytes, size_t size) = 0;
  virtual int close(int fd) = 0;
};

/// The host's own system calls.
class SystemCalls final : public HostCalls {
 public:
  int open(const char* path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t write(int fd, const void* bytes, size_t size) override;
  int close(int fd) override;
};

/// The wait and the system calls that a file table's host files use; the
/// host's own where none is given.
struct HostAccess {
  HostCalls* calls = nullptr;
  HostWait* wait = nullptr;
};

}  // namespace lf
