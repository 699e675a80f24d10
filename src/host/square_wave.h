#pragma once

#include <cstdint>

#include "console/clock.h"

namespace lf {

/// Square waves whose phase runs on from one sound to the next, so that
/// back-to-back sounds of one frequency form one wave, and whose sample
/// counts are rounded on the run's total time, so that a run of many short
/// sounds does not drift.
class SquareWave {
 public:
  SquareWave(int sampleRate, int16_t amplitude);

  /// The number of samples that the run's next sound of `duration` takes.
  int64_t samplesFor(Clock::Duration duration);
  /// Writes `count` samples of `frequency` Hz to `out`.
  void generate(int frequency, int64_t count, int16_t* out);
  /// The next sound starts a fresh run.
  void reset();
  int sampleRate() const { return sampleRate_; }

 private:
  int sampleRate_;
  int16_t amplitude_;
  double phase_ = 0;  // fraction of a period, 0 to 1
  Clock::Duration elapsed_{0};
  int64_t samples_ = 0;
};

}  // namespace lf
