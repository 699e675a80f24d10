#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace lf {

class Clock;
class Keyboard;

/// What the reader's frame timer calls, and when: `period` after the latest
/// frame byte, `due` runs once on the reader's thread.
struct FrameTimer {
  Clock* clock = nullptr;
  std::chrono::nanoseconds period{0};
  std::function<void()> due;
};

/// Reads key bytes from a terminal on a thread of its own, decodes them and
/// hands each press to a keyboard. A press of the cursor-left or
/// cursor-right key in any Shift, Ctrl or Alt state arrives as the plain key
/// while that key's events are on, so that its event catches it. A
/// `kFrameByte` on the wake pipe starts the frame timer; every other byte on
/// it ends a wait of the keyboard.
class TerminalKeyReader {
 public:
  static constexpr char kFrameByte = 'F';

  /// Starts reading `inputFd`; `wakeRead` and `wakeWrite` are the two ends
  /// of a non-blocking pipe. With `utf8`, typed characters are UTF-8. The
  /// descriptors stay the caller's. Without a timer's `due`, frame bytes
  /// are drained and do nothing.
  TerminalKeyReader(int inputFd, int wakeRead, int wakeWrite, bool utf8,
                    Keyboard* keyboard, FrameTimer frameTimer = {});
  /// Stops the thread.
  ~TerminalKeyReader();
  TerminalKeyReader(const TerminalKeyReader&) = delete;
  TerminalKeyReader& operator=(const TerminalKeyReader&) = delete;

 private:
  void run();

  int inputFd_;
  int wakeRead_;
  int wakeWrite_;
  bool utf8_;
  Keyboard* keyboard_;
  FrameTimer frameTimer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace lf
