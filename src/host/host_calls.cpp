/*
 * Hands each call to the system function of the same name; without the leading :: a member would
 * find itself and recurse.
 */
#include "host/host_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace lf {

int SystemCalls::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

ssize_t SystemCalls::read(int fd, void* buffer, size_t size) {
  return ::read(fd, buffer, size);
}

ssize_t SystemCalls::write(int fd, const void* bytes, size_t size) {
  return ::write(fd, bytes, size);
}

int SystemCalls::close(int fd) { return ::close(fd); }

}  // namespace lf
