/*
 * Runs one thread that sleeps in poll() on a pipe and calls back when a period ends or a wake-up
 * byte arrives. Other threads reach it only through bytes in that pipe, so the armed state and the
 * deadline are locals of run() and need no lock. Both callbacks run in turn on this thread, so a
 * slow one delays the other.
 */
#include "host/frame_ticker.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "console/clock.h"
#include "host/signal_free_thread.h"

namespace lf {

FrameTicker::FrameTicker(Clock* clock, std::chrono::nanoseconds period,
                         std::function<void()> due, std::function<void()> woken)
    : clock_(clock),
      period_(period),
      due_(std::move(due)),
      woken_(std::move(woken)) {
  int ends[2];
  // Non-blocking, so that run() can read until the pipe is empty and a writer does not hang on a
  // full one.
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wakeRead_ = ends[0];
  wakeWrite_ = ends[1];
  thread_ = startSignalFreeThread([this] { run(); });
}

FrameTicker::~FrameTicker() {
  // The thread has to end before the descriptors it polls are closed.
  if (thread_.joinable()) {
    send(kStopByte);
    thread_.join();
  }
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void FrameTicker::arm() { send(kArmByte); }

void FrameTicker::send(char byte) {
  [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
}

void FrameTicker::run() {
  bool armed = false;
  std::chrono::nanoseconds deadline{0};
  for (;;) {
    int timeoutMs = -1;
    if (armed) {
      // Rounded up, so that a poll that times out is never early.
      timeoutMs = static_cast<int>(std::max<int64_t>(
          0,
          std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_->now())
              .count()));
    }
    pollfd fd{wakeRead_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) < 0 && errno != EINTR) return;
    bool woken = false;
    char bytes[64];
    ssize_t n;
    while ((n = read(wakeRead_, bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (bytes[i] == kStopByte) return;
        if (bytes[i] == kArmByte) {
          // Arming again during a period keeps the first deadline: with a period of 16 ms, arms at
          // 0 and 10 ms give one due_() at 16 ms.
          if (!armed) deadline = clock_->now() + period_;
          armed = true;
        } else {
          // Several wake-up bytes drained in one pass lead to a single woken_() call.
          woken = true;
        }
      }
    }
    if (woken) woken_();
    if (armed && clock_->now() >= deadline) {
      // If due_() calls arm(), the byte is read on the next pass with `armed` already false, and
      // so starts a new period.
      armed = false;
      due_();
    }
  }
}

}  // namespace lf
