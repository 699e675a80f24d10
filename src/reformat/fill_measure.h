#pragma once

#include <string.h>

#include <cstddef>
#include <string_view>

#include "console/utf8_rules.h"
#include "reformat/paragraph_fill.h"

namespace lf {

/// Whether `c` is one of the characters whose runs are places to break in a
/// paragraph's text: a blank or a tab.
inline bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

/// Bytes after a place next to a wide character that the line breaking
/// rules may look at: with fewer in view, the place may still move.
inline constexpr size_t kBreakLookAhead = 64;

/// The columns of a tab that starts `width` columns into a line's text whose
/// text starts at column `column` of the output line: to the next multiple
/// of 8 of the output line.
inline size_t afterTab(size_t width, size_t column) {
  return (column + width) / 8 * 8 + 8 - column;
}

/// One piece of a paragraph's text: from a place to break to the next.
struct FillPiece {
  /// The end of the piece's text, and the start of the next piece past the
  /// blanks and tabs between (equal to `end` at a place next to a wide
  /// character; the text's size after the last piece).
  size_t end = 0;
  size_t next = 0;
  /// Every byte of the piece is ASCII: its columns are its bytes.
  bool ascii = true;
};

/// The text rules that the paragraph fills share: the columns of a line with
/// its tabs, and the pieces between the places to break, under the fill's
/// rules (reformat/paragraph_fill.h).
class FillMeasure {
 public:
  explicit FillMeasure(FillRules rules) : rules_(rules) {}

  /// Whether `text` holds no tab and, under the UTF-8 rules, no byte beyond
  /// ASCII: every byte is one column and only blanks are places to break,
  /// which the fills' fast paths count on.
  bool plain(std::string_view text) const;
  /// Whether `text` holds a blank from `from` on: mostly one look at
  /// sixteen bytes, as the next blank is mostly a word away.
  static bool hasBlank(std::string_view text, size_t from);
  /// Display columns of `text` without tabs.
  size_t columns(std::string_view text);
  /// Whether `text` without tabs is wider than `width`, looking at little
  /// more of it than the width.
  bool wider(std::string_view text, size_t width);
  /// The columns of a line's text that is `width` columns wide and goes on
  /// with `text`, the line's text starting at column `column` of the output
  /// line (for the tabs).
  size_t advance(size_t width, std::string_view text, size_t column);
  /// The piece of `text` that starts at `from`, which is no blank or tab.
  /// Under the UTF-8 rules a run of blanks that the Unicode rules do not
  /// break after lies inside a piece; a run with a tab is always a place.
  FillPiece piece(std::string_view text, size_t from);
  /// The pieces that `piece` finds from `from` (no blank or tab) on, as
  /// long as each is ASCII and it and the blanks after it lie within the
  /// next 32 bytes with more text after them: up to `room` of them into
  /// `pieces`, and how many. Many words a call, at the cost of one.
  size_t asciiPieces(std::string_view text, size_t from, FillPiece* pieces,
                     size_t room) const;
  /// The last blank before `end` of the plain `text` that is a place to
  /// break, or npos: any blank under the byte rules; under the UTF-8 rules
  /// one of a run of blanks that the Unicode rules break after (none
  /// before closing punctuation, after opening punctuation, ...).
  size_t lastBlank(std::string_view text, size_t end) {
    if (rules_ == FillRules::Utf8) return Utf8Rules::lastBlankCut(text, end);
    const void* blank = end == 0 ? nullptr : memrchr(text.data(), ' ', end);
    if (blank == nullptr) return std::string_view::npos;
    return static_cast<size_t>(static_cast<const char*>(blank) - text.data());
  }
  /// The first blank of the plain `text` that is a place to break, as
  /// lastBlank has them, or npos.
  size_t firstBlank(std::string_view text) {
    if (rules_ == FillRules::Bytes) return text.find(' ');
    const size_t end = utf8_.firstWordEnd(text);
    return end == text.size() ? std::string_view::npos : end;
  }
  /// The UTF-8 rules, for the places to break of a text without tabs.
  Utf8Rules& utf8() { return utf8_; }

 private:
  // The piece that starts at `from` as if every run of blanks and tabs
  // were a place to break.
  FillPiece word(std::string_view text, size_t from);
  // Whether the run of blanks and tabs that `piece` ends with is a place
  // to break.
  bool breaksAfter(std::string_view text, const FillPiece& piece) const;

  FillRules rules_;
  Utf8Rules utf8_;
};

}  // namespace lf
