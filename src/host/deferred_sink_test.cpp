/*
 * Checks when the opening runs, on which thread, and that it runs no more than once. The plain
 * flags and the counter that an opening changes are read only after a join, in opened() or in the
 * sink's destructor, so they need no lock.
 */
#include "host/deferred_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace lf {
namespace {

using std::chrono::milliseconds;

/// Notes what it is asked to sound; its opening waits for a go.
class NotingSink : public ToneSink {
 public:
  explicit NotingSink(std::vector<int>* heard) : heard_(heard) {}
  void sound(int frequency, Clock::Duration) override {
    heard_->push_back(frequency);
  }
  // Noted as 0, so a tone of 1000 followed by a silence reads {1000, 0}.
  void silence(Clock::Duration) override { heard_->push_back(0); }

 private:
  std::vector<int>* heard_;
};

TEST(DeferredSinkTest, OpensBesideTheCallerOncePreparedAndSoundsOnceOpen) {
  std::promise<void> go;
  std::shared_future<void> goSignal = go.get_future().share();
  std::promise<std::thread::id> openedOn;
  std::vector<int> heard;
  DeferredSink sink([&]() -> std::unique_ptr<ToneSink> {
    openedOn.set_value(std::this_thread::get_id());
    // Holds the opening until prepare has returned; a prepare that waited for it would hang the
    // test here.
    goSignal.wait();
    return std::make_unique<NotingSink>(&heard);
  });
  std::future<std::thread::id> opening = openedOn.get_future();
  sink.prepare();
  // prepare returned while the opening still waits.
  EXPECT_NE(opening.get(), std::this_thread::get_id());
  // Must come before the sound, which joins the opening thread and would otherwise wait forever.
  go.set_value();
  sink.sound(1000, milliseconds(55));
  sink.silence(Clock::Duration{0});
  EXPECT_EQ(heard, (std::vector<int>{1000, 0}));
}

TEST(DeferredSinkTest, AnOpeningThatIsNeverUsedIsWaitedFor) {
  bool done = false;
  {
    DeferredSink sink([&]() -> std::unique_ptr<ToneSink> {
      std::this_thread::yield();
      done = true;
      return std::make_unique<SilentSink>();
    });
    // Nothing sounds afterwards, so only the destructor at the end of this block can wait for the
    // opening.
    sink.prepare();
  }
  EXPECT_TRUE(done);
}

// A tone before the first screen is up (or where nothing tells the sink)
// opens it then.
TEST(DeferredSinkTest, WithoutPrepareTheFirstSoundOpensIt) {
  std::vector<int> heard;
  int openings = 0;
  DeferredSink sink([&]() -> std::unique_ptr<ToneSink> {
    ++openings;
    return std::make_unique<NotingSink>(&heard);
  });
  sink.sound(1000, milliseconds(55));
  // The sound has already emptied the stored opener, so this starts nothing and the count stays at
  // 1.
  sink.prepare();
  sink.silence(Clock::Duration{0});
  EXPECT_EQ(openings, 1);
  EXPECT_EQ(heard, (std::vector<int>{1000, 0}));
}

TEST(DeferredSinkTest, NeitherPreparedNorSoundedItNeverOpens) {
  bool opened = false;
  {
    DeferredSink sink([&]() -> std::unique_ptr<ToneSink> {
      opened = true;
      return std::make_unique<SilentSink>();
    });
  }
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace lf
