#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reformat/counters.h"
#include "reformat/input_progress.h"
#include "reformat/output_stage.h"

namespace lf {

struct Console;
class Engine;

/// Thrown by `JobOutputStage::abortJob` once the job is wound up; the
/// driver catches it and goes on to the end-of-job question.
struct JobAborted {};

/// The output stage of the interactive job and its progress: the progress
/// display in the status area, one non-waiting key test before every
/// output line (any key aborts the job), then the line counted on the
/// screen and written to the output file. Owns the job's counters.
class JobOutputStage : public OutputStage, public InputProgress {
 public:
  /// `engine` is the one whose held text an abort discards; the counts
  /// start from `from`.
  JobOutputStage(Console* console, Engine* engine, Counters from = {});

  /// Clears the status rows in the colours in force, draws both counter
  /// labels in them and the escape hint in yellow on blue, and leaves the
  /// colours at yellow on blue.
  void showProgressLabels();
  /// Adds 1 to `inputLineCount` and shows it on row 19.
  void countInputLine() override;
  /// Tests the keyboard once without waiting: a waiting key is consumed and
  /// the job is aborted (throws JobAborted). Otherwise a non-empty line is
  /// counted, shown on row 21 and written with its line end.
  void emitLine(std::string_view outLine) override;
  /// Clears the status rows, closes both job files, has the engine discard
  /// its held text and throws JobAborted.
  [[noreturn]] void abortJob();
  /// The lines read and saved in the current job.
  const Counters& counters() const { return counters_; }
  /// Both counts back to 0 for the next job; the screen is left as it is.
  void resetCounters();

 private:
  /// Prints `count` at `row` (19 or 21), column 28, as one print statement.
  void showCount(int row, int64_t count);

  Console* console_;
  Engine* engine_;
  Counters counters_;
};

}  // namespace lf
