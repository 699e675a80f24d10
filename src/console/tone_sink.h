#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "console/clock.h"
#include "console/sound_mode.h"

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
};

/// Sounds nothing; the player's timing still holds.
class SilentSink : public ToneSink {
 public:
  void sound(int, Clock::Duration) override {}
  void silence(Clock::Duration) override {}
};

/// The sink for the program's options: a WAV recording at `recordPath` when
/// it is not empty, else silence for SoundMode::Off, the bell for
/// SoundMode::Bell, and SDL2 audio for SoundMode::Auto where a device opens
/// (the bell where none does). `ringBell` rings the terminal bell; it must
/// be safe to call from the player's thread. Without one (a front that has
/// no bell) silence stands in for the bell. Throws std::runtime_error when
/// the recording cannot be created.
std::unique_ptr<ToneSink> makeToneSink(SoundMode mode,
                                       const std::filesystem::path& recordPath,
                                       std::function<void()> ringBell);

}  // namespace lf
