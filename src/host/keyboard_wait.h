#pragma once

#include <chrono>

#include "console/host_wait.h"

namespace lf {

class Keyboard;

/// The interactive program's wait on a host file: in slices of at most
/// `kSlice`, with a non-waiting key read after each, so that a key ends the
/// wait (KeyDuringWait) and the keyboard's service keeps the screen drawn
/// and acts on exit signals (ProgramExit).
class KeyboardWait : public HostWait {
 public:
  static constexpr std::chrono::milliseconds kSlice{20};

  explicit KeyboardWait(Keyboard* keyboard);

  void waitReady(int fd, short events) override;
  void pause(std::chrono::milliseconds period) override;
  /// Reads the keyboard once: a signal is acted on there.
  void interrupted(short events) override;

 private:
  void readKeyboard();

  Keyboard* keyboard_;
};

}  // namespace lf
