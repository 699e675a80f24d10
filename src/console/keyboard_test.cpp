/*
 * Checks the order in which queued keys and cursor key handlers reach the program, by comparing a
 * log of what ran and what was read. Most tests use a scripted source and a fake clock on one
 * thread, so that both the order and the time spent waiting are exact. The last three deliver from
 * a second thread and check only what holds however the threads interleave. In a log, L and R are
 * handler runs, <75> is a scan code that was read, and other letters are characters that were
 * read.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/fake_console.h"

namespace lf {
namespace {

using std::chrono::milliseconds;

const Key kLeftKey = scanKey(scan::kLeft);
const Key kRightKey = scanKey(scan::kRight);

/// A keyboard fed by a script, with handlers that log "L" and "R" and keys
/// read logged as themselves.
struct KeyRig {
  void installLogging() {
    keyboard.setKeyHandler(CursorKey::Left, [this] { log += "L"; });
    keyboard.setKeyHandler(CursorKey::Right, [this] { log += "R"; });
  }
  void eventsOn() {
    keyboard.keyEventsOn(CursorKey::Left);
    keyboard.keyEventsOn(CursorKey::Right);
  }
  /// Check points and reads until the keyboard has nothing more.
  void drain() {
    // The check point comes before each read, so a pending event is logged ahead of keys typed
    // before it. An empty key ends the loop, though a mark without a handler may remain.
    for (;;) {
      keyboard.runKeyEvents();
      Key key = keyboard.readKey();
      if (key.empty()) return;
      log += key.character() != 0
                 ? std::string(1, static_cast<char>(key.character()))
                 : "<" + std::to_string(key.scanCode()) + ">";
    }
  }

  // The order of these members matters: the source takes the clock's address and the keyboard the
  // source's, so each is built after what it points to and destroyed before it.
  FakeClock clock;
  FakeKeySource keys{&clock};
  Keyboard keyboard{&keys};
  std::string log;
};

TEST(KeyboardTest, ReadKeyNeverWaitsAndGivesOldestFirst) {
  KeyRig rig;
  EXPECT_EQ(rig.keyboard.readKey(), Key{});
  rig.keys.typeNow(scanKey(scan::kDelete));
  rig.keys.typeNow(charKey('a'));
  // The length 2 is needed because a plain C string would end at the zero byte. The second byte,
  // 0x53, is 83, the scan code of Delete.
  EXPECT_EQ(rig.keyboard.readKey().text(), std::string("\0\x53", 2));
  EXPECT_EQ(rig.keyboard.readKey(), charKey('a'));
  EXPECT_EQ(rig.keyboard.readKey(), Key{});
  // Neither the reads that found a key nor those that found none moved the clock.
  EXPECT_EQ(rig.clock.now(), Clock::Duration{0});
}

TEST(KeyboardTest, CursorKeysAreOrdinaryKeysWhileEventsAreOff) {
  KeyRig rig;
  rig.installLogging();
  rig.keys.typeNow(kLeftKey);
  rig.keys.typeNow(kRightKey);
  rig.drain();
  EXPECT_EQ(rig.log, "<75><77>");
}

// Each case: keys arriving between two check points, then the check point
// and the reads. Handlers log L and R.
struct EventCase {
  const char* name;
  std::vector<Key> keys;
  std::string log;
};

class KeyEventCases : public testing::TestWithParam<EventCase> {};

TEST_P(KeyEventCases, HandlersRunAtTheCheckPoint) {
  KeyRig rig;
  rig.installLogging();
  rig.eventsOn();
  // All keys are typed before the first check point. Three left presses therefore share one mark
  // and log one L, while a, b and right give "Rab".
  for (Key key : GetParam().keys) rig.keys.typeNow(key);
  rig.drain();
  EXPECT_EQ(rig.log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEventCases,
    testing::Values(
        EventCase{"OnePress", {kLeftKey}, "L"},
        EventCase{
            "PressesMergeIntoOneEvent", {kLeftKey, kLeftKey, kLeftKey}, "L"},
        EventCase{"LeftRunsBeforeRight", {kRightKey, kLeftKey}, "LR"},
        EventCase{"EventOvertakesKeysTypedEarlier",
                  {charKey('a'), charKey('b'), kRightKey},
                  "Rab"},
        EventCase{"OtherKeysStayInTheStream",
                  {charKey('x'), scanKey(scan::kUp), kLeftKey},
                  "Lx<72>"}),
    [](const testing::TestParamInfo<EventCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here, and each name must be unique
      // in the suite.
      return std::string(info.param.name);
    });

TEST(KeyboardTest, PendingEventWaitsForAHandler) {
  KeyRig rig;
  rig.keyboard.keyEventsOn(CursorKey::Right);
  rig.keys.typeNow(kRightKey);
  rig.drain();
  // The press is neither run nor read: it has left the stream for the mark, which the check point
  // skips while there is no handler.
  EXPECT_EQ(rig.log, "");
  rig.installLogging();
  rig.keyboard.runKeyEvents();
  EXPECT_EQ(rig.log, "R");
  // The first run cleared the mark, so a second check point adds nothing to the log.
  rig.keyboard.runKeyEvents();
  EXPECT_EQ(rig.log, "R");
}

TEST(KeyboardTest, TurningEventsOffDiscardsThePendingEvent) {
  KeyRig rig;
  rig.installLogging();
  rig.keyboard.keyEventsOn(CursorKey::Left);
  rig.keys.typeNow(kLeftKey);
  // Delivers the press while the events are still on, so that there is a mark to discard. Left in
  // the script, it would arrive after the events are on again and log an L.
  rig.keys.service(&rig.keyboard);
  rig.keyboard.keyEventsOff(CursorKey::Left);
  rig.keyboard.keyEventsOn(CursorKey::Left);
  rig.drain();
  EXPECT_EQ(rig.log, "");
}

TEST(KeyboardTest, EventsAreOnForEachKeyOnlyBetweenOnAndOff) {
  KeyRig rig;
  EXPECT_FALSE(rig.keyboard.eventsAreOn(CursorKey::Left));
  rig.keyboard.keyEventsOn(CursorKey::Right);
  // The two keys are switched separately: turning right on leaves left off.
  EXPECT_FALSE(rig.keyboard.eventsAreOn(CursorKey::Left));
  EXPECT_TRUE(rig.keyboard.eventsAreOn(CursorKey::Right));
  rig.keyboard.keyEventsOff(CursorKey::Right);
  EXPECT_FALSE(rig.keyboard.eventsAreOn(CursorKey::Right));
}

TEST(KeyboardTest, TurningEventsOnTakesWaitingPressesOutOfTheStream) {
  KeyRig rig;
  rig.installLogging();
  rig.keys.typeNow(charKey('a'));
  rig.keys.typeNow(kLeftKey);
  rig.keys.typeNow(kLeftKey);
  // Puts a and both left presses into the stream before the events go on. Turning them on removes
  // the two presses and sets one mark, so the drain logs L first and then reads a.
  rig.keys.service(&rig.keyboard);
  rig.eventsOn();
  rig.drain();
  EXPECT_EQ(rig.log, "La");
}

TEST(KeyboardTest, HandlerIsNeverReenteredButTheOtherMayRunInside) {
  KeyRig rig;
  rig.eventsOn();
  int depth = 0;
  rig.keyboard.setKeyHandler(CursorKey::Left, [&] {
    ++depth;
    rig.log += "L" + std::to_string(depth) + "(";
    rig.keys.typeNow(kLeftKey);
    rig.keys.typeNow(kRightKey);
    // This inner check point receives both new presses. Left is marked but already running, so it
    // is skipped and keeps its mark; right runs and logs R inside the parentheses. When the outer
    // call goes on to right, its mark is already cleared, so R is not logged twice.
    rig.keyboard.runKeyEvents();
    rig.log += ")";
    --depth;
  });
  rig.keyboard.setKeyHandler(CursorKey::Right, [&] { rig.log += "R"; });
  rig.keys.typeNow(kLeftKey);
  rig.keyboard.runKeyEvents();
  EXPECT_EQ(rig.log, "L1(R)");
  // The press that came during the handler runs at the next check point,
  // and it brings the presses it types itself.
  rig.keyboard.runKeyEvents();
  EXPECT_EQ(rig.log, "L1(R)L1(R)");
}

TEST(KeyboardTest, HandlerThatThrowsCanRunAgain) {
  KeyRig rig;
  rig.keyboard.keyEventsOn(CursorKey::Left);
  int runs = 0;
  rig.keyboard.setKeyHandler(CursorKey::Left, [&] {
    if (++runs == 1) throw std::runtime_error("first");
  });
  rig.keys.typeNow(kLeftKey);
  // The exception passes through runKeyEvents to the caller. The running flag must be cleared on
  // the way, or the second press would be skipped and runs would stay at 1.
  EXPECT_THROW(rig.keyboard.runKeyEvents(), std::runtime_error);
  rig.keys.typeNow(kLeftKey);
  rig.keyboard.runKeyEvents();
  EXPECT_EQ(runs, 2);
}

TEST(KeyboardTest, SettingAHandlerTurnsNothingOnAndEventsOnKeepTheHandler) {
  KeyRig rig;
  rig.installLogging();
  rig.keys.typeNow(kLeftKey);
  rig.drain();
  EXPECT_EQ(rig.log, "<75>");
  rig.log.clear();
  rig.keyboard.keyEventsOn(CursorKey::Left);
  rig.keys.typeNow(kLeftKey);
  // Only the left key's events are on, so this press is read from the stream as its code, 77.
  rig.keys.typeNow(kRightKey);
  rig.drain();
  EXPECT_EQ(rig.log, "L<77>");
}

// Shift leaves the cursor keys' codes as they are; Ctrl and Alt give their
// own, which are the same key for its event.
TEST(KeyboardTest, ModifiedCursorKeysAreTheEventKeysWhileOnAndKeepTheirCodes) {
  const struct {
    uint8_t code;
    const char* event;
  } cases[] = {
      {scan::kLeft, "L"},  {scan::kCtrlLeft, "L"},  {scan::kAltLeft, "L"},
      {scan::kRight, "R"}, {scan::kCtrlRight, "R"}, {scan::kAltRight, "R"},
  };
  for (const auto& c : cases) {
    const std::string own = "<" + std::to_string(c.code) + ">";
    KeyRig rig;
    rig.installLogging();
    rig.keys.typeNow(scanKey(c.code));
    rig.drain();
    EXPECT_EQ(rig.log, own) << "off: " << own;
    rig.keys.typeNow(scanKey(c.code));
    rig.eventsOn();
    rig.keys.typeNow(scanKey(c.code));
    rig.log.clear();
    rig.drain();
    // A press that is in the stream when the events go on and one that arrives later both end in
    // the same mark, so two presses log a single letter and no code.
    EXPECT_EQ(rig.log, c.event) << "swept and arrived: " << own;
  }
}

TEST(KeyboardTest, WaitForActivityMovesTheFakeClockToTheNextKey) {
  KeyRig rig;
  rig.keys.type(charKey('a'), milliseconds(30));
  // The key is due at 30 ms, so a limit of 10 ms passes first and the wait returns false. The next
  // wait starts at 10 ms and ends after 20 more, well before its limit of 100.
  EXPECT_FALSE(rig.keyboard.waitForActivity(milliseconds(10)));
  EXPECT_EQ(rig.clock.now(), milliseconds(10));
  EXPECT_TRUE(rig.keyboard.waitForActivity(milliseconds(100)));
  EXPECT_EQ(rig.clock.now(), milliseconds(30));
  // A key is waiting: no time passes.
  EXPECT_TRUE(rig.keyboard.waitForActivity(milliseconds(100)));
  EXPECT_EQ(rig.clock.now(), milliseconds(30));
  EXPECT_EQ(rig.keyboard.readKey(), charKey('a'));
}

TEST(KeyboardTest, WaitForActivityCountsOnlyRunnableEvents) {
  KeyRig rig;
  rig.keyboard.keyEventsOn(CursorKey::Left);
  rig.keys.typeNow(kLeftKey);
  // Pending, but without a handler nothing can run.
  EXPECT_FALSE(rig.keyboard.waitForActivity(milliseconds(10)));
  rig.installLogging();
  // The handler makes the old mark runnable without a new press, so this wait returns at once and
  // the clock stays at the 10 ms that the first wait took.
  EXPECT_TRUE(rig.keyboard.waitForActivity(milliseconds(10)));
  EXPECT_EQ(rig.clock.now(), milliseconds(10));
}

TEST(KeyboardTest, ExhaustedScriptEndsAWaitingLoop) {
  KeyRig rig;
  rig.keys.idleLimit = milliseconds(100);
  rig.keys.typeText("ab");
  std::string read;
  // The loop has no exit of its own: only the exception from the script ends it.
  EXPECT_THROW(
      for (;;) {
        rig.keyboard.waitForActivity(milliseconds(30));
        Key key = rig.keyboard.readKey();
        if (!key.empty()) read += static_cast<char>(key.character());
      },
      ScriptExhausted);
  EXPECT_EQ(read, "ab");
  EXPECT_EQ(rig.keys.delivered, (std::vector<Key>{charKey('a'), charKey('b')}));
  EXPECT_TRUE(rig.keys.exhausted());
  EXPECT_GE(rig.clock.now(), milliseconds(102));
}

/// A key source whose keys come from another thread, as the terminal's do.
TEST(KeyboardThreadTest, KeyFromAnotherThreadEndsTheWait) {
  BlockingKeySource source;
  Keyboard keyboard(&source);
  std::thread typist([&] { keyboard.keyArrived(charKey('q')); });
  // The key may arrive before the wait starts or during it, and the result is true either way. The
  // limit of an hour means that a missed notification shows as a hang, not as a pass by timeout.
  EXPECT_TRUE(keyboard.waitForActivity(std::chrono::hours(1)));
  typist.join();
  EXPECT_EQ(keyboard.readKey(), charKey('q'));
}

TEST(KeyboardThreadTest, WakeEndsTheWaitWithoutAKey) {
  BlockingKeySource source;
  Keyboard keyboard(&source);
  std::thread waker([&] { keyboard.wake(); });
  // False because a wake brings nothing to read or run. It may come before this thread blocks,
  // which is why the keyboard has to remember it.
  EXPECT_FALSE(keyboard.waitForActivity(std::chrono::hours(1)));
  waker.join();
}

TEST(KeyboardThreadTest, PressesFromAnotherThreadNeverReachTheStream) {
  BlockingKeySource source;
  Keyboard keyboard(&source);
  keyboard.keyEventsOn(CursorKey::Left);
  std::atomic<int> handled{0};
  // Installed before the typing thread starts, so no press finds its event without a handler.
  keyboard.setKeyHandler(CursorKey::Left, [&] { ++handled; });
  constexpr int kKeys = 2000;
  std::thread typist([&] {
    for (int i = 0; i < kKeys; ++i) {
      keyboard.keyArrived(kLeftKey);
      keyboard.keyArrived(charKey('a'));
    }
  });
  int read = 0;
  while (read < kKeys) {
    keyboard.waitForActivity(std::chrono::seconds(10));
    keyboard.runKeyEvents();
    Key key = keyboard.readKey();
    // A wait can also end for a left press alone, which leaves no key to read; only the letters
    // are counted.
    if (key.empty()) continue;
    ASSERT_EQ(key, charKey('a'));
    ++read;
  }
  typist.join();
  // The last left press may have arrived after the loop's final check point, so its mark is run
  // here.
  keyboard.runKeyEvents();
  EXPECT_GE(handled.load(), 1);
  // Presses that arrive between two check points merge, so the number of runs depends on timing:
  // at least 1, and at most one for each of the 2000 presses.
  EXPECT_LE(handled.load(), kKeys);
  EXPECT_EQ(keyboard.readKey(), Key{});
}

}  // namespace
}  // namespace lf
