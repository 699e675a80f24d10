#pragma once

#include <cstddef>
#include <string_view>

namespace lf {

/// What a line of host text is to the host layout.
enum class LineKind {
  /// Nothing after its prefix but white space.
  Blank,
  /// Words to fill.
  Text,
  /// Three or more backticks or tildes: it opens or closes a fenced code
  /// block.
  Fence,
  /// Left alone: a table row (its text begins with "|") or a rule (one
  /// character repeated, such as "-----").
  Verbatim,
};

/// How the host layout reads the start of its lines.
struct ShapeRules {
  /// Only lines that begin with this text (after blanks and tabs) are
  /// reformatted, and it is their only prefix; empty: every line, with the
  /// prefixes found as they come.
  std::string_view prefix;
  /// The line stands inside a C block comment, where " * " is a prefix.
  bool inBlockComment = false;
  /// The text is UTF-8, where the Unicode White_Space characters at a
  /// line's end are white space too; in other encodings their bytes are
  /// letters.
  bool utf8 = true;
};

/// One line taken apart: [key][indent][item][text][trailing white space].
/// Every part is a view into the line.
struct LineShape {
  LineKind kind = LineKind::Blank;
  /// The leading blanks and tabs and the quote or comment prefix after
  /// them ("  > >", "#", "//"): lines join only under the same key. Empty
  /// for a line with no prefix, whose leading blanks are its indent.
  std::string_view key;
  /// The blanks and tabs between the key and what follows.
  std::string_view indent;
  /// The display columns in front of the item or text: key and indent,
  /// tabs reaching the next multiple of 8.
  size_t indentColumns = 0;
  /// A list item's bullet or enumerator and the blanks after it; empty
  /// for any other line.
  std::string_view item;
  /// What is left, without its trailing white space.
  std::string_view text;
  /// The line does not match `ShapeRules::prefix`.
  bool outsidePrefix = false;
  /// A Markdown heading: one to six "#", a blank and text.
  bool heading = false;
  /// For a fence, its character and how many of it.
  char fenceChar = '\0';
  size_t fenceLength = 0;
  /// The text begins a C block comment ("/*"), and it ends one ("*/").
  bool opensComment = false;
  bool closesComment = false;
};

/// Takes `line` (without its line end) apart by `rules`.
LineShape shapeOf(std::string_view line, const ShapeRules& rules);

/// The columns of `blanks`, a run of blanks and tabs starting at `column`:
/// a tab reaches the next multiple of 8.
size_t blankColumns(std::string_view blanks, size_t column);

/// Bytes of white space at the end of `text`: blanks, tabs, the other ASCII
/// white space and, in UTF-8, the Unicode White_Space characters.
size_t trailingWhiteSpace(std::string_view text, bool utf8);

/// Whether a line of a paragraph other than its first may begin with
/// `rest`: false when it would read as something else, so that the
/// paragraph would not come out the same from a second run (a bullet or an
/// enumerator and a blank, a quote or comment prefix, a fence, a table or
/// a C comment's start, a rule).
bool mayContinueWith(std::string_view rest);

/// Whether the last word of `text` ends a sentence: ".", "!" or "?", then
/// any closing quotes and brackets.
bool endsSentence(std::string_view text);

}  // namespace lf
