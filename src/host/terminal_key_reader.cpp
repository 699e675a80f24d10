/*
 * Sleeps in one poll on the terminal and a wake pipe, until a byte comes or the nearer of two
 * deadlines passes: the held escape's or the frame's. Terminal bytes go through the decoder into a
 * batch of presses, which the keyboard gets at the end of each pass. The decoder and the deadlines
 * belong to the thread alone; the destructor reaches it through the stop flag and a byte on the
 * pipe.
 */
#include "host/terminal_key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "console/clock.h"
#include "console/keyboard.h"
#include "host/key_decoder.h"
#include "host/signal_free_thread.h"

namespace lf {

namespace {

// Whole milliseconds until `left` has passed, rounded up so that a poll
// that times out is never early; folded into `timeoutMs` (-1: none yet).
void shortenTimeout(std::chrono::nanoseconds left, int* timeoutMs) {
  // With 1.2 ms left, a timeout of -1 or 5 becomes 2; a deadline already past gives 0, so the poll
  // returns at once.
  int ms = static_cast<int>(std::max<int64_t>(
      0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  *timeoutMs = *timeoutMs < 0 ? ms : std::min(*timeoutMs, ms);
}

}  // namespace

TerminalKeyReader::TerminalKeyReader(int inputFd, int wakeRead, int wakeWrite,
                                     bool utf8, Keyboard* keyboard,
                                     FrameTimer frameTimer)
    : inputFd_(inputFd),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite),
      utf8_(utf8),
      keyboard_(keyboard),
      frameTimer_(std::move(frameTimer)) {
  // Started last, because run() reads the members set above.
  thread_ = startSignalFreeThread([this] { run(); });
}

TerminalKeyReader::~TerminalKeyReader() {
  // The flag goes up before the byte, so the woken thread finds it set. Should the pipe be full,
  // the bytes in it wake the poll just as well.
  stop_ = true;
  char byte = 0;
  [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
  thread_.join();
}

void TerminalKeyReader::run() {
  using SteadyClock = std::chrono::steady_clock;
  KeyDecoder decoder(utf8_);
  std::vector<Key> presses;
  bool inputOpen = true;
  SteadyClock::time_point lastByte;
  bool frameTiming = false;
  std::chrono::nanoseconds frameDeadline{0};
  const bool timed = frameTimer_.clock != nullptr && frameTimer_.due;
  while (!stop_) {
    int timeoutMs = -1;
    if (decoder.holding()) {
      shortenTimeout(lastByte + KeyDecoder::kEscapeDelay - SteadyClock::now(),
                     &timeoutMs);
    }
    if (frameTiming) {
      shortenTimeout(frameDeadline - frameTimer_.clock->now(), &timeoutMs);
    }
    // poll skips a negative descriptor; an ended input left in would report its hangup on every
    // pass and keep the loop spinning.
    pollfd fds[2] = {{inputOpen ? inputFd_ : -1, POLLIN, 0},
                     {wakeRead_, POLLIN, 0}};
    int ready = poll(fds, 2, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (stop_) return;
    if (fds[1].revents & POLLIN) {
      bool wake = false;
      bool frame = false;
      char drain[64];
      ssize_t n;
      while ((n = read(wakeRead_, drain, sizeof drain)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
          (drain[i] == kFrameByte ? frame : wake) = true;
        }
      }
      if (frame && timed) {
        frameTiming = true;
        // Each new frame byte moves the deadline, so frames closer together than the period put
        // the call off until they pause.
        frameDeadline = frameTimer_.clock->now() + frameTimer_.period;
      }
      if (wake) keyboard_->wake();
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
    // The poll may have timed out for the frame alone, so the escape delay
    // is checked against the clock.
    if (decoder.holding() &&
        SteadyClock::now() - lastByte >= KeyDecoder::kEscapeDelay) {
      decoder.timeout(&presses);
    }
    if (frameTiming && frameTimer_.clock->now() >= frameDeadline) {
      frameTiming = false;
      frameTimer_.due();
    }
    for (Key press : presses) keyboard_->keyArrived(press);
    presses.clear();
  }
}

}  // namespace lf
