#include "host/batch_signals.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace lf {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler's notes: signal handlers reach nothing but these.
std::atomic<int> gFirstSignal{0};
std::atomic<unsigned> gSignalCount{0};
std::atomic<int> gWakeWrite{-1};

static_assert(std::atomic<int>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);

void onStopSignal(int signal) {
  int none = 0;
  gFirstSignal.compare_exchange_strong(none, signal);
  gSignalCount.fetch_add(1);
  wakeThrough(gWakeWrite);
}

}  // namespace

BatchSignals::BatchSignals()
    : LineCheck(&gSignalCount), previous_(kStopSignals) {
  gWakeWrite = wake_.writeEnd();
  gFirstSignal = 0;
  gSignalCount = 0;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    // Ignored from the start, as nohup or a script's background job has
    // it: whoever started the command means the signal to pass it by.
    if (previous_.ignored(i)) continue;
    // Without SA_RESTART: a blocking call on a borrowed descriptor returns
    // with EINTR, and the wait decides.
    installHandler(kStopSignals[i], onStopSignal, 0);
  }
}

BatchSignals::~BatchSignals() {
  previous_.restore();
  gWakeWrite = -1;
}

void BatchSignals::due() const { throw BatchStopped{gFirstSignal.load()}; }

void BatchSignals::acknowledge() { handled_ = gSignalCount.load(); }

void BatchSignals::giveUpIfDue(short events) const {
  unsigned passing =
      (events & POLLOUT) != 0 ? std::max(handled_, 1u) : handled_;
  if (gSignalCount.load() > passing) throw BatchStopped{gFirstSignal.load()};
}

void BatchSignals::waitReady(int fd, short events) {
  for (;;) {
    giveUpIfDue(events);
    pollfd fds[2] = {{fd, events, 0}, {wake_.readEnd(), POLLIN, 0}};
    int ready = ::poll(fds, 2, -1);
    if (ready < 0) continue;  // a signal: checked above
    if (fds[1].revents != 0) wake_.drain();
    if (fds[0].revents != 0) return;
  }
}

void BatchSignals::pause(std::chrono::milliseconds period) {
  giveUpIfDue(POLLIN);
  pollfd wake{wake_.readEnd(), POLLIN, 0};
  if (::poll(&wake, 1, static_cast<int>(period.count())) > 0) wake_.drain();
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
