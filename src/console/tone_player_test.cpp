#include "console/tone_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/run_failure.h"
#include "support/fake_console.h"

namespace lf {
namespace {

using std::chrono::nanoseconds;

/// Logs what the player asks for. While `held`, the next sound blocks until
/// released, so that a test can fill the queue behind it.
class RecordingSink : public ToneSink {
 public:
  // Logs and counts the sound before blocking, so waitForSounds can return while the player is
  // still held here. The player calls this without its own lock, which lets playTone go on queuing
  // meanwhile.
  void sound(int frequency, Clock::Duration duration) override {
    std::unique_lock lock(mutex_);
    events_.push_back("sound " + std::to_string(frequency) + " " +
                      std::to_string(duration.count()));
    ++sounds_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !held_; });
  }
  void silence(Clock::Duration cut) override {
    std::lock_guard lock(mutex_);
    // Records only whether part of the sound was cut off, not how much.
    events_.push_back(cut.count() == 0 ? "silence" : "cut");
    changed_.notify_all();
  }

  void hold() {
    std::lock_guard lock(mutex_);
    // Needs no notification: no wait is for `held_` to become true.
    held_ = true;
  }
  void release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  void waitForSounds(int count) {
    std::unique_lock lock(mutex_);
    // `count` is a total since the sink was made, not a number of further sounds.
    changed_.wait(lock, [&] { return sounds_ >= count; });
  }
  int sounds() {
    std::lock_guard lock(mutex_);
    return sounds_;
  }
  std::vector<std::string> events() {
    // Hands out a copy, as the player's thread may append once the lock is gone.
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  int sounds_ = 0;
  bool held_ = false;
};

/// A clock whose sleeps last until the test moves it on, so that a tone
/// stays sounding as long as the test wants.
class SteppedClock : public Clock {
 public:
  Duration now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void sleepFor(Duration d) override {
    std::unique_lock lock(mutex_);
    // The deadline is fixed on entry, so several small advances add up to one sleep.
    Duration until = now_ + d;
    ++sleepers_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= until; });
    --sleepers_;
  }
  void advance(Duration d) {
    std::lock_guard lock(mutex_);
    now_ += d;
    changed_.notify_all();
  }
  // Once this returns, the player has fixed its sleep's deadline, and an advance by the sleep's
  // length is sure to wake it.
  void waitForSleeper() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return sleepers_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Duration now_{0};
  int sleepers_ = 0;
};

// The log entry expected for one unmerged tone: 1000 Hz for 1 tick gives "sound 1000 54945055",
// the length in nanoseconds.
std::string soundOf(int frequency, double ticks) {
  return "sound " + std::to_string(frequency) + " " +
         std::to_string(toneDuration(ticks).count());
}

TEST(ToneDurationTest, WholeStepsOfAThirtySecondTick) {
  // Rounding is to the nearest step: 1.5 steps become 2, 1.4 become 1, and 0.01 tick, or 0.32
  // step, is raised to the minimum of 1.
  struct Case {
    double ticks;
    int64_t steps;
  };
  // One step is 1 / (18.2 * 32) second.
  for (Case c : {Case{1, 32}, Case{2, 64}, Case{4.5, 144}, Case{0.01, 1},
                 Case{1.0 / 64, 1}, Case{1.5 / 32, 2}, Case{1.4 / 32, 1},
                 Case{67108864, 67108864LL * 32}}) {
    SCOPED_TRACE(c.ticks);
    double seconds = static_cast<double>(c.steps) / (18.2 * 32);
    // The player's length is in whole nanoseconds while `seconds` keeps its fraction, hence the
    // tolerance of 1.
    EXPECT_NEAR(static_cast<double>(toneDuration(c.ticks).count()),
                seconds * 1e9, 1);
  }
}

TEST(ToneArgumentsTest, RangesOfFrequencyAndTicks) {
  struct Case {
    int frequency;
    double ticks;
    bool accepted;
  };
  for (Case c : {Case{37, 1, true}, Case{32767, 1, true}, Case{36, 1, false},
                 Case{30, 1, false}, Case{32768, 1, false}, Case{1000, 0, true},
                 Case{1000, 67108864, true}, Case{1000, -0.5, false},
                 Case{1000, 67108864.5, false}}) {
    SCOPED_TRACE(testing::Message() << c.frequency << "," << c.ticks);
    if (c.accepted) {
      EXPECT_NO_THROW(checkToneArguments(c.frequency, c.ticks));
      continue;
    }
    // Caught by hand, because the failure's kind and step are checked as well as its type.
    try {
      checkToneArguments(c.frequency, c.ticks);
      ADD_FAILURE() << "accepted";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.kind, FailureKind::ArgumentOutOfRange);
      EXPECT_EQ(failure.step, "playTone");
    }
  }
}

TEST(TonePlayerTest, BadToneFailsAndQueuesNothing) {
  FakeClock clock;
  RecordingSink sink;
  TonePlayer player(&clock, &sink);
  EXPECT_THROW(player.playTone(30, 1), RunFailure);
  // Returns at once: the arguments are checked before anything is queued.
  player.waitForTones();
  EXPECT_TRUE(sink.events().empty());
}

TEST(TonePlayerTest, TonesSoundBackToBackAndWaitForTonesWaitsForAll) {
  FakeClock clock;
  RecordingSink sink;
  TonePlayer player(&clock, &sink);
  player.waitForTones();
  sink.hold();
  player.playTone(1000, 1);
  // Makes sure the first tone has left the queue and is held. The next two then wait behind it, so
  // the player cannot run dry and log a silence between them.
  sink.waitForSounds(1);
  player.playTone(2000, 2);
  player.playTone(3000, 0.5);
  sink.release();
  // The closing silence is logged before the player clears `sounding_`, so the log is complete
  // when this returns.
  player.waitForTones();
  EXPECT_EQ(sink.events(),
            (std::vector<std::string>{soundOf(1000, 1), soundOf(2000, 2),
                                      soundOf(3000, 0.5), "silence"}));
  // No gaps: the clock moved by exactly the three lengths.
  EXPECT_EQ(clock.now(), toneDuration(1) + toneDuration(2) + toneDuration(0.5));
}

TEST(TonePlayerTest, NeighboursOfOneFrequencySoundAsOneTone) {
  FakeClock clock;
  RecordingSink sink;
  TonePlayer player(&clock, &sink);
  sink.hold();
  player.playTone(1000, 1);
  sink.waitForSounds(1);
  player.playTone(1500, 2);
  player.playTone(1500, 1);
  // Not joined to the first 1000 Hz tone, which is already sounding and has other tones between.
  player.playTone(1000, 1);
  sink.release();
  player.waitForTones();
  // The joined tone lasts the sum of the two queued lengths: 109890110 + 54945055 = 164835165 ns.
  EXPECT_EQ(sink.events(),
            (std::vector<std::string>{
                soundOf(1000, 1),
                "sound 1500 " +
                    std::to_string((toneDuration(2) + toneDuration(1)).count()),
                soundOf(1000, 1), "silence"}));
}

// A tone never holds the program up: one that finds 32 waiting is dropped,
// and playTone returns at once while the first is still sounding.
TEST(TonePlayerTest, ATheToneThatFindsThirtyTwoWaitingIsDropped) {
  FakeClock clock;
  RecordingSink sink;
  TonePlayer player(&clock, &sink);
  sink.hold();
  player.playTone(100, 1);
  sink.waitForSounds(1);
  // The first sounds (held); 32 more, all of other frequencies, fill the
  // queue: the player cannot take any of them meanwhile.
  for (int i = 1; i <= 32; ++i) player.playTone(100 + i, 1);
  player.playTone(200, 1);
  player.playTone(201, 1);
  EXPECT_EQ(sink.sounds(), 1);
  sink.release();
  player.waitForTones();
  EXPECT_EQ(sink.sounds(), 33);
  for (const std::string& event : sink.events()) {
    EXPECT_EQ(event.find("sound 20"), std::string::npos) << event;
  }
}

TEST(TonePlayerTest, DurationZeroStopsTheSoundingToneOnly) {
  SteppedClock clock;
  RecordingSink sink;
  TonePlayer player(&clock, &sink);
  player.playTone(1000, 10);
  player.playTone(2000, 1);
  sink.waitForSounds(1);
  clock.waitForSleeper();
  player.playTone(1000, 0);
  clock.advance(std::chrono::milliseconds(1));
  sink.waitForSounds(2);
  // The second tone is timed from when its sound has started.
  clock.waitForSleeper();
  // The second tone sounds in full.
  for (int i = 0; i < 60; ++i) clock.advance(std::chrono::milliseconds(1));
  player.waitForTones();
  EXPECT_EQ(sink.events(),
            (std::vector<std::string>{soundOf(1000, 10), "cut",
                                      soundOf(2000, 1), "silence"}));
}

TEST(TonePlayerTest, DurationZeroWithNothingSoundingIsIgnored) {
  FakeClock clock;
  RecordingSink sink;
  TonePlayer player(&clock, &sink);
  player.playTone(1000, 0);
  player.playTone(1000, 1);
  player.waitForTones();
  // Ending in "silence" and not "cut" shows that the early stop was not kept for the later tone.
  EXPECT_EQ(sink.events(),
            (std::vector<std::string>{soundOf(1000, 1), "silence"}));
}

/// Notes the clock's time at each call; the first sound takes `opening`,
/// as a sink that still opens its audio device does, and starts only once
/// `release` is set, so that the test has queued what follows it.
class SlowStartSink : public ToneSink {
 public:
  SlowStartSink(FakeClock* clock, Clock::Duration opening)
      : clock_(clock), opening_(opening) {}
  void sound(int, Clock::Duration) override {
    if (times.empty()) {
      released_.wait();
      clock_->advance(opening_);
    }
    times.push_back(clock_->now());
  }
  void silence(Clock::Duration) override { times.push_back(clock_->now()); }

  std::vector<Clock::Duration> times;  // read after the player has ended
  std::promise<void> release;

 private:
  FakeClock* clock_;
  Clock::Duration opening_;
  std::shared_future<void> released_ = release.get_future().share();
};

TEST(TonePlayerTest, ARunIsTimedFromTheMomentItsFirstSoundStarted) {
  FakeClock clock;
  const Clock::Duration opening = std::chrono::milliseconds(200);
  SlowStartSink sink(&clock, opening);
  {
    TonePlayer player(&clock, &sink);
    player.playTone(1000, 1);
    player.playTone(1500, 2);
    sink.release.set_value();
    player.waitForTones();
  }
  ASSERT_EQ(sink.times.size(), 3u);
  EXPECT_EQ(sink.times[0], opening);
  EXPECT_EQ(sink.times[1] - sink.times[0], toneDuration(1));
  EXPECT_EQ(sink.times[2] - sink.times[1], toneDuration(2));
}

}  // namespace
}  // namespace lf
