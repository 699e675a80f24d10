#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lf {

/// The text rules of UTF-8 text: display columns, trimming and the places
/// where a line may be cut. Bytes that are not valid UTF-8 (overlong forms,
/// surrogates, code points above U+10FFFF, cut sequences) are kept as they
/// are and count one column each. The character properties and the line
/// breaking rules are the program's own (console/unicode_properties.h,
/// console/line_breaks.h), the same as the ICU of the build answers.
class Utf8Rules {
 public:
  /// Whether `text` is all ASCII, where the columns and the trims agree
  /// with the PC's byte rules (one column a byte, codes below 33 and 127
  /// trimmed) and the only places to cut are blanks, though not every
  /// blank: none before closing punctuation and the like (findBreak).
  static bool allAscii(std::string_view text);
  /// Display columns of `text`: two for each East Asian wide or fullwidth
  /// character, none for a character that shows nothing of its own
  /// (combining marks, format characters such as the zero width space and
  /// joiners, variation selectors, other default ignorable code points, the
  /// medial and final Hangul jamo), one for every other character, control
  /// or invalid byte (CharProperties::columns).
  static size_t columns(std::string_view text);
  /// Bytes of white space and controls at the start (end) of `text`: codes
  /// below 33, 127, the C1 controls and the Unicode White_Space characters.
  /// Letters, digits, marks, punctuation and invalid bytes are never
  /// trimmed.
  static size_t leadingTrim(std::string_view text);
  static size_t trailingTrim(std::string_view text);

  /// Where a text wider than `margin` columns is cut: the largest byte
  /// offset `cut` whose text before it is at most `margin` columns wide and
  /// that is either
  ///  - a blank (code 32) of a run of blanks after which the Unicode line
  ///    breaking algorithm allows a break (not before closing punctuation,
  ///    "!", "?", an infix separator such as "," or ":", a joiner; not
  ///    after opening punctuation, and so on), and not the blank right
  ///    before a combining character, which makes one grapheme with it; or
  ///  - with `cut` > 0 and not right after a blank, a place where the
  ///    algorithm allows a break next to an East Asian wide character
  ///    (before or after it) or after a zero width space; the line then
  ///    ends before `cut` and the next one starts at it.
  /// The algorithm sees the text up to a few dozen bytes past each place,
  /// so that a place costs the same however long the text. Nothing when
  /// there is no such place: the first word is wider than the margin.
  std::optional<size_t> findBreak(std::string_view text, size_t margin);
  /// The end of the first word: the smallest offset after 0 where `text`
  /// may be cut as findBreak would cut it (a blank or another place), or
  /// the size of `text`.
  size_t firstWordEnd(std::string_view text);
  /// The largest offset after 0 where `text` may be cut as findBreak would
  /// cut it, or 0 when there is none. The text is taken to end where
  /// `text` ends: blanks at its end are a place to cut.
  size_t lastCut(std::string_view text);
};

}  // namespace lf
