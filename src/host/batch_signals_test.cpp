#include "host/batch_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "frontend/batch_command.h"
#include "support/test_support.h"

namespace lf {
namespace {

// The signal that a BatchStopped from `call` names, or nothing.
template <typename Call>
std::optional<int> stopSignal(Call call) {
  try {
    call();
  } catch (const BatchStopped& stop) {
    return stop.signal;
  }
  return std::nullopt;
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0); }
  ~Pipe() {
    closeWrite();
    ::close(ends_[0]);
  }
  int read() const { return ends_[0]; }
  int write() const { return ends_[1]; }
  void closeWrite() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
  }
  size_t queued() const {
    int bytes = 0;
    ::ioctl(ends_[0], FIONREAD, &bytes);
    return static_cast<size_t>(bytes);
  }

 private:
  int ends_[2] = {-1, -1};
};

// The stop signals at their default handling for each test, as a command
// started from a terminal has them: a test run in the background or under
// nohup inherits some of them ignored, which the command then leaves alone.
class BatchSignalsTest : public testing::Test {
 protected:
  BatchSignalsTest() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
      sigaction(kSignals[i], &byDefault, &saved_[i]);
    }
  }
  ~BatchSignalsTest() override {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
      sigaction(kSignals[i], &saved_[i], nullptr);
    }
  }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction saved_[std::size(kSignals)]{};
};

class BatchStopTest : public BatchSignalsTest {};

TEST_F(BatchSignalsTest, AReadStopsAtTheFirstSignalAWriteOnlyAtAFurtherOne) {
  Pipe pipe;  // empty: never readable; writable
  BatchSignals signals;
  EXPECT_EQ(stopSignal([&] { signals.checkPoint(); }), std::nullopt);
  EXPECT_EQ(stopSignal([&] { signals.waitReady(pipe.write(), POLLOUT); }),
            std::nullopt);

  ::raise(SIGTERM);
  EXPECT_EQ(stopSignal([&] { signals.checkPoint(); }), SIGTERM);
  EXPECT_EQ(stopSignal([&] { signals.waitReady(pipe.read(), POLLIN); }),
            SIGTERM);
  EXPECT_EQ(stopSignal([&] { signals.interrupted(POLLIN); }), SIGTERM);
  EXPECT_EQ(stopSignal([&] { signals.waitReady(pipe.write(), POLLOUT); }),
            std::nullopt);

  ::raise(SIGINT);  // the first signal is still the one named
  EXPECT_EQ(stopSignal([&] { signals.interrupted(POLLOUT); }), SIGTERM);

  // Stopped: closing may still wait, until one more signal.
  signals.acknowledge();
  EXPECT_EQ(stopSignal([&] { signals.checkPoint(); }), std::nullopt);
  EXPECT_EQ(stopSignal([&] { signals.waitReady(pipe.write(), POLLOUT); }),
            std::nullopt);
  ::raise(SIGHUP);
  EXPECT_EQ(stopSignal([&] { signals.waitReady(pipe.write(), POLLOUT); }),
            SIGTERM);
}

// Whether thread `tid` of this process is asleep in a system call.
bool asleep(pid_t tid) {
  return test::procState("/proc/self/task/" + std::to_string(tid) + "/stat") ==
         'S';
}

TEST_F(BatchSignalsTest, ASignalEndsAWaitThatHasBegun) {
  Pipe pipe;
  BatchSignals signals;
  // Sent to the waiting thread itself once it sleeps in its wait, so that
  // the signal interrupts the wait rather than coming before it.
  std::thread sender([waiting = ::pthread_self(),
                      tid = static_cast<pid_t>(::syscall(SYS_gettid))] {
    while (!asleep(tid)) std::this_thread::yield();
    ::pthread_kill(waiting, SIGHUP);
  });
  EXPECT_EQ(stopSignal([&] { signals.waitReady(pipe.read(), POLLIN); }),
            SIGHUP);
  sender.join();
}

TEST_F(BatchSignalsTest, PutsBackTheHandlingBefore) {
  struct sigaction ignore {
  }, before{}, after{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
  { BatchSignals signals; }
  sigaction(SIGHUP, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// A signal that the command was started with ignored (SIGHUP under nohup,
// SIGINT for a job a script put in the background) is meant to pass it by:
// it stays ignored and stops nothing.
TEST_F(BatchSignalsTest, ASignalIgnoredFromTheStartStaysIgnored) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    struct sigaction ignore {
    }, before{}, during{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(signal, &ignore, &before), 0);
    {
      BatchSignals signals;
      sigaction(signal, nullptr, &during);
      EXPECT_EQ(during.sa_handler, SIG_IGN);
      ::raise(signal);
      EXPECT_EQ(stopSignal([&] { signals.checkPoint(); }), std::nullopt);
    }
    sigaction(signal, &before, nullptr);
  }
}

// Waits until the batch command has read everything queued in `pipe`.
bool drained(const Pipe& pipe) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pipe.queued() > 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST_F(BatchStopTest, SigtermInMidJobWritesTheWholeLinesAndExits143) {
  test::TempDir dir;
  Pipe input;
  int error = ::open((dir.path() / "stderr").c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(error, 0);
  int output = ::open((dir.path() / "out").c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(output, 0);
  int status = -1;
  std::thread job([&] {
    status = test::runBatch({"-m", "20", "-"}, {input.read(), output, error});
  });
  // Lines of exactly the margin are written as they come; the last one has
  // no line end yet. Its block is all handled once the command asks for the
  // next one: the byte written after it.
  const std::string lines = test::marginLines(500, 20);
  ASSERT_EQ(::write(input.write(), lines.data(), lines.size() / 2),
            static_cast<ssize_t>(lines.size() / 2));
  ASSERT_TRUE(drained(input));
  std::string rest = lines.substr(lines.size() / 2) + "half a lin";
  ASSERT_EQ(::write(input.write(), rest.data(), rest.size()),
            static_cast<ssize_t>(rest.size()));
  ASSERT_TRUE(drained(input));
  ASSERT_EQ(::write(input.write(), "e", 1), 1);
  ASSERT_TRUE(drained(input));
  ::kill(::getpid(), SIGTERM);
  job.join();
  ::close(error);
  ::close(output);

  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(dir.read("out"), lines);
  EXPECT_EQ(dir.read("stderr"), "linefitter: stopped by SIGTERM\n");
}

}  // namespace
}  // namespace lf
