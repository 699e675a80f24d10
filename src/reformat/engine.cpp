#include "reformat/engine.h"

#include <string.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "console/text_file.h"
#include "console/utf8_unit.h"
#include "reformat/file_output_stage.h"
#include "reformat/input_progress.h"
#include "reformat/output_stage.h"

namespace lf {

namespace {

// A function object rather than a function, so that the searches below
// inline it.
constexpr auto isTrimChar = [](char c) {
  unsigned char code = static_cast<unsigned char>(c);
  return code < 33 || code > 126;
};

// `*into` becomes `head`, a blank when `blank` is set, and `tail`: a resize
// within its reserved room and a copy of each part, cheaper than a
// string's assign and appends.
[[gnu::always_inline]] inline void joinInto(std::string* into,
                                            std::string_view head, bool blank,
                                            std::string_view tail) {
  into->resize(head.size() + (blank ? 1 : 0) + tail.size());
  char* at = into->data();
  // An empty view may have no address, which memcpy must not get.
  if (!head.empty()) memcpy(at, head.data(), head.size());
  at += head.size();
  if (blank) *at++ = ' ';
  memcpy(at, tail.data(), tail.size());
}

// The PC's rules: one byte is one column, codes outside "!" to "~" are
// trimmed, and a blank is the only place to break.
struct PcRules {
  static constexpr size_t kLongestPiece = FileTable::kMaxLine;
  // Every text is plain bytes to these rules.
  static constexpr bool kOnlyBytes = true;
  // The rules of the text that is plain bytes: these.
  using Bytes = PcRules;
  // Every blank is a place to break.
  static constexpr bool kEveryBlank = true;

  // `line` without the trim characters at both ends; a line of nothing but
  // trim characters becomes empty. Plain loops: most lines stop at their
  // first byte, where an unrolled search would jump through a table.
  static std::string_view trim(std::string_view line) {
    const char* first = line.data();
    const char* last = first + line.size();
    while (first != last && isTrimChar(*first)) ++first;
    while (last != first && isTrimChar(last[-1])) --last;
    return std::string_view(first, static_cast<size_t>(last - first));
  }
  static size_t leadingTrim(std::string_view text) {
    size_t at = 0;
    while (at != text.size() && isTrimChar(text[at])) ++at;
    return at;
  }
  static size_t columns(std::string_view text) { return text.size(); }
  static bool wider(std::string_view text, size_t margin) {
    return text.size() > margin;
  }
  // The last blank at or before column `scanStart`; the text is longer
  // than the margin, so all of those columns exist.
  static std::optional<size_t> findBreak(std::string_view text,
                                         size_t scanStart) {
    const void* blank = memrchr(text.data(), ' ', scanStart);
    if (blank == nullptr) return std::nullopt;
    return static_cast<size_t>(static_cast<const char*>(blank) - text.data());
  }
  static size_t firstWordEnd(std::string_view text) {
    return std::min(text.find(' '), text.size());
  }
  // The last blank before `end`, or none.
  static size_t lastBlank(std::string_view text, size_t end) {
    const void* blank = memrchr(text.data(), ' ', end);
    if (blank == nullptr) return std::string_view::npos;
    return static_cast<size_t>(static_cast<const char*>(blank) - text.data());
  }
  static constexpr bool asBytes(std::string_view) { return true; }
  static bool take(ReadyLines& lines, std::string_view* line, bool* asBytes) {
    *asBytes = true;
    return lines.take(line);
  }
};

// ASCII text of UTF-8: the PC's byte rules, but for the blanks to break
// at, which are those of the Unicode rules, as in any other UTF-8 text:
// none before closing punctuation, "!", "?" or an infix separator, none
// after opening punctuation, and so on. The search for the blank is the
// PC's, with one look at its neighbours for each cut.
struct AsciiRules : PcRules {
  static constexpr bool kEveryBlank = false;

  static std::optional<size_t> findBreak(std::string_view text,
                                         size_t scanStart) {
    const size_t blank = Utf8Rules::lastBlankCut(text, scanStart);
    if (blank == Utf8Rules::kNoCut) return std::nullopt;
    return blank;
  }
  size_t firstWordEnd(std::string_view text) { return utf8.firstWordEnd(text); }
  [[gnu::always_inline]] static size_t lastBlank(std::string_view text,
                                                 size_t end) {
    return Utf8Rules::lastBlankCut(text, end);
  }
  // Whether the blank between the bytes `before` and `after`, alone
  // between them, is a place to break, as far as these two tell: false
  // leaves it to the rules with the whole text in view.
  static bool breaksBetween(char before, char after) {
    return Utf8Rules::mayPrecedeBlanks(before) &&
           Utf8Rules::mayFollowBlanks(after);
  }

  Utf8Rules utf8;
};

// UTF-8: the margin counts display columns, only white space and controls
// are trimmed, and a line may also break next to a wide character.
class Utf8TextRules {
 public:
  static constexpr size_t kLongestPiece = FileTable::kBlockSize;
  static constexpr bool kOnlyBytes = false;
  using Bytes = AsciiRules;

  explicit Utf8TextRules(Utf8Rules* rules) : rules_(rules) {}

  static std::string_view trim(std::string_view line) {
    // Most lines start and end with a printable ASCII character.
    if (!line.empty() && !isTrimChar(line.front()) &&
        !isTrimChar(line.back())) {
      return line;
    }
    const size_t lead = Utf8Rules::leadingTrim(line);
    if (lead == line.size()) return {};
    line.remove_suffix(Utf8Rules::trailingTrim(line));
    line.remove_prefix(lead);
    return line;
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
      while (end < text.size() &&
             isTrailByte(static_cast<uint8_t>(text[end]))) {
        ++end;
      }
      width += Utf8Rules::columns(text.substr(at, end - at));
      if (width > margin) return true;
      at = end;
    }
    return false;
  }
  // The break whose text before it fits in the columns before
  // `scanStart`.
  std::optional<size_t> findBreak(std::string_view text, size_t scanStart) {
    return rules_->findBreak(text, scanStart - 1);
  }
  size_t firstWordEnd(std::string_view text) {
    return rules_->firstWordEnd(text);
  }
  // ASCII text fits the same under the byte rules of AsciiRules, and
  // fastest so.
  static bool asBytes(std::string_view text) {
    return Utf8Rules::allAscii(text);
  }
  // The next line of `lines`, and whether it is plain bytes, as the
  // reader's marks tell.
  static bool take(ReadyLines& lines, std::string_view* line, bool* asBytes) {
    return lines.take(line, asBytes);
  }

 private:
  Utf8Rules* rules_;
};

}  // namespace

Engine::Engine(FileTable* files, InputProgress* progress, OutputStage* output)
    : host_(files, progress, output),
      files_(files),
      progress_(progress),
      output_(output) {}

void Engine::reformatJob(const EngineSettings& settings) {
  reformatJob(settings, *progress_, *output_);
}

template <typename Progress, typename Stage>
void Engine::reformatJob(const EngineSettings& settings, Progress& progress,
                         Stage& stage) {
  settings_ = settings;
  switch (chosenLayout(settings, files_->format(FileTable::kInputFile))) {
    case Layout::Host:
      // The host layout reaches its stage through the interfaces given at
      // construction.
      hostJob_ = true;
      host_.reformatJob(settings);
      return;
    case Layout::Auto:
    case Layout::Pc:
      hostJob_ = false;
      reformatPc(progress, stage);
      return;
  }
}

template <typename Progress, typename Stage>
void Engine::reformatPc(Progress& progress, Stage& stage) {
  switch (files_->format(FileTable::kInputFile).encoding) {
    case Encoding::Utf8: {
      Utf8TextRules rules(&utf8_);
      runPc(rules, progress, stage);
      return;
    }
    case Encoding::Cp437: {
      PcRules rules;
      runPc(rules, progress, stage);
      return;
    }
  }
}

// One job of the PC layout: the main loop takes the input a line at a time
// through the steps below, over where it stands between two lines. Every
// step is inline in the loop, which runs once a line.
template <typename Rules, typename Progress, typename Stage>
class Engine::PcJob {
 public:
  PcJob(Engine& engine, Rules& rules, Progress& progress, Stage& stage,
        std::optional<ReadyLines>* ready)
      : engine_(engine),
        state_(engine.state_),
        files_(*engine.files_),
        rules_(rules),
        progress_(progress),
        stage_(stage),
        ready_(*ready),
        margin_(static_cast<size_t>(engine.settings_.marginWidth)),
        marked_(engine.settings_.mode == MarkMode::Marked),
        stopAtLongWord_(engine.stopsAtLongWord()),
        carryAsBytes_(rules.asBytes(state_.carryLine)) {
    // Capacity for the longest text ever joined: a carried text, one blank
    // and the longest piece the reader hands out; the carried rest of such
    // a text may take as many bytes. Reserved once; later jobs find it in
    // place.
    const size_t longest = Rules::kLongestPiece + margin_ + 1;
    state_.workLine.reserve(longest);
    state_.carryLine.reserve(longest);
    state_.outLine.reserve(margin_ + 1);
  }

  // Runs the job until the input is at its end.
  [[gnu::always_inline]] void run() {
    try {
      while (takeLine()) {
        if (dotCommand()) continue;
        if (longWord_ && !finishLongWord()) continue;
        if (piece_.end == PieceEnd::WordCut) {
          startLongWord();
          continue;
        }
        trim();
        if (piece_.text.empty()) {
          endParagraph();
        } else if (const std::optional<std::string_view> text = join()) {
          fit(*text);
        }
      }
    } catch (...) {
      // A stopped job leaves the reader where it stopped and its carried
      // text where its callers find it.
      resume();
      engine_.holdCarried();
      throw;
    }
  }

 private:
  // The line, or the piece of a line, in hand.
  struct Piece {
    // As the reader hands it out, in its block where it can: a text line
    // that joins no carried text is fitted where it lies.
    std::string_view text;
    PieceEnd end = PieceEnd::Line;
    // It starts its line, which is counted once and may be a dot command.
    bool first = true;
    // It was taken from `ready_`, where the reader tells whether it is
    // plain bytes.
    bool inPlace = false;
    // Its text is plain bytes to the rules; once joined, together with
    // the carried text it joins.
    bool asBytes = false;
    // It starts with a blank: a piece after the first starts where its
    // line was cut at one.
    bool cutAtBlank = false;
  };

  // Take a line: the next line or piece into `piece_`, counted where it
  // starts a line; false at the end of the input. A line that lies whole
  // in the fetched bytes is taken before it is counted, which nothing can
  // tell from counting it first: taking it cannot fail.
  [[gnu::always_inline]] bool takeLine() {
    Piece& piece = piece_;
    piece.first = !midLine_;
    piece.end = PieceEnd::Line;
    if (!ready_) ready_ = files_.readyLines(FileTable::kInputFile);
    piece.asBytes = Rules::kOnlyBytes;
    piece.inPlace = ready_ && rules_.take(*ready_, &piece.text, &piece.asBytes);
    if (piece.inPlace) {
      if (piece.first) progress_.countInputLine();
    } else {
      // The reader may move its bytes now.
      resume();
      engine_.holdCarried();
      if (files_.atEndOfInput(FileTable::kInputFile)) return false;
      if (piece.first) progress_.countInputLine();
      // Read into a view of its own: the reader takes its address.
      std::string_view read;
      piece.end = files_.readLine(FileTable::kInputFile, &read);
      piece.text = read;
    }
    midLine_ = piece.end != PieceEnd::Line;
    return true;
  }

  // Dot command: a line whose first character is "." is dropped, every
  // piece of it. A line that is not starts with no text yet.
  [[gnu::always_inline]] bool dotCommand() {
    const bool starts = !piece_.text.empty();
    if (piece_.first) {
      dropping_ = starts && piece_.text.front() == '.';
      lineHadText_ = false;
    }
    if (dropping_) return true;
    // Noted only of a piece that is kept, as the dropped ones are many.
    piece_.cutAtBlank = starts && piece_.text.front() == ' ';
    return false;
  }

  // A word longer than a block, kept whole, goes on up to the first place
  // to break; false while the piece is all of it.
  [[gnu::always_inline]] bool finishLongWord() {
    std::string_view& text = piece_.text;
    const size_t wordEnd = piece_.cutAtBlank ? 0 : rules_.firstWordEnd(text);
    if (piece_.end == PieceEnd::WordCut && wordEnd == text.size()) {
      stage_.emitLinePart(text);
      return false;
    }
    stage_.emitLine(text.substr(0, wordEnd));
    longWord_ = false;
    text.remove_prefix(wordEnd);
    return true;
  }

  // A piece with no place to cut it, part of a word longer than a block,
  // ends the job, or the word is kept whole: the held text goes on a line
  // of its own, as fitText puts it before a word wider than the margin,
  // and the word's first part is handed on.
  [[gnu::always_inline]] void startLongWord() {
    std::string_view text = piece_.text;
    if (stopAtLongWord_) throw WordTooLong(rules_.columns(text), true);
    text.remove_prefix(rules_.leadingTrim(text));
    if (text.empty()) return;
    lineHadText_ = true;
    engine_.holdCarried();
    std::string& outLine = state_.outLine;
    if (state_.paragraphFlag) {
      // fitText cuts an indented word wider than the margin at the last
      // blank of the indentation, which leaves a line of two blanks.
      state_.paragraphFlag = false;
      outLine.assign(2, ' ');
      stage_.emitLine(outLine);
    } else if (!state_.carryLine.empty()) {
      outLine.assign(state_.carryLine);
      state_.carryLine.clear();
      stage_.emitLine(outLine);
    }
    stage_.emitLinePart(text);
    longWord_ = true;
  }

  // Trim: an ASCII line trims the same under the PC's rules, and fastest
  // so; one that is not may still be once trimmed. The part of a line in
  // place after a long word is plain bytes where the line is, and
  // otherwise takes the rules of UTF-8, which agree.
  [[gnu::always_inline]] void trim() {
    Piece& piece = piece_;
    if (!piece.inPlace) piece.asBytes = rules_.asBytes(piece.text);
    if (piece.asBytes) {
      piece.text = PcRules::trim(piece.text);
    } else {
      piece.text = rules_.trim(piece.text);
      piece.asBytes = rules_.asBytes(piece.text);
    }
  }

  // Paragraph end: the first line without text after text hands the held
  // text on, marked in marked mode; the empty lines after it change
  // nothing but the count, and are taken at once. A piece without text
  // ends nothing when its line has or may have text elsewhere.
  [[gnu::always_inline]] void endParagraph() {
    if (midLine_ || lineHadText_) return;
    if (!state_.paragraphFlag) {
      state_.paragraphFlag = true;
      const std::string_view carried = engine_.releaseCarried();
      if (!marked_) {
        stage_.emitLine(carried);
      } else if (!carried.empty()) {
        std::string& outLine = state_.outLine;
        outLine.assign(1, '+');
        outLine.append(carried);
        stage_.emitLine(outLine);
      }
    }
    for (size_t n = ready_ ? ready_->skipEmptyLines()
                           : files_.skipEmptyLines(FileTable::kInputFile);
         n > 0; --n) {
      progress_.countInputLine();
    }
  }

  // Join: the text meets what is held, or opens a paragraph. Gives the
  // text to fit, or nothing when plain bytes were fitted against the held
  // text where both lie, the way of most lines of running text.
  [[gnu::always_inline]] std::optional<std::string_view> join() {
    const bool continuesText = std::exchange(lineHadText_, true);
    const std::string_view line = piece_.text;
    std::string& workLine = state_.workLine;
    std::string& carryLine = state_.carryLine;
    // Text carried in place is always plain bytes.
    const bool asBytes = piece_.asBytes && (carryAsBytes_ || carryLine.empty());
    piece_.asBytes = asBytes;
    const bool carrying =
        !carryLine.empty() || !engine_.carriedInPlace_.empty();
    if (continuesText && !piece_.cutAtBlank) {
      engine_.holdCarried();
      // Cut next to a wide character: the pieces meet without a blank.
      joinInto(&workLine, carryLine, false, line);
      carryLine.clear();
      return workLine;
    }
    if (state_.paragraphFlag && asBytes) {
      // The indentation's three blanks are two carried ones and the
      // joining one.
      engine_.carriedInPlace_ = "  ";
      state_.paragraphFlag = false;
      fitInPlace();
      return std::nullopt;
    }
    if (state_.paragraphFlag) {
      workLine.assign(line);
      engine_.openParagraph();
      return workLine;
    }
    if (carrying && asBytes) {
      fitInPlace();
      return std::nullopt;
    }
    if (carrying) {
      engine_.holdCarried();
      joinInto(&workLine, carryLine, true, line);
      carryLine.clear();
      return workLine;
    }
    return line;
  }

  // The line fitted against the held text without joining them.
  [[gnu::always_inline]] void fitInPlace() {
    engine_.fitJoined<typename Rules::Bytes>(stage_, piece_.text, margin_);
    carryAsBytes_ = true;
  }

  // Fit: `text` cut into lines of the margin and its rest held.
  [[gnu::always_inline]] void fit(std::string_view text) {
    if (piece_.asBytes) {
      typename Rules::Bytes bytes;
      engine_.fitText(bytes, stage_, text, margin_);
      carryAsBytes_ = true;
    } else {
      engine_.fitText(rules_, stage_, text, margin_);
      // The rest carried from a line that is not plain bytes mostly is,
      // and then the next line need not be either.
      carryAsBytes_ = rules_.asBytes(state_.carryLine);
    }
  }

  // The position among the lines in place goes back to the reader before
  // it is asked anything else.
  [[gnu::always_inline]] void resume() {
    if (ready_) {
      files_.resumeFrom(FileTable::kInputFile, *ready_);
      ready_.reset();
    }
  }

  Engine& engine_;
  EngineState& state_;
  FileTable& files_;
  Rules& rules_;
  Progress& progress_;
  Stage& stage_;
  // Lines that lie whole in the fetched bytes are taken from a position of
  // the job's own. It lives outside the job's object, whose address then
  // escapes nowhere, so that the object is kept in registers: the reader
  // takes the position's.
  std::optional<ReadyLines>& ready_;
  const size_t margin_;
  const bool marked_;
  const bool stopAtLongWord_;

  // Where the loop stands between two lines.
  // A line too long for one block comes in pieces; only its first piece is
  // counted and tested for a dot command, and it ends a paragraph only when
  // none of its pieces holds text. PC text never comes in such pieces.
  bool midLine_ = false;
  bool dropping_ = false;
  bool lineHadText_ = false;
  // A word longer than a block, kept whole, is being handed on in parts.
  bool longWord_ = false;
  // Whether the carried text is plain bytes to the rules, so that a joined
  // line is when its new part is.
  bool carryAsBytes_;
  Piece piece_;
};

template <typename Rules, typename Progress, typename Stage>
void Engine::runPc(Rules& rules, Progress& progress, Stage& stage) {
  std::optional<ReadyLines> ready;
  PcJob<Rules, Progress, Stage>(*this, rules, progress, stage, &ready).run();
}

void Engine::finishInput() {
  if (hostJob_) {
    host_.finishInput();
    return;
  }
  if (state_.carryLine.empty()) return;
  state_.outLine.assign(state_.carryLine);
  state_.carryLine.clear();
  output_->emitLine(state_.outLine);
}

void Engine::discardHeldText() {
  host_.discardHeldText();
  state_.carryLine.clear();
  carriedInPlace_ = {};
}

std::string_view Engine::releaseCarried() {
  if (!carriedInPlace_.empty()) return std::exchange(carriedInPlace_, {});
  state_.workLine.swap(state_.carryLine);
  state_.carryLine.clear();
  return state_.workLine;
}

void Engine::holdCarried() {
  if (carriedInPlace_.empty()) return;
  state_.carryLine.assign(carriedInPlace_);
  carriedInPlace_ = {};
}

void Engine::reset() {
  host_.reset();
  state_.carryLine.clear();
  carriedInPlace_ = {};
  state_.paragraphFlag = false;
}

void Engine::openParagraph() {
  state_.workLine.insert(0, 3, ' ');
  state_.paragraphFlag = false;
}

template <typename Bytes, typename Stage>
void Engine::fitJoined(Stage& stage, std::string_view line, size_t margin) {
  std::string& carryLine = state_.carryLine;
  // The carried text is narrower than the margin, or it would have been
  // handed on; only a paragraph's two blanks may be as wide as it.
  const size_t head =
      carriedInPlace_.empty() ? carryLine.size() : carriedInPlace_.size();
  const size_t width = head + 1 + line.size();
  if (width < margin) {
    if (carriedInPlace_.empty()) {
      carryLine.push_back(' ');
      carryLine.append(line);
    } else {
      joinInto(&carryLine, std::exchange(carriedInPlace_, {}), true, line);
    }
    return;
  }
  // The joining blank lies within the margin, so the break is the last
  // blank to break at among the line's first columns up to the margin, or
  // that one.
  size_t cut = std::string_view::npos;
  if constexpr (!Bytes::kEveryBlank) {
    if (width > margin) {
      cut = Bytes::lastBlank(line, margin - head);
      if (cut == std::string_view::npos &&
          !Bytes::breaksBetween(carriedInPlace_.empty()
                                    ? carryLine.back()
                                    : carriedInPlace_.back(),
                                line.front())) {
        // The break lies in the carried text, or is decided with all of it
        // in view: the two are joined and fitted as one.
        holdCarried();
        joinInto(&state_.workLine, carryLine, true, line);
        carryLine.clear();
        Bytes bytes;
        fitText(bytes, stage, state_.workLine, margin);
        return;
      }
    }
  }
  // Nothing is held while a line is handed on, which may end the job.
  const std::string_view held = releaseCarried();
  if (width == margin) {
    emitJoined(stage, held, line);
    return;
  }
  if constexpr (Bytes::kEveryBlank) cut = Bytes::lastBlank(line, margin - head);
  if (cut == std::string_view::npos) {
    stage.emitLine(held);
  } else {
    emitJoined(stage, held, line.substr(0, cut));
    line.remove_prefix(cut + PcRules::leadingTrim(line.substr(cut)));
  }
  // The usual rest, narrower than the margin, stays where the reader put
  // it until the next line joins it.
  if (line.size() < margin) {
    carriedInPlace_ = line;
    return;
  }
  Bytes bytes;
  fitText(bytes, stage, line, margin);
}

void Engine::emitJoined(FileOutputStage& stage, std::string_view head,
                        std::string_view tail) {
  stage.emitLine(head, tail);
}

inline void Engine::emitJoined(OutputStage& stage, std::string_view head,
                               std::string_view tail) {
  joinInto(&state_.outLine, head, true, tail);
  stage.emitLine(state_.outLine);
}

template <typename Rules, typename Stage>
void Engine::fitText(Rules& rules, Stage& stage, std::string_view text,
                     size_t margin) {
  // The pieces before `text` have been handed on; it is never copied but
  // for the short rest that is carried.
  while (rules.wider(text, margin)) {
    const size_t cut = breakPlace(rules, text);
    stage.emitLine(text.substr(0, cut));
    // The break blank and the trim characters after it are skipped; the
    // last character is never a trim character, so something is left
    // unless a long word kept whole was the last.
    text.remove_prefix(cut + rules.leadingTrim(text.substr(cut)));
  }
  if (rules.columns(text) == margin) {
    stage.emitLine(text);
  } else {
    state_.carryLine.assign(text);
  }
}

template <typename Rules>
size_t Engine::breakPlace(Rules& rules, std::string_view text) {
  const std::optional<size_t> cut =
      rules.findBreak(text, static_cast<size_t>(settings_.breakScanStart()));
  if (cut) return *cut;
  // No place to break within the margin: the first word is the long one.
  const size_t wordEnd = rules.firstWordEnd(text);
  if (stopsAtLongWord()) {
    throw WordTooLong(rules.columns(text.substr(0, wordEnd)));
  }
  return wordEnd;
}

// The two ways of calling the stage that reformatJob is defined for.
template void Engine::reformatJob(const EngineSettings&, InputProgress&,
                                  OutputStage&);
template void Engine::reformatJob(const EngineSettings&, FileOutputStage&,
                                  FileOutputStage&);

}  // namespace lf
