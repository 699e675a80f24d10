#include "reformat/engine.h"

#include <string.h>

#include <algorithm>
#include <optional>
#include <string_view>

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

// The PC's rules: one byte is one column, codes outside "!" to "~" are
// trimmed, and a blank is the only place to break.
struct PcRules {
  static constexpr size_t kLongestPiece = FileTable::kMaxLine;

  // Removes the trim characters at both ends of `line` with at most two
  // erases; a line of nothing but trim characters becomes empty.
  static void trim(std::string* line) {
    auto first = std::find_if_not(line->begin(), line->end(), isTrimChar);
    if (first == line->end()) {
      line->clear();
      return;
    }
    auto last = std::find_if_not(line->rbegin(), line->rend(), isTrimChar);
    line->erase(last.base(), line->end());
    line->erase(line->begin(), first);
  }
  static size_t leadingTrim(std::string_view text) {
    return static_cast<size_t>(
        std::find_if_not(text.begin(), text.end(), isTrimChar) - text.begin());
  }
  static size_t columns(std::string_view text) { return text.size(); }
  static bool wider(std::string_view text, size_t margin) {
    return text.size() > margin;
  }
  // The last blank at or before column margin + 1; the text is longer than
  // the margin, so all of those columns exist.
  static std::optional<size_t> findBreak(std::string_view text, size_t margin) {
    const void* blank = memrchr(text.data(), ' ', margin + 1);
    if (blank == nullptr) return std::nullopt;
    return static_cast<size_t>(static_cast<const char*>(blank) - text.data());
  }
  static size_t firstWordEnd(std::string_view text) {
    return std::min(text.find(' '), text.size());
  }
  static constexpr bool asBytes(std::string_view) { return true; }
};

// UTF-8: the margin counts display columns, only white space and controls
// are trimmed, and a line may also break next to a wide character.
class Utf8TextRules {
 public:
  static constexpr size_t kLongestPiece = FileTable::kBlockSize;

  explicit Utf8TextRules(Utf8Rules* rules) : rules_(rules) {}

  static void trim(std::string* line) {
    // Most lines start and end with a printable ASCII character.
    if (!line->empty() && !isTrimChar(line->front()) &&
        !isTrimChar(line->back())) {
      return;
    }
    const size_t lead = Utf8Rules::leadingTrim(*line);
    if (lead == line->size()) {
      line->clear();
      return;
    }
    line->erase(line->size() - Utf8Rules::trailingTrim(*line));
    line->erase(0, lead);
  }
  static size_t leadingTrim(std::string_view text) {
    return Utf8Rules::leadingTrim(text);
  }
  static size_t columns(std::string_view text) {
    return Utf8Rules::columns(text);
  }
  // Whether `text` is wider than `margin`, looking at no more of it than
  // that takes: a character never has more columns than bytes.
  static bool wider(std::string_view text, size_t margin) {
    size_t width = 0;
    size_t at = 0;
    while (at < text.size() && text.size() - at > margin - width) {
      size_t end = std::min(text.size(), at + (margin - width) + 1);
      // Whole characters only: a chunk never ends inside a sequence.
      while (end < text.size() && (text[end] & 0xC0) == 0x80) ++end;
      width += Utf8Rules::columns(text.substr(at, end - at));
      if (width > margin) return true;
      at = end;
    }
    return false;
  }
  std::optional<size_t> findBreak(std::string_view text, size_t margin) {
    return rules_->findBreak(text, margin);
  }
  size_t firstWordEnd(std::string_view text) {
    return rules_->firstWordEnd(text);
  }
  // ASCII text fits the same under the PC's byte rules, and fastest so.
  static bool asBytes(std::string_view text) {
    return Utf8Rules::allAscii(text);
  }

 private:
  Utf8Rules* rules_;
};

}  // namespace

const char* WordTooLong::what() const noexcept {
  return "* Word Greater Than Margin *";
}

Engine::Engine(const JobSettings* settings, EngineState* state,
               FileTable* files, OutputStage* output)
    : settings_(settings), state_(state), files_(files), output_(output) {}

void Engine::reformatJob() {
  if (files_->format(FileTable::kInputFile).encoding == Encoding::Utf8) {
    Utf8TextRules rules(&utf8_);
    run(rules);
  } else {
    PcRules rules;
    run(rules);
  }
}

template <typename Rules>
void Engine::run(Rules& rules) {
  const size_t margin = static_cast<size_t>(settings_->marginWidth);
  const bool marked = markedMode(*settings_);
  std::string& workLine = state_->workLine;
  std::string& carryLine = state_->carryLine;
  std::string& outLine = state_->outLine;
  // Capacity for the longest text ever fitted: a carried text, one blank and
  // the longest piece the reader hands out. `workLine` and `carryLine`
  // trade buffers, so both get it. Reserved once; later jobs find it in
  // place.
  const size_t longest = Rules::kLongestPiece + margin + 1;
  workLine.reserve(longest);
  carryLine.reserve(longest);
  outLine.reserve(margin + 1);

  // A line too long for one block comes in pieces; only its first piece is
  // counted and tested for a dot command, and it ends a paragraph only when
  // none of its pieces holds text. PC text never comes in such pieces.
  bool midLine = false;
  bool dropping = false;
  bool lineHadText = false;
  // Whether the carried text is plain bytes to the rules, so that a joined
  // line is when its new part is.
  bool carryAsBytes = rules.asBytes(carryLine);
  while (!files_->atEndOfInput(FileTable::kInputFile)) {
    const bool first = !midLine;
    if (first) output_->countInputLine();
    const PieceEnd end = files_->readLine(FileTable::kInputFile, &workLine);
    midLine = end != PieceEnd::Line;
    if (first) {
      dropping = !workLine.empty() && workLine.front() == '.';
      lineHadText = false;
    }
    if (dropping) continue;
    if (end == PieceEnd::WordCut) {
      throw WordTooLong(rules.columns(workLine), true);
    }
    const bool continuesText = lineHadText;
    const bool cutAtBlank = !workLine.empty() && workLine.front() == ' ';
    rules.trim(&workLine);
    if (workLine.empty()) {
      if (midLine || lineHadText) continue;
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
    lineHadText = true;
    const bool asBytes =
        rules.asBytes(workLine) && (carryAsBytes || carryLine.empty());
    if (continuesText && !cutAtBlank) {
      // Cut next to a wide character: the pieces meet without a blank.
      carryLine.append(workLine);
      workLine.swap(carryLine);
      carryLine.clear();
    } else if (state_->paragraphFlag) {
      openParagraph();
    } else if (!carryLine.empty()) {
      // Appending to the carried text and trading buffers moves no text.
      carryLine.push_back(' ');
      carryLine.append(workLine);
      workLine.swap(carryLine);
      carryLine.clear();
    }
    if (asBytes) {
      PcRules bytes;
      fitWorkLine(bytes, margin);
    } else {
      fitWorkLine(rules, margin);
    }
    carryAsBytes = asBytes;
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

template <typename Rules>
void Engine::fitWorkLine(Rules& rules, size_t margin) {
  std::string& workLine = state_->workLine;
  std::string& outLine = state_->outLine;
  // The text still to fit begins at `start`; the pieces before it have been
  // handed on. Keeping an offset instead of erasing them moves no text.
  size_t start = 0;
  while (rules.wider(std::string_view(workLine).substr(start), margin)) {
    const std::string_view rest = std::string_view(workLine).substr(start);
    std::optional<size_t> cut = rules.findBreak(rest, margin);
    if (!cut) {
      // No place to break within the margin: the rest's first word is the
      // long one.
      const size_t wordEnd = rules.firstWordEnd(rest);
      if (settings_->longWords == LongWords::Stop) {
        throw WordTooLong(rules.columns(rest.substr(0, wordEnd)));
      }
      cut = wordEnd;
    }
    // Clearing and appending into the reserved room is cheaper than a
    // general assignment.
    outLine.clear();
    outLine.append(rest.data(), *cut);
    // The break blank and the trim characters after it are skipped; the
    // last character is never a trim character, so something is left
    // unless a long word kept whole was the last.
    start += *cut + rules.leadingTrim(rest.substr(*cut));
    output_->emitLine(outLine);
  }
  const std::string_view rest = std::string_view(workLine).substr(start);
  if (rules.columns(rest) == margin) {
    outLine.assign(rest);
    output_->emitLine(outLine);
  } else if (start == 0) {
    state_->carryLine.swap(workLine);
  } else {
    state_->carryLine.assign(rest);
  }
}

}  // namespace lf
