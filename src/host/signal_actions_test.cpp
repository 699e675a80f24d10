/*
 * Exercises the saved actions on the process's real SIGUSR1 and SIGUSR2, and the wake pipe with
 * direct calls instead of signals. The first test changes process-wide state, so it notes the
 * actions before touching them and restores them last.
 */
#include "host/signal_actions.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <cerrno>

namespace lf {
namespace {

void ignoreSignal(int) {}

struct sigaction actionOf(int signal) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now;
}

TEST(SavedActionsTest, PutsBackWhatWasThereWhenNoted) {
  constexpr int kSignals[] = {SIGUSR1, SIGUSR2};
  const SavedActions before(kSignals);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGUSR1, &ignore, nullptr), 0);
  // This second note holds SIGUSR1 ignored, so restoring it must bring back SIG_IGN, not the
  // default.
  const SavedActions ignored(kSignals);
  EXPECT_TRUE(ignored.ignored(0));
  EXPECT_FALSE(ignored.ignored(1));

  installHandler(SIGUSR1, ignoreSignal, SA_RESTART);
  installHandler(SIGUSR2, ignoreSignal, 0);
  EXPECT_EQ(actionOf(SIGUSR1).sa_handler, ignoreSignal);
  EXPECT_NE(actionOf(SIGUSR1).sa_flags & SA_RESTART, 0);
  EXPECT_EQ(actionOf(SIGUSR2).sa_handler, ignoreSignal);
  // Every signal waits while the handler runs.
  const struct sigaction installed = actionOf(SIGUSR2);
  EXPECT_EQ(sigismember(&installed.sa_mask, SIGINT), 1);

  ignored.restore();
  EXPECT_EQ(actionOf(SIGUSR1).sa_handler, SIG_IGN);
  before.restore();
  // A process can inherit an ignored signal from its parent, so the expected action depends on the
  // first note.
  EXPECT_EQ(actionOf(SIGUSR1).sa_handler,
            before.ignored(0) ? SIG_IGN : SIG_DFL);
}

// The byte a handler writes ends a poll on the read end; draining takes it,
// and a wake without a pipe (-1) does nothing.
TEST(WakePipeTest, AWakeEndsAPollAndDrainingTakesIt) {
  const WakePipe pipe;
  ASSERT_GE(pipe.readEnd(), 0);
  std::atomic<int> wakeFd{pipe.writeEnd()};
  pollfd ready{pipe.readEnd(), POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 0), 0);
  // A known value, to show that the wakes leave errno alone.
  errno = EINTR;
  wakeThrough(wakeFd);
  wakeThrough(wakeFd);
  EXPECT_EQ(errno, EINTR);
  EXPECT_EQ(::poll(&ready, 1, 0), 1);
  // Two wakes left two bytes; draining must take both, or the next poll would still report the
  // pipe ready.
  pipe.drain();
  EXPECT_EQ(::poll(&ready, 1, 0), 0);
  wakeFd = -1;
  wakeThrough(wakeFd);
  EXPECT_EQ(::poll(&ready, 1, 0), 0);
}

}  // namespace
}  // namespace lf
