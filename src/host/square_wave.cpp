#include "host/square_wave.h"

#include <cstdint>

namespace lf {

SquareWave::SquareWave(int sampleRate, int16_t amplitude)
    : sampleRate_(sampleRate), amplitude_(amplitude) {}

int64_t SquareWave::samplesFor(Clock::Duration duration) {
  elapsed_ += duration;
  // Rounded to the nearest sample by adding a half, the time being never
  // negative: no call into the maths library, which the program then never
  // loads.
  auto end = static_cast<int64_t>(
      std::chrono::duration<double>(elapsed_).count() * sampleRate_ + 0.5);
  int64_t count = end - samples_;
  samples_ = end;
  return count;
}

void SquareWave::generate(int frequency, int64_t count, int16_t* out) {
  double step = static_cast<double>(frequency) / sampleRate_;
  for (int64_t i = 0; i < count; ++i) {
    out[i] = phase_ < 0.5 ? amplitude_ : static_cast<int16_t>(-amplitude_);
    phase_ += step;
    if (phase_ >= 1) phase_ -= 1;
  }
}

void SquareWave::reset() {
  phase_ = 0;
  elapsed_ = {};
  samples_ = 0;
}

}  // namespace lf
