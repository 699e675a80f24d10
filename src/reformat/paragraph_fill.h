#pragma once

#include <cstddef>
#include <string_view>

#include "reformat/engine_settings.h"

namespace lf {

/// How the text of a paragraph is measured and where it may be cut.
enum class FillRules {
  /// One byte a column (code page 437 and other single-byte text): lines
  /// break only at blanks and tabs.
  Bytes,
  /// UTF-8: display columns (console/utf8_rules.h), and lines break at
  /// tabs, at blanks after which the Unicode line breaking rules allow a
  /// break (none before closing punctuation, after opening punctuation,
  /// ...), and wherever those rules allow a break without one (next to an
  /// East Asian wide character).
  Utf8,
};

/// The room a paragraph's lines have, in display columns.
struct FillShape {
  /// Columns the first line's text may fill, and every later line's.
  size_t firstWidth = 0;
  size_t restWidth = 0;
  /// The width the optimal fill aims each line at (at most the width);
  /// the greedy fill fills to the width.
  size_t firstGoal = 0;
  size_t restGoal = 0;
  /// The columns the prefix and indentation take in front of the text,
  /// for the tab stops of tabs inside it: a tab reaches the next multiple
  /// of 8 columns of the whole output line.
  size_t firstColumn = 0;
  size_t restColumn = 0;
};

/// Tells whether a line of a paragraph, other than its first, may begin
/// with `rest` (the text from there to the end of what the fill holds):
/// false when the line would read as something else on a second run (a
/// list item, a quote or comment prefix, a fence), so that the fill must
/// not break in front of it. The fills ask it only once `rest` holds the
/// word after the line's first, or at a flush or the paragraph's end, so
/// that "2019." is judged as "2019. was" would be. Null: every start is
/// good.
using LineStartCheck = bool (*)(std::string_view rest);

/// Where a fill hands the lines it makes.
class FilledLines {
 public:
  virtual ~FilledLines() = default;
  /// One line's text, without the paragraph's prefix, indentation or line
  /// end, never empty, never ending or beginning with a blank or tab.
  /// `first` for the first line of the paragraph. May throw to end the
  /// job; the fill then holds nothing that must still be written.
  virtual void line(std::string_view text, bool first) = 0;
};

/// Cuts the text of one paragraph at a time into lines. The paragraph's
/// text comes in segments (its input lines, trimmed), each with the space
/// that joins it to the one before; within a segment, every run of blanks
/// and tabs that the rules allow is a place to break and stays as it is
/// where no break is made, and the blanks and tabs at a break are dropped. No
/// line is wider than its width unless it is one word that is: with
/// LongWords::Stop such a word throws WordTooLong (reformat/word_too_long.h)
/// once the text before it has been handed on in lines, and nothing of it is;
/// with LongWords::Keep it stands on a line of its own.
class ParagraphFill {
 public:
  virtual ~ParagraphFill() = default;
  /// A new paragraph: nothing may be held.
  virtual void start(const FillShape& shape) = 0;
  /// The next segment of the paragraph's text and the blanks that join it
  /// to the text before (empty for the first); `text` is neither empty nor
  /// begins or ends with a blank or tab. May hand on lines of the text
  /// held so far. The view need not outlive the call.
  virtual void add(std::string_view joint, std::string_view text) = 0;
  /// Hands on every line of what is held, the last one as it stands; the
  /// paragraph may go on with further segments, whose lines are later
  /// lines (a word longer than the reader's block is written in between).
  virtual void flush() = 0;
  /// The paragraph's end: `flush`, and nothing held.
  virtual void finish() { flush(); }
  /// Drops what is held without handing it on: the job has stopped.
  virtual void discard() = 0;
};

}  // namespace lf
