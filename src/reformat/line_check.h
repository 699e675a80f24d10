#pragma once

namespace lf {

/// A check made before each line that a job reads and each line that it
/// hands to its output: the batch command's look for signals.
class LineCheck {
 public:
  virtual ~LineCheck() = default;
  /// Returns, or throws to end the job.
  virtual void checkPoint() const = 0;
};

}  // namespace lf
