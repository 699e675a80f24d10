#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/screen.h"
#include "reformat/count_text.h"
#include "reformat/output_stage.h"

namespace lf {

struct Console;
struct Counters;
struct EngineState;

/// Thrown by `JobOutputStage::abortJob` once the job is wound up; the
/// driver catches it and goes on to the end-of-job question.
struct JobAborted {};

/// The output stage of the interactive job: the progress display in the
/// status area, one non-waiting key test before every output line (any key
/// aborts the job), then the line counted on the screen and written to
/// output file 2.
class JobOutputStage : public OutputStage {
 public:
  static constexpr int kInputFile = 1;
  static constexpr int kOutputFile = 2;

  JobOutputStage(Console* console, Counters* counters, EngineState* state);

  /// Clears the status rows in the colours in force, draws both counter
  /// labels in them and the escape hint in yellow on blue, and leaves the
  /// colours at yellow on blue.
  void showProgressLabels();
  /// Adds 1 to `inputLineCount` and shows it on row 19.
  void countInputLine() override;
  /// Tests the keyboard once without waiting: a waiting key is consumed and
  /// the job is aborted (throws JobAborted). Otherwise a non-empty line is
  /// counted, shown on row 21 and written with its line end.
  void emitLine(const std::string& outLine) override;
  /// Clears the status rows, closes both job files, empties `carryLine` and
  /// throws JobAborted.
  [[noreturn]] void abortJob();

 private:
  /// Prints `count` at `row` (19 or 21), column 28, with the effect of one
  /// print statement.
  void showCount(int row, int64_t count);

  Console* console_;
  Counters* counters_;
  EngineState* state_;
  // The counts as the stage last printed them on rows 19 and 21 (when
  // `printed`), valid while the screen's version and colours are those
  // after the last print.
  struct ShownCount {
    bool printed = false;
    CountText count;
  };
  std::array<ShownCount, 2> shown_{};
  uint64_t shownVersion_ = 0;
  Cell shownColours_{};
};

}  // namespace lf
