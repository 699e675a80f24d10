#pragma once

namespace lf {

/// The PC speaker: tones queued and sounded while the program goes on.
/// A clock tick is 1/18.2 second.
class Tones {
 public:
  virtual ~Tones() = default;
  /// Queues a square wave of `frequency` Hz (37 to 32767) for `ticks` clock
  /// ticks (0 to 2^26; 0 stops the sounding tone). Returns at once unless 32
  /// tones are already waiting. Raises RunFailure kind ArgumentOutOfRange out
  /// of range.
  virtual void playTone(int frequency, double ticks) = 0;
  /// Returns when every queued tone has sounded.
  virtual void waitForTones() = 0;
};

/// Raises RunFailure kind ArgumentOutOfRange (step "playTone") when `frequency`
/// or `ticks` lies outside what `playTone` accepts.
void checkToneArguments(int frequency, double ticks);

/// Queues the alert: 1000 Hz for 1 tick, 1500 Hz for 2 ticks, 1500 Hz for 1
/// tick.
void playAlert(Tones* tones);

}  // namespace lf
