#include "host/host_calls.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lf {

int SystemCalls::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

ssize_t SystemCalls::read(int fd, void* buffer, size_t size) {
  return ::read(fd, buffer, size);
}

ssize_t SystemCalls::write(int fd, const void* bytes, size_t size) {
  // write() is a point where a thread may be cancelled, so in a process
  // with threads the C library switches cancellation on and off around
  // every call, which costs the interactive job, with a write per line, a
  // few per cent of its time. No thread of this program is ever cancelled.
  return syscall(SYS_write, fd, bytes, size);
}

int SystemCalls::close(int fd) { return ::close(fd); }

}  // namespace lf
