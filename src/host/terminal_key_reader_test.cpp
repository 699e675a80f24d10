/*
 * Drives a real reader thread through two pipes, one standing for the terminal and one for waking.
 * Tests write raw bytes to the input pipe and take the decoded keys from the keyboard, which the
 * reader fills from its own thread. The waits have generous limits, so a lost key or wake shows as
 * a failed expectation.
 */
#include "host/terminal_key_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/keyboard.h"
#include "support/fake_console.h"

namespace lf {
namespace {

using std::chrono::seconds;

class TerminalKeyReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(input_, O_CLOEXEC), 0);
    // Only the wake pipe must be non-blocking: the reader drains it until a read fails, and would
    // hang on a blocking one.
    ASSERT_EQ(pipe2(wake_, O_NONBLOCK | O_CLOEXEC), 0);
    reader_ = std::make_unique<TerminalKeyReader>(input_[0], wake_[0], wake_[1],
                                                  true, &keyboard_);
  }
  void TearDown() override {
    // The reader goes first, which joins its thread, so that no descriptor is closed while still
    // being polled. A descriptor of -1 was closed by the test itself.
    reader_.reset();
    for (int fd : {input_[0], input_[1], wake_[0], wake_[1]}) {
      if (fd >= 0) close(fd);
    }
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(write(input_[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }

  // The next key, waiting for it as long as a test may.
  Key nextKey() {
    // Activity need not mean a key, so the loop reads again after every wait. Past the deadline it
    // returns the empty key, which fails the caller's comparison.
    auto deadline = std::chrono::steady_clock::now() + seconds(10);
    for (;;) {
      Key key = keyboard_.readKey();
      if (!key.empty() || std::chrono::steady_clock::now() > deadline) {
        return key;
      }
      keyboard_.waitForActivity(seconds(1));
    }
  }

  BlockingKeySource source_;
  Keyboard keyboard_{&source_};
  int input_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
  std::unique_ptr<TerminalKeyReader> reader_;
};

TEST_F(TerminalKeyReaderTest, DeliversDecodedKeysInOrder) {
  // Four keys in one write: the letter, Ctrl+Left as an escape sequence (scan code 115), Enter,
  // and a two-byte UTF-8 e acute, which is 130 in code page 437.
  type("a\x1b[1;5D\r\xc3\xa9");
  EXPECT_EQ(nextKey(), charKey('a'));
  EXPECT_EQ(nextKey(), scanKey(115));
  EXPECT_EQ(nextKey(), charKey(13));
  EXPECT_EQ(nextKey(), charKey(130));
}

TEST_F(TerminalKeyReaderTest, LoneEscapeArrivesAfterTheDelay) {
  type("\x1b");
  EXPECT_EQ(nextKey(), charKey(27));
  // Here more bytes follow the escape in the same write, so it is read as the start of Down and
  // not as a key of its own.
  type("\x1b[B");
  EXPECT_EQ(nextKey(), scanKey(scan::kDown));
}

TEST_F(TerminalKeyReaderTest, ModifiedCursorKeysAreTheKeyEventsWhileOn) {
  int lefts = 0;
  keyboard_.setKeyHandler(CursorKey::Left, [&] { ++lefts; });
  keyboard_.keyEventsOn(CursorKey::Left);
  type("\x1b[1;5D");
  // The x typed behind the cursor key is the first key read, which shows that the press went to
  // the event and not to the reading program.
  type("x");
  EXPECT_EQ(nextKey(), charKey('x'));
  keyboard_.runKeyEvents();
  EXPECT_EQ(lefts, 1);
  keyboard_.keyEventsOff(CursorKey::Left);
  type("\x1b[1;5D");
  EXPECT_EQ(nextKey(), scanKey(115));
}

TEST_F(TerminalKeyReaderTest, WakeByteEndsAWaitAlsoAfterTheInputEnds) {
  // Closing the write end gives the reader end of input; the wake pipe has to go on working
  // without it.
  close(input_[1]);
  input_[1] = -1;
  for (int i = 0; i < 2; ++i) {
    auto start = std::chrono::steady_clock::now();
    char byte = 0;
    ASSERT_EQ(write(wake_[1], &byte, 1), 1);
    keyboard_.blockForArrival(seconds(30));
    // Less than 20 of the 30 seconds means that the byte ended the wait and not the time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(20));
  }
}

TEST(TerminalKeyReaderFrameTest, FrameByteCallsTheTimerOncePeriodLater) {
  int wake[2];
  ASSERT_EQ(pipe2(wake, O_NONBLOCK | O_CLOEXEC), 0);
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  BlockingKeySource source;
  Keyboard keyboard(&source);
  SystemClock clock;
  constexpr std::chrono::milliseconds kPeriod{20};
  std::mutex mutex;
  std::condition_variable called;
  int calls = 0;
  {
    TerminalKeyReader reader(input[0], wake[0], wake[1], true, &keyboard,
                             FrameTimer{&clock, kPeriod, [&] {
                                          std::lock_guard lock(mutex);
                                          ++calls;
                                          called.notify_all();
                                        }});
    for (int frame = 1; frame <= 2; ++frame) {
      SCOPED_TRACE(frame);
      // Taken before the byte is written, so the measured time cannot come out shorter than the
      // period the reader waits.
      auto start = std::chrono::steady_clock::now();
      char byte = TerminalKeyReader::kFrameByte;
      ASSERT_EQ(write(wake[1], &byte, 1), 1);
      std::unique_lock lock(mutex);
      ASSERT_TRUE(
          called.wait_for(lock, seconds(10), [&] { return calls == frame; }));
      EXPECT_GE(std::chrono::steady_clock::now() - start, kPeriod);
    }
    // No key arrived and no frame byte is left: nothing more is due.
    EXPECT_TRUE(keyboard.readKey().empty());
  }
  // Needs no lock: the reader's thread was joined at the end of the block above.
  EXPECT_EQ(calls, 2);
  for (int fd : {wake[0], wake[1], input[0], input[1]}) close(fd);
}

}  // namespace
}  // namespace lf
