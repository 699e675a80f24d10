#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "console/clock.h"
#include "console/tone_sink.h"
#include "console/tones.h"

namespace lf {

/// The length of a tone of `ticks` clock ticks: a whole number of steps of
/// 1/32 tick, at least one.
Clock::Duration toneDuration(double ticks);

/// The PC speaker's tone queue: up to 32 tones wait while a thread of its
/// own sounds them one after the other, without gaps, through `sink`,
/// timed on `clock`; a tone that finds 32 waiting is dropped. Neighbours
/// of one frequency sound as one tone.
class TonePlayer : public Tones {
 public:
  static constexpr size_t kQueueSize = 32;

  TonePlayer(Clock* clock, ToneSink* sink);
  /// Stops what is sounding and drops what waits.
  ~TonePlayer() override;
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  void playTone(int frequency, double ticks) override;
  void waitForTones() override;

 private:
  struct Tone {
    int frequency;
    Clock::Duration duration;
  };

  void run();
  /// Waits on the clock until `end`, or until a stop; returns the part of
  /// the tone left unsounded.
  Clock::Duration soundUntil(Clock::Duration end);

  Clock* clock_;
  ToneSink* sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Tone> queue_;
  bool sounding_ = false;
  bool stopRequested_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace lf
