#pragma once

#include <chrono>
#include <string>

#include "console/host_wait.h"
#include "console/line_check.h"
#include "host/signal_actions.h"

namespace lf {

/// Thrown when an exit signal stops the batch command's job.
struct BatchStopped {
  int signal;
};

/// The batch command's exit signals, SIGINT, SIGTERM and SIGHUP. While an
/// object lives, each of them is noted instead of ending the process, so
/// that the job stops at a line's end, closes its files and reports; one
/// that the process was started with ignored stays ignored.
///
/// As the wait of the job's host files it gives a wait up (BatchStopped)
/// when a signal comes: a read or a pause at the first one; a write, which
/// always holds whole lines, goes on to its end and gives up only at a
/// further signal. After `acknowledge`, every wait gives up only at a
/// further signal, so that closing can still hand over the gathered lines.
/// One object at a time.
class BatchSignals : public HostWait, public LineCheck {
 public:
  BatchSignals();
  /// Puts back the handling that was in force before.
  ~BatchSignals() override;
  BatchSignals(const BatchSignals&) = delete;
  BatchSignals& operator=(const BatchSignals&) = delete;

  /// The job has stopped for every signal so far.
  void acknowledge();

  void waitReady(int fd, short events) override;
  void pause(std::chrono::milliseconds period) override;
  void interrupted(short events) override;

  /// "SIGTERM" for SIGTERM, and so on for the signals handled here.
  static std::string nameOf(int signal);

 private:
  /// Throws BatchStopped when more signals have come than a wait for
  /// `events` lets pass.
  void giveUpIfDue(short events) const;
  /// Throws BatchStopped: a signal has come that the job has not stopped
  /// for yet.
  void due() const override;

  WakePipe wake_;
  SavedActions previous_;
};

}  // namespace lf
