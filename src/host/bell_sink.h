#pragma once

#include <functional>

#include "console/tone_sink.h"

namespace lf {

/// Stands in for the speaker with the terminal bell: one ring at the start
/// of each run of back-to-back tones.
class BellSink : public ToneSink {
 public:
  explicit BellSink(std::function<void()> ringBell);

  void sound(int frequency, Clock::Duration duration) override;
  void silence(Clock::Duration cut) override;

 private:
  std::function<void()> ringBell_;
  bool inRun_ = false;
};

}  // namespace lf
