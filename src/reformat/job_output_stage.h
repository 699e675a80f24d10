#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/late_text.h"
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
/// output line (any key aborts the job), then the line counted, written to
/// the output file and its count shown. Owns the job's counters.
///
/// With an output that prints on the screen, each count is printed where
/// it changes, so that the lines land where the print statements leave the
/// position. With any other output the counts are the screen's late text
/// until `stopProgress`: each is printed, as one print statement in the
/// colours then in force, when the display shows the screen, and only when
/// it changed since it was last printed.
class JobOutputStage : public OutputStage,
                       public InputProgress,
                       private LateText {
 public:
  /// `engine` is the one whose held text an abort discards; the counts
  /// start from `from`.
  JobOutputStage(Console* console, Engine* engine, Counters from = {});

  /// Clears the status rows in the colours in force, draws both counter
  /// labels in them and the escape hint in yellow on blue, and leaves the
  /// colours at yellow on blue. Both job files are open by then.
  void showProgressLabels();
  /// Prints the counts that changed since they were last printed and shows
  /// them no more: called before anything else writes to the status rows.
  void stopProgress();
  /// Adds 1 to `inputLineCount`, shown on row 19.
  void countInputLine() override;
  /// Tests the keyboard once without waiting: a waiting key is consumed and
  /// the job is aborted (throws JobAborted). Otherwise a non-empty line is
  /// counted, written with its line end and its count shown on row 21; a
  /// failed write leaves it counted.
  void emitLine(std::string_view outLine) override;
  /// As `emitLine`, for a line with nothing but its line end.
  void emitEmptyLine() override;
  /// Writes `part` without a line end; the keyboard is tested again when
  /// the line has ended.
  void emitLinePart(std::string_view part) override;
  /// Stops the progress, clears the status rows, closes both job files, has
  /// the engine discard its held text and throws JobAborted.
  [[noreturn]] void abortJob();
  /// The lines read and saved in the current job.
  const Counters& counters() const { return counters_; }
  /// Both counts back to 0, and no line begun by a part, for the next job;
  /// the screen is left as it is.
  void resetCounters();

 private:
  void writeLate() override;
  /// Counts `outLine`, writes it with its line end and has its count
  /// shown.
  void writeCounted(std::string_view outLine);
  /// Prints `count` at `row` (19 or 21), column 28, as one print statement.
  void showCount(int row, int64_t count);

  Console* console_;
  Engine* engine_;
  Counters counters_;
  // What changed since the last print: the input count, and the saved
  // count as of the last line that is in the file.
  bool inputCountChanged_ = false;
  std::optional<int64_t> savedCountToShow_;
  // A part of a line is written and its end is still to come.
  bool midLine_ = false;
  // The output prints on the screen: the counts are printed at once.
  bool countsInOrder_ = false;
};

}  // namespace lf
