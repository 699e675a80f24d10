#include "reformat/engine.h"

#include <algorithm>

#include "console/text_file.h"
#include "reformat/job_settings.h"
#include "reformat/output_stage.h"

namespace lf {

namespace {

bool isTrimChar(char c) {
  unsigned char code = static_cast<unsigned char>(c);
  return code < 33 || code > 126;
}

// Removes the trim characters at both ends of `line` with at most two
// erases; a line of nothing but trim characters becomes empty.
void trim(std::string* line) {
  auto first = std::find_if_not(line->begin(), line->end(), isTrimChar);
  if (first == line->end()) {
    line->clear();
    return;
  }
  auto last = std::find_if_not(line->rbegin(), line->rend(), isTrimChar);
  line->erase(last.base(), line->end());
  line->erase(line->begin(), first);
}

// The length of the first word of `line` longer than `marginWidth`, or 0.
size_t firstLongWordLength(const std::string& line, size_t marginWidth) {
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    if (end - start > marginWidth) return end - start;
    start = end + 1;
  }
  return 0;
}

}  // namespace

const char* WordTooLong::what() const noexcept {
  return "* Word Greater Than Margin *";
}

Engine::Engine(const JobSettings* settings, EngineState* state,
               FileTable* files, OutputStage* output)
    : settings_(settings), state_(state), files_(files), output_(output) {}

void Engine::reformatJob() {
  const size_t margin = static_cast<size_t>(settings_->marginWidth);
  const bool marked = markedMode(*settings_);
  std::string& workLine = state_->workLine;
  std::string& carryLine = state_->carryLine;
  std::string& outLine = state_->outLine;
  // Capacity for the longest text ever fitted: a carried text, one blank and
  // a full input line. Reserved once; later jobs find it in place.
  workLine.reserve(FileTable::kMaxLine + margin + 1);
  carryLine.reserve(margin);
  outLine.reserve(margin + 1);

  while (!files_->atEndOfInput(kInputFile)) {
    output_->countInputLine();
    files_->readLine(kInputFile, &workLine);
    if (!workLine.empty() && workLine.front() == '.') continue;
    trim(&workLine);
    if (workLine.empty()) {
      if (state_->paragraphFlag) continue;
      state_->paragraphFlag = true;
      if (!marked) {
        outLine.assign(carryLine);
        carryLine.clear();
        output_->emitLine(outLine);
      } else if (!carryLine.empty()) {
        outLine.assign(1, '+');
        outLine.append(carryLine);
        carryLine.clear();
        output_->emitLine(outLine);
      }
      continue;
    }
    if (state_->paragraphFlag) {
      openParagraph();
    } else if (!carryLine.empty()) {
      workLine.insert(0, 1, ' ');
      workLine.insert(0, carryLine);
      carryLine.clear();
    }
    fitWorkLine(margin);
  }
}

void Engine::openParagraph() {
  state_->workLine.insert(0, 3, ' ');
  state_->paragraphFlag = false;
}

void Engine::fitWorkLine(size_t margin) {
  std::string& workLine = state_->workLine;
  std::string& outLine = state_->outLine;
  const size_t scanStart = static_cast<size_t>(settings_->breakScanStart);
  while (workLine.size() > margin) {
    // Columns scanStart down to 1 are indexes scanStart - 1 down to 0.
    size_t column = std::min(scanStart, workLine.size());
    while (column > 0 && workLine[column - 1] != ' ') --column;
    if (column == 0) {
      throw WordTooLong(firstLongWordLength(workLine, margin));
    }
    outLine.assign(workLine, 0, column - 1);
    // The break blank and the trim characters after it go in one erase; the
    // last character is never a trim character, so something is left.
    auto kept = std::find_if_not(workLine.begin() + (column - 1),
                                 workLine.end(), isTrimChar);
    workLine.erase(workLine.begin(), kept);
    output_->emitLine(outLine);
  }
  if (workLine.size() == margin) {
    outLine.assign(workLine);
    output_->emitLine(outLine);
  } else {
    state_->carryLine.assign(workLine);
  }
}

}  // namespace lf
