#pragma once

#include <atomic>
#include <thread>

namespace lf {

class Keyboard;

/// Reads key bytes from a terminal on a thread of its own, decodes them and
/// hands each press to a keyboard. A press of the cursor-left or
/// cursor-right key in any Shift, Ctrl or Alt state arrives as the plain key
/// while that key's events are on, so that its event catches it. Every byte
/// on the wake pipe ends a wait of the keyboard.
class TerminalKeyReader {
 public:
  /// Starts reading `inputFd`; `wakeRead` and `wakeWrite` are the two ends
  /// of a non-blocking pipe. With `utf8`, typed characters are UTF-8. The
  /// descriptors stay the caller's.
  TerminalKeyReader(int inputFd, int wakeRead, int wakeWrite, bool utf8,
                    Keyboard* keyboard);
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
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace lf
