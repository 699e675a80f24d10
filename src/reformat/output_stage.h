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
};

}  // namespace lf
