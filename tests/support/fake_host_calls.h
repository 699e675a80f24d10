#pragma once

#include <cstdint>
#include <optional>

#include "host/host_calls.h"

namespace lf {

/// The host's system calls with faults a test sets: a read that fails with
/// EIO at a byte of the input, a write that fails with ENOSPC or is cut
/// short at a call, and an EINTR before calls. Each fault strikes once, so
/// that the next job finds a sound host; every call that is not failed goes
/// to the system.
class FaultyHostCalls : public HostCalls {
 public:
  /// The read that would deliver byte `readFaultAt` (counted from 0 over all
  /// reads) fails with EIO instead; the bytes before it are delivered.
  std::optional<uint64_t> readFaultAt;
  /// The write call numbered `writeFaultAt` (from 1) fails.
  std::optional<int> writeFaultAt;
  /// How it fails: with ENOSPC, or by taking only half of its bytes, after
  /// which the next write finds the disk full.
  bool shortWrite = false;
  /// Calls fail with EINTR by turns, so that every call's first try fails
  /// and its retry goes through (a close is made, and then reports EINTR).
  bool interruptEveryCall = false;

  int open(const char* path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t write(int fd, const void* bytes, size_t size) override;
  int close(int fd) override;

  int interruptions = 0;

 private:
  /// True, with errno EINTR, on every other call while
  /// `interruptEveryCall` is set.
  bool interrupt();

  SystemCalls system_;
  uint64_t bytesRead_ = 0;
  int writes_ = 0;
  bool diskFull_ = false;
  bool interrupted_ = false;
};

}  // namespace lf
