/*
 * Raises real signals in the test process and reads back the notes and the wake pipe. raise
 * returns only after the handler has run on the calling thread, so results can be checked at once
 * without waiting. The fatal handlers are installed too but not triggered, as they would end the
 * test run.
 */
#include "host/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace lf {
namespace {

class TerminalSignalsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(wake_, O_NONBLOCK | O_CLOEXEC), 0);
    // Read before installing, to have the earlier handler for comparison.
    sigaction(SIGTERM, nullptr, &before_);
    installTerminalSignals(wake_[1]);
    // The notes are global and outlive a fixture, so leftovers of an earlier test are dropped
    // here.
    takeSignalNotes();
  }
  void TearDown() override {
    removeTerminalSignals();
    close(wake_[0]);
    close(wake_[1]);
  }

  int wakeBytes() {
    char bytes[16];
    ssize_t n = read(wake_[0], bytes, sizeof bytes);
    // On an empty pipe the non-blocking read fails with -1, which counts as no bytes.
    return n < 0 ? 0 : static_cast<int>(n);
  }

  int wake_[2] = {-1, -1};
  struct sigaction before_ {};
};

TEST_F(TerminalSignalsTest, SignalsOnlyNoteThemselvesAndWake) {
  struct Case {
    int signal;
    SignalNotes expected;
  };
  const Case cases[] = {
      {SIGTERM, {SIGTERM, false, false, false}},
      {SIGHUP, {SIGHUP, false, false, false}},
      {SIGINT, {SIGINT, false, false, false}},
      {SIGQUIT, {SIGQUIT, false, false, false}},
      {SIGWINCH, {0, true, false, false}},
      {SIGTSTP, {0, false, true, false}},
      {SIGCONT, {0, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    EXPECT_FALSE(signalNotesPending());
    raise(c.signal);
    EXPECT_TRUE(signalNotesPending());
    // Reading also empties the pipe, so the next case counts its own byte only.
    EXPECT_EQ(wakeBytes(), 1);
    SignalNotes notes = takeSignalNotes();
    EXPECT_EQ(notes.exitSignal, c.expected.exitSignal);
    EXPECT_EQ(notes.resized, c.expected.resized);
    EXPECT_EQ(notes.stopAsked, c.expected.stopAsked);
    EXPECT_EQ(notes.continued, c.expected.continued);
    EXPECT_FALSE(signalNotesPending());
  }
}

TEST_F(TerminalSignalsTest, TheFirstExitSignalIsKept) {
  raise(SIGHUP);
  // Comes second and is dropped, while the resize has a flag of its own and is kept beside the
  // exit signal.
  raise(SIGTERM);
  raise(SIGWINCH);
  SignalNotes notes = takeSignalNotes();
  EXPECT_EQ(notes.exitSignal, SIGHUP);
  EXPECT_TRUE(notes.resized);
}

TEST_F(TerminalSignalsTest, RemovingPutsThePreviousHandlersBack) {
  removeTerminalSignals();
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before_.sa_handler);
  installTerminalSignals(wake_[1]);
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_NE(now.sa_handler, before_.sa_handler);
}

TEST_F(TerminalSignalsTest, OnlyOneCallerDisarmsTheRestore) {
  EXPECT_FALSE(disarmTerminalRestore());
  termios modes{};
  // Only stores the bytes; nothing reaches the terminal unless a fatal signal comes while armed.
  armTerminalRestore("\x1b[?1049l", modes);
  EXPECT_TRUE(terminalRestoreArmed());
  EXPECT_TRUE(disarmTerminalRestore());
  EXPECT_FALSE(terminalRestoreArmed());
  EXPECT_FALSE(disarmTerminalRestore());
}

}  // namespace
}  // namespace lf
