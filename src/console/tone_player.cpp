#include "console/tone_player.h"

#include <algorithm>
#include <cstdint>

namespace lf {

namespace {

constexpr double kTicksPerSecond = 18.2;
constexpr double kStepsPerTick = 32;
// How often a sounding tone looks for a stop; short against a step.
constexpr Clock::Duration kPollSlice = std::chrono::milliseconds(1);

}  // namespace

// Rounded to the nearest by adding a half and cutting off the fraction,
// which is exact for the amounts that count (a tone lasts at least one
// step): no call into the maths library, which the program then never
// loads.
Clock::Duration toneDuration(double ticks) {
  const auto steps =
      std::max<int64_t>(1, static_cast<int64_t>(ticks * kStepsPerTick + 0.5));
  return Clock::Duration{static_cast<int64_t>(
      static_cast<double>(steps) * 1e9 / (kTicksPerSecond * kStepsPerTick) +
      0.5)};
}

TonePlayer::TonePlayer(Clock* clock, ToneSink* sink)
    : clock_(clock), sink_(sink), thread_([this] { run(); }) {}

TonePlayer::~TonePlayer() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    stopRequested_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TonePlayer::playTone(int frequency, double ticks) {
  checkToneArguments(frequency, ticks);
  std::unique_lock lock(mutex_);
  if (ticks == 0) {
    if (sounding_) stopRequested_ = true;
    return;
  }
  // A full queue drops the tone rather than hold the program up: typing
  // on past a field's end queues tones faster than they sound.
  if (queue_.size() >= kQueueSize) return;
  queue_.push_back({frequency, toneDuration(ticks)});
  lock.unlock();
  changed_.notify_all();
}

void TonePlayer::waitForTones() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !sounding_; });
}

void TonePlayer::run() {
  Clock::Duration end{0};
  bool inRun = false;
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return !queue_.empty() || quit_; });
    if (quit_) break;
    Tone tone = queue_.front();
    queue_.pop_front();
    while (!queue_.empty() && queue_.front().frequency == tone.frequency) {
      tone.duration += queue_.front().duration;
      queue_.pop_front();
    }
    sounding_ = true;
    stopRequested_ = false;
    lock.unlock();
    changed_.notify_all();

    // Back to back, a tone starts where the last one ended, not when the
    // player got round to it, so that a run keeps its exact length. A run
    // starts once its first sound has: a sink may take a while to begin
    // (an audio device still opening), and its tones must not be cut by
    // that.
    sink_->sound(tone.frequency, tone.duration);
    end = (inRun ? end : clock_->now()) + tone.duration;
    Clock::Duration unsounded = soundUntil(end);

    lock.lock();
    inRun = unsounded == Clock::Duration{0} && !queue_.empty();
    if (!inRun) {
      lock.unlock();
      sink_->silence(unsounded);
      lock.lock();
    }
    if (queue_.empty()) {
      sounding_ = false;
      changed_.notify_all();
    }
  }
  sounding_ = false;
  lock.unlock();
  changed_.notify_all();
  if (inRun) sink_->silence(Clock::Duration{0});
}

Clock::Duration TonePlayer::soundUntil(Clock::Duration end) {
  while (true) {
    Clock::Duration now = clock_->now();
    if (now >= end) return Clock::Duration{0};
    {
      std::lock_guard lock(mutex_);
      if (stopRequested_) {
        stopRequested_ = false;
        return end - now;
      }
    }
    clock_->sleepFor(std::min(end - now, kPollSlice));
  }
}

}  // namespace lf
