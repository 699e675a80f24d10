/*
 * Saves and restores signal actions, installs handlers, and turns a signal into a byte in a pipe
 * that a poll can wait on.
 */
#include "host/signal_actions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lf {

SavedActions::SavedActions(std::span<const int> signals)
    : signals_(signals.begin(), signals.end()), saved_(signals.size()) {
  for (size_t i = 0; i < signals_.size(); ++i) {
    sigaction(signals_[i], nullptr, &saved_[i]);
  }
}

void SavedActions::restore() const {
  for (size_t i = 0; i < signals_.size(); ++i) {
    sigaction(signals_[i], &saved_[i], nullptr);
  }
}

void installHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigfillset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void wakeThrough(const std::atomic<int>& wakeFd) {
  int fd = wakeFd.load();
  if (fd < 0) return;
  // The handler may interrupt code that has yet to read errno from its own call.
  int savedErrno = errno;
  char byte = 0;
  // A full pipe fails the write harmlessly: the bytes in it already wake the poll.
  [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  errno = savedErrno;
}

WakePipe::WakePipe() {
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
    read_ = ends[0];
    write_ = ends[1];
  }
}

WakePipe::~WakePipe() {
  if (write_ >= 0) ::close(write_);
  if (read_ >= 0) ::close(read_);
}

void WakePipe::drain() const {
  char bytes[16];
  // Ends when the empty non-blocking pipe returns -1.
  while (::read(read_, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace lf
