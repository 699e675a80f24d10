#include "reformat/host_layout.h"

#include <algorithm>
#include <optional>

#include "console/text_file.h"
#include "console/unicode_properties.h"
#include "console/utf8_rules.h"
#include "console/utf8_unit.h"
#include "reformat/greedy_fill.h"
#include "reformat/input_progress.h"
#include "reformat/optimal_fill.h"
#include "reformat/output_stage.h"
#include "reformat/word_too_long.h"

namespace lf {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

size_t leadingBlanks(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// Whether the first (last) character of `text` is East Asian wide.
bool wideAt(std::string_view text, bool front) {
  if (text.empty()) return false;
  // ASCII is never wide, and most text begins and ends with it.
  if (static_cast<unsigned char>(front ? text.front() : text.back()) < 0x80) {
    return false;
  }
  const Utf8Unit unit = front ? unitAt(text, 0) : unitBefore(text, text.size());
  return unit.code >= 0x80 &&
         charProperties(static_cast<char32_t>(unit.code)).wide();
}

// `text` with one blank between words and two after a sentence's end,
// where the input has two or more: fmt's uniform spacing.
std::string_view uniformlySpaced(std::string_view text, std::string* into) {
  if (text.find("  ") == std::string_view::npos &&
      text.find('\t') == std::string_view::npos) {
    return text;
  }
  into->clear();
  size_t at = 0;
  while (at < text.size()) {
    if (!isBlank(text[at])) {
      into->push_back(text[at++]);
      continue;
    }
    const size_t run = leadingBlanks(text.substr(at));
    const bool sentence = run >= 2 && endsSentence(*into);
    into->append(sentence ? 2 : 1, ' ');
    at += run;
  }
  return *into;
}

}  // namespace

Layout chosenLayout(const EngineSettings& settings, const TextFormat& input) {
  // Marked mode is the PC layout's alone.
  if (settings.mode == MarkMode::Marked) return Layout::Pc;
  switch (settings.layout) {
    case Layout::Pc:
    case Layout::Host:
      return settings.layout;
    case Layout::Auto:
      break;
  }
  switch (input.lineEnds) {
    case LineEnds::Pc:
      return Layout::Pc;
    case LineEnds::Unix:
      return Layout::Host;
  }
  return Layout::Pc;
}

HostLayout::HostLayout(FileTable* files, InputProgress* progress,
                       OutputStage* output)
    : files_(files), progress_(progress), output_(output) {}

HostLayout::~HostLayout() = default;

void HostLayout::reformatJob(const EngineSettings& settings) {
  settings_ = settings;
  switch (files_->format(FileTable::kInputFile).encoding) {
    case Encoding::Utf8:
      utf8_ = true;
      break;
    case Encoding::Cp437:
      utf8_ = false;
      break;
  }
  const FillRules rules = utf8_ ? FillRules::Utf8 : FillRules::Bytes;
  const LongWords longWords = settings.longWords.value_or(LongWords::Keep);
  FilledLines* lines = this;
  switch (settings.host.fill) {
    case FillMethod::Greedy:
      fill_ = std::make_unique<GreedyFill>(rules, longWords, mayContinueWith,
                                           lines);
      break;
    case FillMethod::Optimal:
      fill_ = std::make_unique<OptimalFill>(rules, longWords, mayContinueWith,
                                            lines);
      break;
  }
  outLine_.reserve(static_cast<size_t>(settings.marginWidth) + 64);
  bool midLine = false;
  // Whole lines are taken where they lie in the reader's block, with no
  // look at the rest of the reader's state; the position goes back to the
  // reader before it is asked anything else, and when the job stops.
  std::optional<ReadyLines> ready;
  const auto resume = [&] {
    if (ready) {
      keepHeldFirst();
      files_->resumeFrom(FileTable::kInputFile, *ready);
      ready.reset();
    }
  };
  try {
    for (;;) {
      if (!midLine) {
        if (!ready) ready = files_->readyLines(FileTable::kInputFile);
        // Taking a line cannot fail, so counting it after is the same.
        std::string_view piece;
        if (ready && ready->take(&piece)) {
          progress_->countInputLine();
          inPlace_ = true;
          takeLine(piece, PieceEnd::Line);
          continue;
        }
      }
      resume();
      if (!midLine && files_->atEndOfInput(FileTable::kInputFile)) break;
      midLine = takeRead(midLine);
    }
  } catch (...) {
    resume();
    throw;
  }
}

bool HostLayout::takeRead(bool midLine) {
  if (!midLine) progress_->countInputLine();
  std::string_view piece;
  const PieceEnd end = files_->readLine(FileTable::kInputFile, &piece);
  inPlace_ = false;
  if (!lineStart_.empty()) {
    joinedStart_.assign(lineStart_).append(piece);
    lineStart_.clear();
    takeLine(joinedStart_, end);
  } else if (midLine) {
    takePiece(piece, end);
  } else {
    takeLine(piece, end);
  }
  return end != PieceEnd::Line;
}

void HostLayout::finishInput() { endParagraph(); }

void HostLayout::discardHeldText() {
  if (fill_) fill_->discard();
  lineStart_.clear();
  open_ = false;
  filling_ = false;
  firstText_ = {};
}

void HostLayout::reset() {
  discardHeldText();
  markdown_ = false;
  inBlockComment_ = false;
  afterBlank_ = false;
  fenceChar_ = '\0';
  inCode_ = false;
  lastColumns_ = 0;
  pieceMode_ = PieceMode::Text;
}

void HostLayout::line(std::string_view text, bool first) {
  const std::string& lead = first && !lineWritten_ ? firstLead_ : restLead_;
  if (lead.empty()) {
    output_->emitLine(text);
    return;
  }
  outLine_.assign(lead);
  outLine_.append(text);
  output_->emitLine(outLine_);
}

void HostLayout::takeLine(std::string_view line, PieceEnd end) {
  if ((fenceChar_ != '\0' || inCode_) && takenByBlock(line, end)) return;
  // An empty line, the commonest after text, ends the paragraph as any
  // blank line does.
  if (line.empty() && end == PieceEnd::Line && settings_.host.prefix.empty()) {
    endParagraph();
    afterBlank_ = true;
    output_->emitEmptyLine();
    return;
  }
  const ShapeRules rules{settings_.host.prefix, inBlockComment_, utf8_};
  const LineShape shape = shapeOf(line, rules);
  // A first piece of nothing but a prefix and blanks says nothing of its
  // line yet: it waits for the piece that brings text.
  if (end != PieceEnd::Line && shape.kind == LineKind::Blank &&
      lineStart_.size() + line.size() <= FileTable::kBlockSize) {
    lineStart_.append(line);
    return;
  }
  takeShaped(shape, line, end);
}

bool HostLayout::takenByBlock(std::string_view line, PieceEnd end) {
  if (fenceChar_ != '\0') {
    const std::string_view rest = line.substr(leadingBlanks(line));
    const size_t run = std::find_if(rest.begin(), rest.end(),
                                    [&](char c) { return c != fenceChar_; }) -
                       rest.begin();
    if (run >= fenceLength_ &&
        rest.size() - run == trailingWhiteSpace(rest.substr(run), utf8_)) {
      fenceChar_ = '\0';
    }
    writeAsItStands(line, end);
    return true;
  }
  if (!inCode_) return false;
  const size_t lead = leadingBlanks(line);
  if (lead == line.size() ||
      blankColumns(line.substr(0, lead), 0) >= codeColumns_) {
    writeAsItStands(line, end);
    return true;
  }
  inCode_ = false;
  return false;
}

void HostLayout::takeShaped(const LineShape& shape, std::string_view line,
                            PieceEnd end) {
  const bool afterBlank = std::exchange(afterBlank_, false);
  // An indented code block is told by its indentation alone, whatever its
  // lines begin with after it.
  if (markdown_ && afterBlank && shape.kind != LineKind::Blank &&
      blankColumns(line.substr(0, leadingBlanks(line)), 0) >=
          lastColumns_ + 4) {
    endParagraph();
    inCode_ = true;
    codeColumns_ = lastColumns_ + 4;
    writeAsItStands(line, end);
    return;
  }
  switch (shape.kind) {
    case LineKind::Blank:
      endParagraph();
      afterBlank_ = true;
      if (shape.key.empty() && !shape.outsidePrefix) {
        output_->emitEmptyLine();
      } else {
        writeAsItStands(line, end);
      }
      return;
    case LineKind::Fence:
      // Tildes right under a line of text underline it, as plain text and
      // reStructuredText headings do: a rule, not a fence.
      if (shape.fenceChar == '~' && open_) {
        endParagraph();
        writeAsItStands(line, end);
        return;
      }
      endParagraph();
      markdown_ = true;
      fenceChar_ = shape.fenceChar;
      fenceLength_ = shape.fenceLength;
      writeAsItStands(line, end);
      return;
    case LineKind::Verbatim:
      endParagraph();
      if (shape.opensComment) inBlockComment_ = !shape.closesComment;
      if (shape.closesComment) inBlockComment_ = false;
      writeAsItStands(line, end);
      return;
    case LineKind::Text:
      break;
  }
  if (shape.heading) markdown_ = true;
  if (open_ && joins(shape)) {
    joinParagraph(shape);
  } else {
    endParagraph();
    openParagraph(shape, line);
  }
  if (shape.closesComment) inBlockComment_ = false;
  if (end == PieceEnd::Line && !filling_) {
    // A line that lies in the reader's block stays there.
    firstText_ = shape.text;
    if (!inPlace_) keepHeldFirst();
    return;
  }
  if (!filling_) startFill();
  switch (end) {
    case PieceEnd::Line:
      addText(shape.text, true);
      break;
    case PieceEnd::Continues:
      if (!shape.text.empty()) addText(shape.text, true);
      pieceMode_ = PieceMode::Text;
      break;
    case PieceEnd::WordCut:
      startLongWord(shape.text);
      break;
  }
}

void HostLayout::takePiece(std::string_view piece, PieceEnd end) {
  switch (pieceMode_) {
    case PieceMode::AsItStands:
      if (end == PieceEnd::Line) {
        output_->emitLine(piece);
      } else if (!piece.empty()) {
        output_->emitLinePart(piece);
      }
      return;
    case PieceMode::LongWord: {
      if (end == PieceEnd::WordCut) {
        output_->emitLinePart(piece);
        return;
      }
      // The word goes on to the first place to break.
      const size_t wordEnd =
          isBlank(piece.empty() ? ' ' : piece[0])
              ? 0
              : std::min(piece.find_first_of(" \t"), piece.size());
      output_->emitLine(piece.substr(0, wordEnd));
      lineWritten_ = true;
      pieceMode_ = PieceMode::Text;
      piece.remove_prefix(wordEnd);
      break;
    }
    case PieceMode::Text:
      break;
  }
  if (end == PieceEnd::WordCut) {
    const size_t lead = leadingBlanks(piece);
    startLongWord(piece.substr(lead));
    return;
  }
  const size_t lead = leadingBlanks(piece);
  pendingJoint_.append(piece.substr(0, lead));
  piece.remove_prefix(lead);
  piece.remove_suffix(trailingWhiteSpace(piece, utf8_));
  if (!piece.empty()) addText(piece, false);
}

void HostLayout::writeAsItStands(std::string_view line, PieceEnd end) {
  if (end == PieceEnd::Line) {
    if (line.empty()) {
      output_->emitEmptyLine();
    } else {
      output_->emitLine(line);
    }
    return;
  }
  if (!line.empty()) output_->emitLinePart(line);
  pieceMode_ = PieceMode::AsItStands;
}

bool HostLayout::joins(const LineShape& shape) const {
  if (settings_.host.splitOnly || !shape.item.empty() || shape.key != key_) {
    return false;
  }
  if (inputLines_ >= 2) return shape.indentColumns == restColumns_;
  if (settings_.host.taggedParagraph) {
    return shape.indentColumns != firstColumns_;
  }
  if (settings_.host.crownMargin) return true;
  return shape.indentColumns <= (item_ ? restColumns_ : firstColumns_);
}

void HostLayout::openParagraph(const LineShape& shape, std::string_view line) {
  open_ = true;
  inputLines_ = 1;
  lineWritten_ = false;
  endsSentence_ = false;
  endsWide_ = false;
  pendingJoint_.clear();
  key_.assign(shape.key);
  item_ = !shape.item.empty();
  // The first line's lead as it stands: everything in front of its text.
  const size_t leadBytes = static_cast<size_t>(shape.text.data() - line.data());
  firstLead_.assign(line.substr(0, leadBytes));
  firstColumns_ = shape.indentColumns;
  firstLeadColumns_ = firstColumns_;
  // Until a second line says otherwise, later lines take the first one's
  // indentation, or hang under an item's text.
  restLead_.assign(line.substr(0, shape.key.size() + shape.indent.size()));
  restColumns_ = shape.indentColumns;
  if (item_) {
    const size_t hang = leadColumns(firstLead_);
    restLead_.append(hang - restColumns_, ' ');
    restColumns_ = hang;
    firstLeadColumns_ = hang;
  }
}

void HostLayout::joinParagraph(const LineShape& shape) {
  if (++inputLines_ == 2) {
    restLead_.assign(shape.key);
    restLead_.append(shape.indent);
    restColumns_ = shape.indentColumns;
  }
  if (!filling_) startFill();
}

void HostLayout::startFill() {
  filling_ = true;
  fill_->start(fillShape());
  if (!firstText_.empty()) {
    addText(firstText_, true);
    firstText_ = {};
  }
}

void HostLayout::keepHeldFirst() {
  if (firstText_.empty() || firstText_.data() == heldFirst_.data()) return;
  heldFirst_.assign(firstText_);
  firstText_ = heldFirst_;
}

void HostLayout::addText(std::string_view text, bool newLine) {
  if (settings_.host.uniformSpacing) text = uniformlySpaced(text, &spaced_);
  std::string_view joint = pendingJoint_;
  if (!newLine) {
    // A later piece of the same line: the blanks between them as they
    // stand.
  } else if (endsWide_ && wideAt(text, true)) {
    // Lines of East Asian text meet without a blank.
    joint = {};
  } else {
    // Two blanks after a sentence's end, as fmt joins lines: a second run
    // then finds the two blanks that a break after a sentence dropped.
    joint = endsSentence_ ? "  " : " ";
  }
  fill_->add(joint, text);
  pendingJoint_.clear();
  endsSentence_ = endsSentence(text);
  endsWide_ = utf8_ && wideAt(text, false);
}

void HostLayout::endParagraph() {
  if (!open_) return;
  if (!filling_) startFill();
  fill_->finish();
  // An indented code block carries no key: after a paragraph under one (a
  // heading, a quote) it is measured from where the key stands.
  lastColumns_ = key_.empty()
                     ? restColumns_
                     : blankColumns(key_.substr(0, leadingBlanks(key_)), 0);
  open_ = false;
  filling_ = false;
}

void HostLayout::startLongWord(std::string_view part) {
  fill_->flush();
  if (settings_.longWords.value_or(LongWords::Keep) == LongWords::Stop) {
    throw WordTooLong(utf8_ ? Utf8Rules::columns(part) : part.size(), true);
  }
  const std::string& lead = lineWritten_ ? restLead_ : firstLead_;
  if (!lead.empty()) output_->emitLinePart(lead);
  if (!part.empty()) output_->emitLinePart(part);
  pieceMode_ = PieceMode::LongWord;
}

size_t HostLayout::leadColumns(std::string_view lead) const {
  size_t column = 0;
  size_t at = 0;
  while (at < lead.size()) {
    const unsigned char c = static_cast<unsigned char>(lead[at]);
    if (c == '\t') {
      column = (column / 8 + 1) * 8;
      ++at;
    } else if (c < 0x80 || !utf8_) {
      ++column;
      ++at;
    } else {
      const Utf8Unit unit = unitAt(lead, at);
      column += Utf8Rules::columns(lead.substr(at, unit.size));
      at += unit.size;
    }
  }
  return column;
}

FillShape HostLayout::fillShape() const {
  const size_t margin = static_cast<size_t>(settings_.marginWidth);
  const size_t goal = std::min(
      margin,
      static_cast<size_t>(settings_.host.goal.value_or(settings_.marginWidth)));
  const size_t first = firstLeadColumns_;
  const size_t rest = restColumns_;
  const auto room = [](size_t width, size_t lead) {
    return width > lead ? width - lead : 1;
  };
  FillShape shape;
  shape.firstWidth = room(margin, first);
  shape.restWidth = room(margin, rest);
  shape.firstGoal = std::min(shape.firstWidth, room(goal, first));
  shape.restGoal = std::min(shape.restWidth, room(goal, rest));
  shape.firstColumn = first;
  shape.restColumn = rest;
  return shape;
}

}  // namespace lf
