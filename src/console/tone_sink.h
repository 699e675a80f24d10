#pragma once

#include "console/clock.h"

namespace lf {

/// Where the tone player's square waves go. The player does the timing; a
/// sink only turns sounds on and off. Called on the player's thread only.
class ToneSink {
 public:
  virtual ~ToneSink() = default;
  /// Starts a square wave of `frequency` Hz lasting `duration`. Within a
  /// run it follows the previous sound without a gap, and a sound of the
  /// same frequency continues the previous wave.
  virtual void sound(int frequency, Clock::Duration duration) = 0;
  /// Ends the run. `cut` is the part of the last sound that must not be
  /// heard: zero when it ended on time, more when it was stopped early.
  virtual void silence(Clock::Duration cut) = 0;
  /// The program's first screen is up and it waits for a key: a sink may
  /// now begin to open what takes long to open. Called once, on the
  /// program's thread; a sink that is never told opens at its first sound.
  virtual void prepare() {}
};

/// Sounds nothing; the player's timing still holds.
class SilentSink : public ToneSink {
 public:
  void sound(int, Clock::Duration) override {}
  void silence(Clock::Duration) override {}
};

}  // namespace lf
