#pragma once

#include <chrono>

namespace lf {

/// Monotonic time for the parts of the console that time things (tone
/// lengths, the render pace). Tests substitute a clock that only moves when
/// told to.
class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  virtual ~Clock() = default;
  /// Time since an arbitrary fixed start.
  virtual Duration now() = 0;
  /// Lets at least `d` pass.
  virtual void sleepFor(Duration d) = 0;
};

/// The host's steady clock.
class SystemClock : public Clock {
 public:
  Duration now() override;
  void sleepFor(Duration d) override;
};

}  // namespace lf
