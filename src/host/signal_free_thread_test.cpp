/*
 * Checks the signal mask inside the started thread and, afterwards, that of the thread that
 * started it.
 */
#include "host/signal_free_thread.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace lf {
namespace {

bool blocked(int signal) {
  sigset_t mask;
  // With no new set given, this only reads the calling thread's mask.
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

TEST(SignalFreeThreadTest, BlocksAllButTheFatalSignalsOnTheNewThreadOnly) {
  // Each starts as the opposite of what is expected.
  bool term = false, hangup = false, segv = true, abort = true;
  std::thread thread = startSignalFreeThread([&] {
    term = blocked(SIGTERM);
    hangup = blocked(SIGHUP);
    segv = blocked(SIGSEGV);
    abort = blocked(SIGABRT);
  });
  thread.join();
  EXPECT_TRUE(term);
  EXPECT_TRUE(hangup);
  EXPECT_FALSE(segv);
  EXPECT_FALSE(abort);
  EXPECT_FALSE(blocked(SIGTERM));
}

}  // namespace
}  // namespace lf
