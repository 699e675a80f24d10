#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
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
  /// Inline, for the caller that knows it has the host's own calls: the
  /// interactive job makes one per line.
  ssize_t write(int fd, const void* bytes, size_t size) override {
    // write() is a point where a thread may be cancelled, so in a process
    // with threads the C library switches cancellation on and off around
    // every call, which costs the interactive job, with a write per line,
    // a few per cent of its time. No thread of this program is ever
    // cancelled.
    //
    // Nor through the C library's syscall(): coming back from a system
    // call, the processor predicts none of the returns still to come, so
    // each function between the job's line and the kernel costs a
    // misprediction on every line.
#if defined(__x86_64__)
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "0"(SYS_write), "D"(fd), "S"(bytes), "d"(size)
                 : "rcx", "r11", "memory");
    if (result < 0) {
      errno = static_cast<int>(-result);
      return -1;
    }
    return result;
#else
    return syscall(SYS_write, fd, bytes, size);
#endif
  }
  int close(int fd) override;
};

/// The wait and the system calls that a file table's host files use; the
/// host's own where none is given.
struct HostAccess {
  HostCalls* calls = nullptr;
  HostWait* wait = nullptr;
};

}  // namespace lf
