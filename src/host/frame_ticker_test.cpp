/*
 * Checks a FrameTicker against the system clock: the two callbacks given to it count dues and
 * wakes under a mutex, and the tests wait on those counts with a time limit instead of sleeping.
 */
#include "host/frame_ticker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "console/clock.h"

namespace lf {
namespace {

class FrameTickerTest : public testing::Test {
 protected:
  /// Waits until `count` reaches `value`; false when it has not in 10 s.
  bool waitFor(const int& count, int value) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10),
                            [&] { return count >= value; });
  }
  void note(int* count) {
    {
      std::lock_guard lock(mutex);
      ++*count;
    }
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  int dues = 0;
  int wakes = 0;
  SystemClock clock;
  // Declared last, so it is built after, and destroyed before, the mutex, condition and counters
  // that its callbacks use.
  FrameTicker ticker{&clock, std::chrono::milliseconds(1),
                     [this] { note(&dues); }, [this] { note(&wakes); }};
};

TEST_F(FrameTickerTest, EachArmGivesADue) {
  ASSERT_TRUE(ticker.ok());
  ticker.arm();
  ASSERT_TRUE(waitFor(dues, 1));
  ticker.arm();
  ASSERT_TRUE(waitFor(dues, 2));
  // note() changes the counts under this mutex, so a direct read takes it too.
  std::lock_guard lock(mutex);
  EXPECT_EQ(wakes, 0);
}

TEST_F(FrameTickerTest, AByteOnTheWakePipeWakesWithoutADue) {
  ASSERT_TRUE(ticker.ok());
  char byte = 0;
  ASSERT_EQ(write(ticker.wakeFd(), &byte, 1), 1);
  ASSERT_TRUE(waitFor(wakes, 1));
  std::lock_guard lock(mutex);
  EXPECT_EQ(dues, 0);
}

}  // namespace
}  // namespace lf
