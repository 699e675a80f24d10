#include "host/host_calls.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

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
  //
  // Nor through the C library's syscall(): coming back from a system call,
  // the processor predicts none of the returns still to come, so each
  // function between the job's line and the kernel costs a misprediction
  // on every line.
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

int SystemCalls::close(int fd) { return ::close(fd); }

}  // namespace lf
