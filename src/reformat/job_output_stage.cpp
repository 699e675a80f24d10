#include "reformat/job_output_stage.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "reformat/counters.h"
#include "reformat/engine.h"
#include "reformat/status_area.h"

namespace lf {
namespace {

constexpr int kCountColumn = 28;
// A line end from this row or the one below it scrolls.
constexpr int kWindowBottom = 24;

bool shows(const Cell& cell, char code, const Cell& colours) {
  return cell.code == static_cast<uint8_t>(code) &&
         cell.foreground == colours.foreground && cell.blink == colours.blink &&
         cell.background == colours.background;
}

}  // namespace

JobOutputStage::JobOutputStage(Console* console, Counters* counters,
                               EngineState* state)
    : console_(console), counters_(counters), state_(state) {}

void JobOutputStage::showProgressLabels() {
  Screen* screen = console_->screen;
  clearStatusRows(console_);
  screen->moveTo(19, 8);
  screen->printText("* Processing Line #");
  screen->endLine();
  screen->moveTo(21, 12);
  screen->printText("* Saving Line #");
  screen->endLine();
  screen->setColours(14, 1, 1);
  screen->moveTo(23, 8);
  screen->printText("*PRESS ANY KEY TO ESCAPE*");
  screen->endLine();
}

void JobOutputStage::countInputLine() {
  ++counters_->inputLineCount;
  showCount(19, counters_->inputLineCount);
}

void JobOutputStage::emitLine(const std::string& outLine) {
  if (!console_->keyboard->readKey().empty()) abortJob();
  if (outLine.empty()) return;
  ++counters_->savedLineCount;
  showCount(21, counters_->savedLineCount);
  console_->files->writeLine(kOutputFile, outLine);
}

void JobOutputStage::showCount(int row, int64_t count) {
  // The cells that already show the count's text are not written again: a
  // count that grows by one changes one or two cells, and this runs twice
  // for every line of a job.
  Screen* screen = console_->screen;
  // formatNumber's form, built without a string.
  char buffer[24];
  buffer[0] = count < 0 ? '-' : ' ';
  char* end = std::to_chars(buffer + 1, std::end(buffer) - 1,
                            count < 0 ? -static_cast<uint64_t>(count)
                                      : static_cast<uint64_t>(count))
                  .ptr;
  *end++ = ' ';
  const std::string_view text(buffer, static_cast<size_t>(end - buffer));
  const Cell colours = screen->currentColours();
  if (screen->version() != shownVersion_ || !(colours == shownColours_)) {
    shown_ = {};
  }
  // A count that wraps, or whose line end may scroll, moves other cells:
  // nothing is recorded then.
  const bool fits =
      kCountColumn + static_cast<int>(text.size()) - 1 <= screen->width() &&
      row < kWindowBottom;
  const size_t same = fits ? shownPrefix(row, text, colours) : 0;
  screen->moveTo(row, kCountColumn + static_cast<int>(same));
  screen->printText(text.substr(same));
  screen->endLine();
  if (fits) {
    ShownCount& record = recordFor(row);
    record.row = row;
    std::copy(text.begin(), text.end(), record.text.begin());
    record.size = text.size();
  } else {
    shown_ = {};
  }
  shownVersion_ = screen->version();
  shownColours_ = colours;
}

size_t JobOutputStage::shownPrefix(int row, std::string_view text,
                                   const Cell& colours) {
  size_t same = 0;
  for (const ShownCount& record : shown_) {
    if (record.row != row) continue;
    size_t known = std::min(record.size, text.size());
    while (same < known && record.text[same] == text[same]) ++same;
    return same;
  }
  const Screen& screen = *console_->screen;
  while (same < text.size() &&
         shows(screen.cell(row, kCountColumn + static_cast<int>(same)),
               text[same], colours)) {
    ++same;
  }
  return same;
}

JobOutputStage::ShownCount& JobOutputStage::recordFor(int row) {
  for (ShownCount& record : shown_) {
    if (record.row == row) return record;
  }
  for (ShownCount& record : shown_) {
    if (record.row == 0) return record;
  }
  return shown_[0];
}

void JobOutputStage::abortJob() {
  clearStatusRows(console_);
  console_->files->closeFile(kInputFile);
  console_->files->closeFile(kOutputFile);
  state_->carryLine.clear();
  throw JobAborted{};
}

}  // namespace lf
