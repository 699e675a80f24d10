#pragma once

#include <cstdint>

namespace lf {

/// The Line_Break classes of Unicode, numbered as ICU's ULineBreak numbers
/// them, which the build's table generator checks.
enum class LineBreakClass : uint8_t {
  XX,   // unknown
  AI,   // ambiguous
  AL,   // alphabetic
  B2,   // break both
  BA,   // break after
  BB,   // break before
  BK,   // mandatory break
  CB,   // contingent break
  CL,   // close punctuation
  CM,   // combining mark
  CR,   // carriage return
  EX,   // exclamation
  GL,   // glue
  HY,   // hyphen
  ID,   // ideographic
  IN,   // inseparable
  IS,   // infix numeric separator
  LF,   // line feed
  NS,   // nonstarter
  NU,   // numeric
  OP,   // open punctuation
  PO,   // postfix numeric
  PR,   // prefix numeric
  QU,   // quotation
  SA,   // complex context
  SG,   // surrogate
  SP,   // space
  SY,   // symbols allowing a break after
  ZW,   // zero width space
  NL,   // next line
  WJ,   // word joiner
  H2,   // Hangul LV syllable
  H3,   // Hangul LVT syllable
  JL,   // Hangul leading jamo
  JT,   // Hangul trailing jamo
  JV,   // Hangul vowel jamo
  CP,   // close parenthesis
  CJ,   // conditional Japanese starter
  HL,   // Hebrew letter
  RI,   // regional indicator
  EB,   // emoji base
  EM,   // emoji modifier
  ZWJ,  // zero width joiner
};

/// What the text rules need to know of one code point, as the Unicode
/// character database of the build's ICU says it.
class CharProperties {
 public:
  static constexpr uint16_t kLineBreakMask = 0x3F;
  static constexpr uint16_t kWide = 1 << 6;
  static constexpr uint16_t kMarksPlaces = 1 << 7;
  static constexpr uint16_t kWhiteSpace = 1 << 8;
  static constexpr uint16_t kGraphemeExtend = 1 << 9;
  static constexpr uint16_t kEastAsianFullWideOrHalf = 1 << 10;
  static constexpr uint16_t kMark = 1 << 11;
  static constexpr uint16_t kUnassignedPictographic = 1 << 12;
  static constexpr int kColumnsShift = 13;
  static constexpr uint16_t kColumnsMask = 3 << kColumnsShift;

  constexpr explicit CharProperties(uint16_t bits) : bits_(bits) {}

  /// The Line_Break class.
  constexpr LineBreakClass lineBreak() const {
    return static_cast<LineBreakClass>(bits_ & kLineBreakMask);
  }
  /// East_Asian_Width Wide or Fullwidth, the characters next to which the
  /// text rules look for places to break.
  constexpr bool wide() const { return has(kWide); }
  /// Wide, or the zero width space (Line_Break ZW): a character next to
  /// which the text rules look for places to break other than blanks.
  constexpr bool marksPlaces() const { return has(kMarksPlaces); }
  /// The display columns: 0 for a character that shows nothing of its own
  /// (combining marks Mn and Me, format characters Cf, default ignorable
  /// code points, the medial and final Hangul jamo U+1160-U+11FF and
  /// U+D7B0-U+D7FF; but the soft hyphen, the prepended concatenation marks
  /// and the leading jamo filler U+115F are shown), 2 for any other
  /// East_Asian_Width Wide or Fullwidth character, 1 for the rest.
  constexpr unsigned columns() const {
    return (bits_ & kColumnsMask) >> kColumnsShift;
  }
  /// The White_Space property.
  constexpr bool whiteSpace() const { return has(kWhiteSpace); }
  /// The Grapheme_Extend property.
  constexpr bool graphemeExtend() const { return has(kGraphemeExtend); }
  /// East_Asian_Width Fullwidth, Wide or Halfwidth, which rule LB30 leaves
  /// out.
  constexpr bool eastAsianFullWideOrHalf() const {
    return has(kEastAsianFullWideOrHalf);
  }
  /// General category Mn or Mc, which makes a complex-context character a
  /// combining mark (rule LB1).
  constexpr bool mark() const { return has(kMark); }
  /// Extended_Pictographic and unassigned: a future emoji base (LB30b).
  constexpr bool unassignedPictographic() const {
    return has(kUnassignedPictographic);
  }
  constexpr uint16_t bits() const { return bits_; }

 private:
  constexpr bool has(uint16_t bit) const { return (bits_ & bit) != 0; }

  uint16_t bits_;
};

/// The highest code point.
inline constexpr char32_t kLastCodePoint = 0x10FFFF;

/// The properties of `code`, at most kLastCodePoint: a lookup in the tables
/// the build generates, one block of 256 code points at a time.
CharProperties charProperties(char32_t code);

}  // namespace lf
