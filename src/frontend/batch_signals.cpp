#include "frontend/batch_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>

namespace lf {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler's notes: signal handlers reach nothing but these.
std::atomic<int> gFirstSignal{0};
std::atomic<unsigned> gSignalCount{0};
std::atomic<int> gWakeWrite{-1};
struct sigaction gPrevious[std::size(kStopSignals)];

static_assert(std::atomic<int>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);

void onStopSignal(int signal) {
  int savedErrno = errno;
  int none = 0;
  gFirstSignal.compare_exchange_strong(none, signal);
  gSignalCount.fetch_add(1);
  // The byte ends a poll that began just before the signal came.
  int fd = gWakeWrite.load();
  if (fd >= 0) {
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

BatchSignals::BatchSignals() : LineCheck(&gSignalCount) {
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead_ = ends[0];
    gWakeWrite = ends[1];
  }
  gFirstSignal = 0;
  gSignalCount = 0;
  // Without SA_RESTART: a blocking call on a borrowed descriptor returns
  // with EINTR, and the wait decides.
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigfillset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], nullptr, &gPrevious[i]);
    // Ignored from the start, as nohup or a script's background job has
    // it: whoever started the command means the signal to pass it by.
    if (gPrevious[i].sa_handler == SIG_IGN) continue;
    sigaction(kStopSignals[i], &action, nullptr);
  }
}

BatchSignals::~BatchSignals() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &gPrevious[i], nullptr);
  }
  int wakeWrite = gWakeWrite.exchange(-1);
  if (wakeWrite >= 0) ::close(wakeWrite);
  if (wakeRead_ >= 0) ::close(wakeRead_);
}

void BatchSignals::due() const { throw BatchStopped{gFirstSignal.load()}; }

void BatchSignals::acknowledge() { handled_ = gSignalCount.load(); }

void BatchSignals::giveUpIfDue(short events) const {
  unsigned passing =
      (events & POLLOUT) != 0 ? std::max(handled_, 1u) : handled_;
  if (gSignalCount.load() > passing) throw BatchStopped{gFirstSignal.load()};
}

void BatchSignals::drainWake() const {
  char bytes[16];
  while (::read(wakeRead_, bytes, sizeof bytes) > 0) {
  }
}

void BatchSignals::waitReady(int fd, short events) {
  for (;;) {
    giveUpIfDue(events);
    pollfd fds[2] = {{fd, events, 0}, {wakeRead_, POLLIN, 0}};
    int ready = ::poll(fds, 2, -1);
    if (ready < 0) continue;  // a signal: checked above
    if (fds[1].revents != 0) drainWake();
    if (fds[0].revents != 0) return;
  }
}

void BatchSignals::pause(std::chrono::milliseconds period) {
  giveUpIfDue(POLLIN);
  pollfd wake{wakeRead_, POLLIN, 0};
  if (::poll(&wake, 1, static_cast<int>(period.count())) > 0) drainWake();
  giveUpIfDue(POLLIN);
}

void BatchSignals::interrupted(short events) { giveUpIfDue(events); }

std::string BatchSignals::nameOf(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace lf
