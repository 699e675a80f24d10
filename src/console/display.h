#pragma once

namespace lf {

class Screen;

/// What shows the screen model to the user: the terminal, or nothing in
/// tests. The model tells it of every change; the display decides when to
/// draw.
class Display {
 public:
  virtual ~Display() = default;
  /// Whether a colour text mode of `columns` columns can be shown.
  virtual bool hasTextMode(int columns) = 0;
  /// The model changed. Cheap: called for every write.
  virtual void screenChanged(const Screen& screen) = 0;
  /// Whether the display draws in frames of its own pacing and has the
  /// screen write its late text before each one. A display that does not
  /// has late text written at every change.
  virtual bool pacesFrames() const { return false; }
};

}  // namespace lf
