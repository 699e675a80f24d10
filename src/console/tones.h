#pragma once

namespace lf {

/// The PC speaker: tones queued and sounded while the program goes on.
/// A clock tick is 1/18.2 second.
class Tones {
 public:
  virtual ~Tones() = default;
  /// Queues a square wave of `frequency` Hz (37 to 32767) for `ticks` clock
  /// ticks (0 to 2^26; 0 stops the sounding tone) and returns at once; a
  /// tone that finds 32 waiting is dropped. Raises RunFailure kind
  /// ArgumentOutOfRange out of range.
  virtual void playTone(int frequency, double ticks) = 0;
  /// Returns when every queued tone has sounded.
  virtual void waitForTones() = 0;
};

/// Raises RunFailure kind ArgumentOutOfRange (step "playTone") when `frequency`
/// or `ticks` lies outside what `playTone` accepts.
void checkToneArguments(int frequency, double ticks);

/// Tones that take no time, for a program run without sound: each is
/// checked as `playTone` checks it, and none is kept.
class SilentTones : public Tones {
 public:
  void playTone(int frequency, double ticks) override {
    checkToneArguments(frequency, ticks);
  }
  void waitForTones() override {}
};

/// Queues the alert: 1000 Hz for 1 tick, 1500 Hz for 2 ticks, 1500 Hz for 1
/// tick.
void playAlert(Tones* tones);

}  // namespace lf
