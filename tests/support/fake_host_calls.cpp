/*
 * Hands open, read, write and close on to the system calls and puts in the failures a test has
 * set. The counts of bytes read and of writes run over all descriptors of one object, and they
 * decide when a fault strikes. For read and write the interruption is settled before the counts
 * move, so a try that ended in EINTR is not counted.
 */
#include "support/fake_host_calls.h"

#include <algorithm>
#include <cerrno>

namespace lf {

bool FaultyHostCalls::interrupt() {
  if (!interruptEveryCall) return false;
  interrupted_ = !interrupted_;
  if (!interrupted_) return false;
  ++interruptions;
  errno = EINTR;
  return true;
}

int FaultyHostCalls::open(const char* path, int flags, mode_t mode) {
  if (interrupt()) return -1;
  return system_.open(path, flags, mode);
}

ssize_t FaultyHostCalls::read(int fd, void* buffer, size_t size) {
  if (interrupt()) return -1;
  if (readFaultAt) {
    if (bytesRead_ >= *readFaultAt) {
      readFaultAt.reset();
      errno = EIO;
      return -1;
    }
    // Stops the read just short of the fault: with the fault at 10 and 8 bytes read, a request for
    // 4 becomes 2, and the next read fails.
    size = static_cast<size_t>(
        std::min<uint64_t>(size, *readFaultAt - bytesRead_));
  }
  ssize_t n = system_.read(fd, buffer, size);
  if (n > 0) bytesRead_ += static_cast<uint64_t>(n);
  return n;
}

ssize_t FaultyHostCalls::write(int fd, const void* bytes, size_t size) {
  if (interrupt()) return -1;
  ++writes_;
  if (diskFull_ || (writeFaultAt && writes_ == *writeFaultAt)) {
    writeFaultAt.reset();
    // A short write of 10 bytes passes on 5 and sets diskFull_; the next write then fails with
    // ENOSPC and clears it, so the one after goes through.
    if (shortWrite && !diskFull_) {
      diskFull_ = true;
      return system_.write(fd, bytes, size / 2);
    }
    diskFull_ = false;
    errno = ENOSPC;
    return -1;
  }
  return system_.write(fd, bytes, size);
}

int FaultyHostCalls::close(int fd) {
  // On this host an interrupted close has released the descriptor all the
  // same.
  int result = system_.close(fd);
  if (interrupt()) return -1;
  return result;
}

}  // namespace lf
