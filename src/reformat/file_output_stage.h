#pragma once

#include <string>
#include <string_view>

#include "console/line_check.h"
#include "console/text_file.h"
#include "reformat/counters.h"
#include "reformat/input_progress.h"
#include "reformat/output_stage.h"

namespace lf {

/// The output stage without a screen, and the progress of its job: counts
/// the lines read and writes every finished line that is not empty to the
/// output file, counting it. Final and inline, so that the engine, which
/// knows it, calls it directly.
class FileOutputStage final : public OutputStage, public InputProgress {
 public:
  /// `check`, where given, runs before each line read and each line
  /// handed on, before anything else.
  FileOutputStage(FileTable* files, const LineCheck* check = nullptr);

  /// Adds 1 to `inputLineCount`.
  void countInputLine() override {
    if (check_ != nullptr) check_->checkPoint();
    counters_.inputLineCount += 1;
  }
  /// An empty line returns at once. Otherwise adds 1 to `savedLineCount`,
  /// then writes the line as it stands, blanks at the end included; a write
  /// failure propagates as RunFailure with the line already counted.
  void emitLine(std::string_view outLine) override {
    if (!midLine_) {
      if (check_ != nullptr) check_->checkPoint();
      if (outLine.empty()) return;
    }
    midLine_ = false;
    counters_.savedLineCount += 1;
    files_->writeLine(FileTable::kOutputFile, outLine);
  }
  /// Adds 1 to `savedLineCount` and writes a line end alone.
  void emitEmptyLine() override {
    if (check_ != nullptr) check_->checkPoint();
    midLine_ = false;
    counters_.savedLineCount += 1;
    files_->writeLine(FileTable::kOutputFile, {});
  }
  /// The line of `head`, a blank and `tail`, given in its parts and
  /// written without joining them, as `emitLine` writes a line; `head` is
  /// not empty. Not in the interface: the engine calls it only here.
  void emitLine(std::string_view head, std::string_view tail) {
    if (!midLine_ && check_ != nullptr) check_->checkPoint();
    midLine_ = false;
    counters_.savedLineCount += 1;
    files_->writeLine(FileTable::kOutputFile, head, tail);
  }
  /// Writes `part` without a line end and without a check, which waits
  /// for the line's end.
  void emitLinePart(std::string_view part) override {
    midLine_ = true;
    files_->writeLinePart(FileTable::kOutputFile, part);
  }
  /// Before the next job: no line read or saved yet.
  void resetCounters() {
    counters_ = {};
    midLine_ = false;
  }
  /// The lines read and saved so far.
  const Counters& counters() const { return counters_; }

 private:
  FileTable* files_;
  const LineCheck* check_;
  Counters counters_;
  // A part of a line is written and its end is still to come.
  bool midLine_ = false;
};

}  // namespace lf
