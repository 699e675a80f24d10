/*
 * Counts a job's lines, writes its output and keeps both counts on the screen, while a waiting key
 * can end the job between lines. showProgressLabels must run first, with the output open, since it
 * settles how counts are shown: printed at once, or noted and printed later by writeLate. Full and
 * empty lines meet in writeCounted; parts go straight to the file until their line ends.
 */
#include "reformat/job_output_stage.h"

#include "console/console.h"
#include "console/form_colours.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "reformat/engine.h"
#include "reformat/job_files.h"
#include "reformat/status_area.h"

namespace lf {
namespace {

constexpr int kProcessingRow = kStatusFirstRow;
constexpr int kSavedRow = kStatusLastRow;
// Both labels end in column 26, as 8 + 19 - 1 and 12 + 15 - 1, so one column stays free before the
// count.
constexpr int kCountColumn = 28;

}  // namespace

JobOutputStage::JobOutputStage(Console* console, Engine* engine, Counters from)
    : console_(console), engine_(engine), counters_(from) {}

void JobOutputStage::showProgressLabels() {
  Screen* screen = console_->screen;
  countsInOrder_ = console_->files->showsOnScreen(FileTable::kOutputFile);
  clearStatusRows(console_);
  screen->printAt(kProcessingRow, 8, "* Processing Line #");
  screen->printAt(kSavedRow, 12, "* Saving Line #");
  screen->setColours(form_colours::kNormal);
  screen->printAt(kHintRow, 8, "*PRESS ANY KEY TO ESCAPE*");
}

void JobOutputStage::stopProgress() { console_->screen->endLateText(); }

void JobOutputStage::countInputLine() {
  ++counters_.inputLineCount;
  if (countsInOrder_) {
    showCount(kProcessingRow, counters_.inputLineCount);
    return;
  }
  inputCountChanged_ = true;
  console_->screen->lateTextChanged(this);
}

void JobOutputStage::emitLine(std::string_view outLine) {
  // After parts, even an empty text must go on to writeCounted, which writes the line end they
  // still lack. Otherwise an empty text is dropped, but only after the key test.
  if (!midLine_) {
    if (!console_->keyboard->readKey().empty()) abortJob();
    if (outLine.empty()) return;
  }
  writeCounted(outLine);
}

void JobOutputStage::emitEmptyLine() {
  if (!midLine_ && !console_->keyboard->readKey().empty()) abortJob();
  writeCounted({});
}

void JobOutputStage::writeCounted(std::string_view outLine) {
  midLine_ = false;
  ++counters_.savedLineCount;
  if (countsInOrder_) {
    showCount(kSavedRow, counters_.savedLineCount);
    console_->files->writeLine(FileTable::kOutputFile, outLine);
    return;
  }
  console_->files->writeLineInline(FileTable::kOutputFile, outLine);
  // The count as it stands once the line is written, so that no frame, not
  // even one drawn while a later write waits, shows a line that a kill would
  // leave out of the file.
  savedCountToShow_ = counters_.savedLineCount;
  console_->screen->lateTextChanged(this);
}

void JobOutputStage::emitLinePart(std::string_view part) {
  midLine_ = true;
  console_->files->writeLinePart(FileTable::kOutputFile, part);
}

void JobOutputStage::writeLate() {
  if (inputCountChanged_) {
    inputCountChanged_ = false;
    showCount(kProcessingRow, counters_.inputLineCount);
  }
  if (savedCountToShow_) {
    showCount(kSavedRow, *savedCountToShow_);
    savedCountToShow_.reset();
  }
}

void JobOutputStage::showCount(int row, int64_t count) {
  console_->screen->printAt(row, kCountColumn, formatNumber(count));
}

void JobOutputStage::resetCounters() {
  counters_ = Counters{};
  // A job that failed inside a line leaves this set, and the next job's first line would then skip
  // its key test.
  midLine_ = false;
}

void JobOutputStage::abortJob() {
  // Comes before the rows are cleared, since counts still pending could otherwise be drawn over
  // them at a later frame.
  stopProgress();
  clearStatusRows(console_);
  closeJobFiles(console_);
  engine_->discardHeldText();
  throw JobAborted{};
}

}  // namespace lf
