#pragma once

#include <string>
#include <string_view>

namespace lf {

/// Where the engine hands its work: the interactive job (counters on the
/// screen, any key aborts) or the batch command.
class OutputStage {
 public:
  virtual ~OutputStage() = default;
  /// One finished line. An empty line writes and counts nothing. May throw
  /// to end the job (a key press, a write failure).
  virtual void emitLine(std::string_view outLine) = 0;
  /// An empty line, which the host layout keeps: its line end alone is
  /// written and counted. May throw as `emitLine` does.
  virtual void emitEmptyLine() = 0;
  /// A part of a line too long to be handed on whole (a word kept whole
  /// that is longer than a block of the reader), written without a line
  /// end. The next `emitLine` ends the line, even when it is empty, and
  /// counts it; nothing in between may stop the job, so that an output
  /// never ends inside a line. Never empty.
  virtual void emitLinePart(std::string_view part) = 0;
};

}  // namespace lf
