#pragma once

#include <atomic>

namespace lf {

/// A check made before each line that a job reads and each line that it
/// hands to its output: the batch command's look for signals. Inline, as it
/// runs that often: a count of events that a handler raises, against the
/// count that the job has stopped for already.
class LineCheck {
 public:
  /// `raised` counts the events; it outlives the check.
  explicit LineCheck(const std::atomic<unsigned>* raised) : raised_(raised) {}
  virtual ~LineCheck() = default;
  /// Returns while no event has come that the job has not stopped for;
  /// otherwise calls `due`.
  void checkPoint() const {
    if (raised_->load(std::memory_order_relaxed) > handled_) due();
  }

 protected:
  /// An event has come that the job has not stopped for: throws to end
  /// the job, or returns to let it go on.
  virtual void due() const = 0;

  /// The events that the job has stopped for.
  unsigned handled_ = 0;

 private:
  const std::atomic<unsigned>* raised_;
};

}  // namespace lf
