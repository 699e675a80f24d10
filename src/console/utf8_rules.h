#pragma once

#include <string.h>

#include <array>
#include <cstddef>
#include <cstdint>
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

  /// No blank to cut at.
  static constexpr size_t kNoCut = std::string_view::npos;
  /// The last blank before `end` where findBreak may cut `text`: one whose
  /// run of blanks the line may break after, by the same rules; kNoCut
  /// when there is none. Places next to wide characters are not looked
  /// for: on ASCII text this is findBreak's search. Where printable ASCII
  /// stands on both sides of the run, the bytes next to it decide inline
  /// (a table look at each, and at the one after an infix separator), so
  /// that a search that runs once a line costs little more than the
  /// search for the blank; other runs are left to the breaking rules.
  [[gnu::always_inline]] static size_t lastBlankCut(std::string_view text,
                                                    size_t end) {
    while (end > 0) {
      const void* blank = memrchr(text.data(), ' ', end);
      if (blank == nullptr) return kNoCut;
      const size_t at =
          static_cast<size_t>(static_cast<const char*>(blank) - text.data());
      // Most blanks stand alone between words.
      if (at > 0 && at + 1 < text.size() && mayPrecedeBlanks(text[at - 1]) &&
          mayFollowBlanks(text[at + 1])) {
        return at;
      }
      size_t start = at;
      while (start > 0 && text[start - 1] == ' ') --start;
      size_t stop = at + 1;
      while (stop < text.size() && text[stop] == ' ') ++stop;
      switch (asciiVerdict(text, start, stop)) {
        case Verdict::Break:
          return at;
        case Verdict::NoBreak:
          end = start;
          break;
        case Verdict::Ask:
          return lastBlankCutFrom(text, at);
      }
    }
    return kNoCut;
  }
  /// Whether findBreak may cut `text` at the run of blanks [start, end),
  /// 0 < `start` < `end` < text.size(): whether the line may break after
  /// the run, as lastBlankCut decides it.
  static bool breaksAfterBlanks(std::string_view text, size_t start,
                                size_t end) {
    switch (asciiVerdict(text, start, end)) {
      case Verdict::Break:
        return true;
      case Verdict::NoBreak:
        return false;
      case Verdict::Ask:
        break;
    }
    return cutsAtBlanks(text, start, end);
  }
  /// Whether a byte before a run of blanks and one after it let the line
  /// break after the run, whatever else stands around them: printable
  /// ASCII but opening punctuation before; after, ASCII letters, digits
  /// and the symbols that no rule keeps from starting a line after blanks
  /// (not closing punctuation, "!", "?", the infix separators, "/", nor
  /// opening punctuation, which stays with a quotation mark before the
  /// blanks). False says nothing: the breaking rules must be asked.
  static bool mayPrecedeBlanks(char before) {
    return (kBlankNeighbours[static_cast<uint8_t>(before)] & kPrecedes) != 0;
  }
  static bool mayFollowBlanks(char after) {
    return (kBlankNeighbours[static_cast<uint8_t>(after)] & kFollows) != 0;
  }

 private:
  // What an ASCII byte next to a run of blanks tells of a break after the
  // run (UAX #14, LB13 to LB15 and LB18, as ICU has them).
  // After the run: it may start a line after blanks whatever stands
  // before them; never (closing punctuation, "!", "?", "/"); only before
  // a digit (an infix separator, which may start a number); not after a
  // quotation mark (opening punctuation).
  static constexpr uint8_t kFollows = 1;
  static constexpr uint8_t kNeverFollows = 2;
  static constexpr uint8_t kSeparates = 4;
  static constexpr uint8_t kOpens = 8;
  // Before the run: printable ASCII but opening punctuation, after which
  // no line breaks (kOpens again); a quotation mark; and a digit, after
  // an infix separator.
  static constexpr uint8_t kPrecedes = 16;
  static constexpr uint8_t kQuotes = 32;
  static constexpr uint8_t kDigit = 64;
  static constexpr std::array<uint8_t, 256> kBlankNeighbours = [] {
    std::array<uint8_t, 256> table{};
    const auto mark = [&](std::string_view bytes, uint8_t bits) {
      for (char c : bytes) table[static_cast<uint8_t>(c)] |= bits;
    };
    for (int c = '!'; c <= '~'; ++c) table[c] = kPrecedes;
    for (int c = '0'; c <= '9'; ++c) table[c] |= kFollows | kDigit;
    for (int c = 'a'; c <= 'z'; ++c) table[c] |= kFollows;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] |= kFollows;
    mark("\"#$%&'*+-<=>@\\^_`|~", kFollows);
    mark(")]}!?/", kNeverFollows);
    mark(",.:;", kSeparates);
    mark("\"'", kQuotes);
    for (char c : std::string_view("([{"))
      table[static_cast<uint8_t>(c)] = kOpens;
    return table;
  }();

  enum class Verdict { Break, NoBreak, Ask };
  // Whether the line may break after the run of blanks [start, end), as
  // far as printable ASCII next to it tells.
  [[gnu::always_inline]] static Verdict asciiVerdict(std::string_view text,
                                                     size_t start, size_t end) {
    if (start == 0 || end >= text.size()) return Verdict::Ask;
    const uint8_t before =
        kBlankNeighbours[static_cast<uint8_t>(text[start - 1])];
    const uint8_t after = kBlankNeighbours[static_cast<uint8_t>(text[end])];
    if ((before & kOpens) != 0) return Verdict::NoBreak;
    if ((before & kPrecedes) == 0) return Verdict::Ask;
    if ((after & kFollows) != 0) return Verdict::Break;
    if ((after & kNeverFollows) != 0) return Verdict::NoBreak;
    if ((after & kOpens) != 0) {
      return (before & kQuotes) != 0 ? Verdict::NoBreak : Verdict::Break;
    }
    if ((after & kSeparates) != 0 && end + 1 < text.size()) {
      const uint8_t next =
          kBlankNeighbours[static_cast<uint8_t>(text[end + 1])];
      if ((next & kDigit) != 0) return Verdict::Break;
      if ((next & (kPrecedes | kOpens)) != 0 || text[end + 1] == ' ') {
        return Verdict::NoBreak;
      }
    }
    return Verdict::Ask;
  }
  // lastBlankCut from the blank at `at` on, where the bytes next to its
  // run do not decide.
  static size_t lastBlankCutFrom(std::string_view text, size_t at);
  // breaksAfterBlanks where the bytes next to the run do not decide.
  static bool cutsAtBlanks(std::string_view text, size_t start, size_t end);
};

}  // namespace lf
