#pragma once

#include <string>
#include <string_view>

#include "reformat/output_stage.h"

namespace lf {

class FileTable;
struct Counters;

/// The output stage without a screen: counts the lines read and writes every
/// finished line that is not empty to the output file, counting it.
class FileOutputStage : public OutputStage {
 public:
  FileOutputStage(FileTable* files, Counters* counters);

  /// Adds 1 to `inputLineCount`.
  void countInputLine() override;
  /// An empty line returns at once. Otherwise adds 1 to `savedLineCount`,
  /// then writes the line as it stands, blanks at the end included; a write
  /// failure propagates as RunFailure with the line already counted.
  void emitLine(std::string_view outLine) override;

 private:
  FileTable* files_;
  Counters* counters_;
};

}  // namespace lf
