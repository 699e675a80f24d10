#include "reformat/job_output_stage.h"

#include <algorithm>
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

constexpr int kProcessingRow = 19;
constexpr int kSavedRow = 21;
constexpr int kCountColumn = 28;

bool shows(const Cell& cell, char code, const Cell& colours) {
  return cell.code == static_cast<uint8_t>(code) &&
         cell.foreground == colours.foreground && cell.blink == colours.blink &&
         cell.background == colours.background;
}

// Whether a count printed from column 28 ends inside the row.
bool fitsInRow(const Screen& screen, std::string_view text) {
  return kCountColumn + static_cast<int>(text.size()) - 1 <= screen.width();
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
  showCount(kProcessingRow, counters_->inputLineCount);
}

void JobOutputStage::emitLine(const std::string& outLine) {
  if (!console_->keyboard->readKey().empty()) abortJob();
  if (outLine.empty()) return;
  ++counters_->savedLineCount;
  showCount(kSavedRow, counters_->savedLineCount);
  console_->files->writeLine(kOutputFile, outLine);
}

void JobOutputStage::showCount(int row, int64_t count) {
  // The cells that already show the count's text are not written again: a
  // count that grows by one changes one or two cells, and this runs twice
  // for every line of a job. What the screen shows is known from the
  // stage's own last prints while nothing else has changed the screen, and
  // read from its cells otherwise.
  Screen* screen = console_->screen;
  const Cell colours = screen->currentColours();
  ShownCount& record = shown_[row == kSavedRow ? 1 : 0];
  const bool known =
      screen->version() == shownVersion_ && colours == shownColours_;
  if (known && record.printed && record.count.value() + 1 == count) {
    // The usual step: the record steps with the count.
    const size_t same = record.count.increment();
    const std::string_view text = record.count.text();
    if (fitsInRow(*screen, text)) {
      screen->printLine(row, kCountColumn + static_cast<int>(same),
                        text.substr(same));
      shownVersion_ = screen->version();
      return;
    }
  }
  if (!known) shown_ = {};
  CountText fresh;
  fresh.set(count);
  const std::string_view text = fresh.text();
  size_t same = 0;
  if (!fitsInRow(*screen, text)) {
    // A count that wraps moves other cells: it is printed whole and
    // nothing is recorded.
    shown_ = {};
  } else if (record.printed) {
    const std::string_view old = record.count.text();
    same = static_cast<size_t>(
        std::mismatch(text.begin(), text.end(), old.begin(), old.end()).first -
        text.begin());
  } else {
    while (same < text.size() &&
           shows(screen->cell(row, kCountColumn + static_cast<int>(same)),
                 text[same], colours)) {
      ++same;
    }
  }
  screen->printLine(row, kCountColumn + static_cast<int>(same),
                    text.substr(same));
  if (fitsInRow(*screen, text)) record = {true, fresh};
  shownVersion_ = screen->version();
  shownColours_ = colours;
}

void JobOutputStage::abortJob() {
  clearStatusRows(console_);
  console_->files->closeFile(kInputFile);
  console_->files->closeFile(kOutputFile);
  state_->carryLine.clear();
  throw JobAborted{};
}

}  // namespace lf
