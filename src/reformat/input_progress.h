#pragma once

namespace lf {

/// Told of every line the engine is about to read: the processing-counter
/// step of a job.
class InputProgress {
 public:
  virtual ~InputProgress() = default;
  /// Runs before each line is read, dot-command and empty lines included.
  virtual void countInputLine() = 0;
};

}  // namespace lf
