/*
 * Holds the range check for tone arguments and queues a fixed alert through the Tones interface.
 */
#include "console/tones.h"

#include "console/run_failure.h"

namespace lf {

void checkToneArguments(int frequency, double ticks) {
  constexpr double kMaxTicks = 67108864.0;               // 2^26
  bool ticksInRange = ticks >= 0 && ticks <= kMaxTicks;  // false for NaN
  if (frequency < 37 || frequency > 32767 || !ticksInRange) {
    throw RunFailure(FailureKind::ArgumentOutOfRange, "playTone");
  }
}

void playAlert(Tones* tones) {
  tones->playTone(1000, 1);
  // TonePlayer joins these two when both are waiting, giving 3 ticks.
  tones->playTone(1500, 2);
  tones->playTone(1500, 1);
}

}  // namespace lf
