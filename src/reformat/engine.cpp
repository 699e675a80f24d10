#include "reformat/engine.h"

#include <string.h>

#include <algorithm>

#include "console/text_file.h"
#include "reformat/job_settings.h"
#include "reformat/output_stage.h"

namespace lf {

namespace {

// A function object rather than a function, so that the searches below
// inline it.
constexpr auto isTrimChar = [](char c) {
  unsigned char code = static_cast<unsigned char>(c);
  return code < 33 || code > 126;
};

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
  // a full input line. `workLine` and `carryLine` trade buffers, so both get
  // it. Reserved once; later jobs find it in place.
  const size_t longest = FileTable::kMaxLine + margin + 1;
  workLine.reserve(longest);
  carryLine.reserve(longest);
  outLine.reserve(margin + 1);

  while (!files_->atEndOfInput(FileTable::kInputFile)) {
    output_->countInputLine();
    files_->readLine(FileTable::kInputFile, &workLine);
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
      // Appending to the carried text and trading buffers moves no text.
      carryLine.push_back(' ');
      carryLine.append(workLine);
      workLine.swap(carryLine);
      carryLine.clear();
    }
    fitWorkLine(margin);
  }
}

void Engine::finishInput() {
  if (state_->carryLine.empty()) return;
  state_->outLine.assign(state_->carryLine);
  state_->carryLine.clear();
  output_->emitLine(state_->outLine);
}

void Engine::openParagraph() {
  state_->workLine.insert(0, 3, ' ');
  state_->paragraphFlag = false;
}

void Engine::fitWorkLine(size_t margin) {
  std::string& workLine = state_->workLine;
  std::string& outLine = state_->outLine;
  const size_t scanStart = static_cast<size_t>(settings_->breakScanStart);
  // The text still to fit begins at `start`; the pieces before it have been
  // handed on. Keeping an offset instead of erasing them moves no text.
  size_t start = 0;
  while (workLine.size() - start > margin) {
    const char* text = workLine.data() + start;
    // Columns scanStart down to 1 are text[scanStart - 1] down to text[0];
    // the rest is longer than the margin, so all of them exist.
    const void* blank = memrchr(text, ' ', scanStart);
    if (blank == nullptr) {
      // No blank up to the scan start: the rest's first word is the long one.
      const size_t end = workLine.find(' ', start);
      throw WordTooLong((end == std::string::npos ? workLine.size() : end) -
                        start);
    }
    const size_t column = static_cast<const char*>(blank) - text + 1;
    // Clearing and appending into the reserved room is cheaper than a
    // general assignment.
    outLine.clear();
    outLine.append(text, column - 1);
    // The break blank and the trim characters after it are skipped; the
    // last character is never a trim character, so something is left.
    start = static_cast<size_t>(
        std::find_if_not(workLine.begin() + start + (column - 1),
                         workLine.end(), isTrimChar) -
        workLine.begin());
    output_->emitLine(outLine);
  }
  if (workLine.size() - start == margin) {
    outLine.assign(workLine, start);
    output_->emitLine(outLine);
  } else if (start == 0) {
    state_->carryLine.swap(workLine);
  } else {
    state_->carryLine.assign(workLine, start);
  }
}

}  // namespace lf
