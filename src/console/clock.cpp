/*
 * Takes time from the host's steady clock, which changes to the wall clock don't move.
 */
#include "console/clock.h"

#include <thread>

namespace lf {

Clock::Duration SystemClock::now() {
  return std::chrono::duration_cast<Duration>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::sleepFor(Duration d) { std::this_thread::sleep_for(d); }

}  // namespace lf
