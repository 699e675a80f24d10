#pragma once

namespace lf {

/// Text on the screen that changes too often to be written at every change
/// (a running job's counts): its owner notes each change, and the text is
/// written only when the display is about to show the screen.
class LateText {
 public:
  virtual ~LateText() = default;
  /// Writes what changed since the last call, as the prints that the
  /// changes stand for would have left it.
  virtual void writeLate() = 0;
};

}  // namespace lf
