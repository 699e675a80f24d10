/*
 * Runs one thread that polls the terminal and the wake pipe together. Terminal bytes pass through
 * a decoder local to that thread, and the resulting presses go to the keyboard. The destructor
 * uses the same pipe to end the poll and then joins, so the keyboard and both descriptors must
 * outlive this object.
 */
#include "console/terminal_key_reader.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "console/key_decoder.h"
#include "console/keyboard.h"

namespace lf {

TerminalKeyReader::TerminalKeyReader(int inputFd, int wakeRead, int wakeWrite,
                                     bool utf8, Keyboard* keyboard)
    : inputFd_(inputFd),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite),
      utf8_(utf8),
      keyboard_(keyboard) {
  // The thread leaves every signal to the program's thread, so that its
  // poll is never cut short and no handler runs on it.
  sigset_t all, previous;
  sigfillset(&all);
  for (int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigdelset(&all, fatal);
  }
  // A new thread inherits the mask of its creator, so the signals are blocked before it starts and
  // restored after.
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  thread_ = std::thread(&TerminalKeyReader::run, this);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TerminalKeyReader::~TerminalKeyReader() {
  // Set before the write, so that the thread finds it once the byte ends its poll.
  stop_ = true;
  char byte = 0;
  [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
  thread_.join();
}

void TerminalKeyReader::run() {
  using SteadyClock = std::chrono::steady_clock;
  KeyDecoder decoder(utf8_);
  std::vector<KeyPress> presses;
  bool inputOpen = true;
  SteadyClock::time_point lastByte;
  while (!stop_) {
    int timeoutMs = -1;
    if (decoder.holding()) {
      auto left = lastByte + KeyDecoder::kEscapeDelay - SteadyClock::now();
      // Rounded up, so 0.4 ms left waits 1 ms and the held bytes are not given up early; a
      // negative value would wait forever.
      timeoutMs = static_cast<int>(std::max<int64_t>(
          0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    // poll ignores a negative descriptor, so a closed terminal no longer ends each wait at once,
    // while wakes still arrive.
    pollfd fds[2] = {{inputOpen ? inputFd_ : -1, POLLIN, 0},
                     {wakeRead_, POLLIN, 0}};
    int ready = poll(fds, 2, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (stop_) return;
    if (fds[1].revents & POLLIN) {
      char drain[64];
      // Empties the pipe, so several wake bytes may become one wake; the non-blocking read ends
      // the loop.
      while (read(wakeRead_, drain, sizeof drain) > 0) {
      }
      keyboard_->wake();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char bytes[512];
      ssize_t n = read(inputFd_, bytes, sizeof bytes);
      if (n > 0) {
        decoder.feed(std::string_view(bytes, static_cast<size_t>(n)), &presses);
        lastByte = SteadyClock::now();
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        // The terminal is gone (its hangup ends the program).
        inputOpen = false;
      }
    }
    // Zero means the delay ran out with no new byte to continue the held sequence.
    if (ready == 0 && decoder.holding()) decoder.timeout(&presses);
    for (const KeyPress& press : presses) {
      if (press.cursorKey && keyboard_->eventsOn(*press.cursorKey)) {
        keyboard_->keyArrived(scanKey(
            *press.cursorKey == CursorKey::Left ? scan::kLeft : scan::kRight));
      } else {
        keyboard_->keyArrived(press.key);
      }
    }
    presses.clear();
  }
}

}  // namespace lf
