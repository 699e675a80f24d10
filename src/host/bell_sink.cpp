/*
 * Rings once for the first tone of a run and ignores further tones until silence() ends that run.
 */
#include "host/bell_sink.h"

#include <utility>

namespace lf {

BellSink::BellSink(std::function<void()> ringBell)
    : ringBell_(std::move(ringBell)) {}

void BellSink::sound(int, Clock::Duration) {
  if (inRun_) return;
  inRun_ = true;
  if (ringBell_) ringBell_();
}

void BellSink::silence(Clock::Duration) { inRun_ = false; }

}  // namespace lf
