#include "console/utf8_rules.h"

#include <string.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "console/line_breaks.h"
#include "console/unicode_properties.h"
#include "console/utf8_unit.h"

namespace lf {
namespace {

// Bytes that the breaking rules see beyond the last place asked about, so
// that a place costs the same however long the rest of the paragraph is.
// The rules look ahead past the next character only over combining marks
// and a number's opening punctuation or separator, so a few dozen bytes
// decide the places as the whole text would.
constexpr size_t kLookAhead = 64;

bool isAscii(char c) { return static_cast<uint8_t>(c) < 0x80; }

// The high bit of each byte of a word of eight bytes read from memory.
constexpr uint64_t kHighBits = 0x8080808080808080u;

// The index of the first byte of the word whose high bit is set, and the
// number of bytes after the last such byte, whatever the byte order.
size_t firstHighByte(uint64_t high) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(high)) / 8;
  } else {
    return static_cast<size_t>(std::countl_zero(high)) / 8;
  }
}
size_t lastHighByteDistance(uint64_t high) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countl_zero(high)) / 8;
  } else {
    return static_cast<size_t>(std::countr_zero(high)) / 8;
  }
}

// The length of the run of ASCII bytes that starts at `from`, at most
// `room` bytes; eight bytes are tested at a time, as most text is ASCII.
size_t asciiRun(std::string_view text, size_t from, size_t room) {
  const char* at = text.data() + from;
  const char* const end = at + room;
  while (end - at >= 8) {
    uint64_t word;
    memcpy(&word, at, sizeof word);
    if (const uint64_t high = word & kHighBits; high != 0) {
      return static_cast<size_t>(at - (text.data() + from)) +
             firstHighByte(high);
    }
    at += 8;
  }
  while (at < end && isAscii(*at)) ++at;
  return static_cast<size_t>(at - (text.data() + from));
}

// The length of the run of ASCII bytes that ends at `end`, at most `room`
// bytes.
size_t asciiRunBefore(std::string_view text, size_t end, size_t room) {
  const char* const start = text.data() + end;
  const char* at = start;
  const char* const stop = start - room;
  while (at - stop >= 8) {
    uint64_t word;
    memcpy(&word, at - 8, sizeof word);
    if (const uint64_t high = word & kHighBits; high != 0) {
      return static_cast<size_t>(start - at) + lastHighByteDistance(high);
    }
    at -= 8;
  }
  while (at > stop && isAscii(at[-1])) --at;
  return static_cast<size_t>(start - at);
}

using Unit = Utf8Unit;

CharProperties propertiesOf(Unit unit) {
  return charProperties(static_cast<char32_t>(unit.code));
}

bool isWide(Unit unit) { return unit.code >= 0 && propertiesOf(unit).wide(); }

// Whether the place right after `unit` may be one to cut that is not a
// blank: after a wide character, or after a zero width space, which is
// there to mark a place to break.
bool endsPlace(Unit unit) {
  return unit.code >= 0 && propertiesOf(unit).marksPlaces();
}

size_t columnsOf(Unit unit) {
  return unit.code < 0 ? unit.size : propertiesOf(unit).columns();
}

bool isTrimByte(char c) {
  const uint8_t code = static_cast<uint8_t>(c);
  return code < 33 || code == 127;
}

bool isTrim(Unit unit) {
  if (unit.code < 0) return false;
  if (unit.code < 0x80) return isTrimByte(static_cast<char>(unit.code));
  return unit.code <= 0x9F || propertiesOf(unit).whiteSpace();
}

// The start of `text` up to about `end` that the breaking rules are shown,
// never cut inside a character: a cut character would show its first
// bytes as ill-formed.
std::string_view window(std::string_view text, size_t end) {
  end = std::min(end, text.size());
  for (int back = 0; back < 3 && end < text.size() &&
                     isTrailByte(static_cast<uint8_t>(text[end]));
       ++back) {
    --end;
  }
  return text.substr(0, end);
}

// Whether the breaking rules allow a break at `at`, shown only the text up
// to a few dozen bytes past it, so that a place costs the same however long
// the rest of the paragraph is.
bool breaksAt(std::string_view text, size_t at) {
  return isLineBreak(window(text, at + kLookAhead), at);
}

// The classes that may follow blanks whatever stands before them, and
// those that no rule keeps from coming before blanks that one of the
// first kind follows: no opening punctuation, and nothing whose class its
// combining marks and their base decide.
constexpr uint64_t classSet(std::initializer_list<LineBreakClass> classes) {
  uint64_t set = 0;
  for (LineBreakClass c : classes) set |= uint64_t{1} << static_cast<int>(c);
  return set;
}
using LB = LineBreakClass;
constexpr uint64_t kFollowBlanks =
    classSet({LB::AL, LB::HL, LB::NU, LB::ID, LB::EB, LB::EM, LB::H2,
              LB::H3, LB::JL, LB::JV, LB::JT, LB::PR, LB::PO, LB::QU,
              LB::HY, LB::BA, LB::BB, LB::GL, LB::IN, LB::AI});
constexpr uint64_t kNeverPrecedeBlanks =
    classSet({LB::OP, LB::CM, LB::ZWJ, LB::SA, LB::XX, LB::SG});

bool inSet(uint64_t set, LineBreakClass c) {
  return ((set >> static_cast<int>(c)) & 1) != 0;
}

// Whether `lead` and the byte after it are a character of U+00C0 to
// U+02FF, the accented Latin letters, IPA and modifier letters: letters,
// ambiguous signs and modifiers that break before them, which may stand
// on either side of blanks. A lead byte that is never a trail byte, with
// one trail byte, is always such a character.
bool isLatinLetter(uint8_t lead, uint8_t trail) {
  return lead >= 0xC3 && lead <= 0xCB && isTrailByte(trail);
}

// Whether the characters before `start` and at `end` alone let the line
// break after the blanks between them, which holds for most blanks of a
// text; the character after them must also not join the last blank into
// one grapheme.
bool plainBlanks(std::string_view text, size_t start, size_t end) {
  if (start == 0 || end >= text.size()) return false;
  const uint8_t next = static_cast<uint8_t>(text[end]);
  if (next < 0x80) {
    if (!Utf8Rules::mayFollowBlanks(text[end])) return false;
  } else if (end + 1 == text.size() ||
             !isLatinLetter(next, static_cast<uint8_t>(text[end + 1]))) {
    const Unit unit = unitAt(text, end);
    if (unit.code < 0) return false;
    const CharProperties properties = propertiesOf(unit);
    if (!inSet(kFollowBlanks, properties.lineBreak()) ||
        properties.graphemeExtend()) {
      return false;
    }
  }
  const uint8_t before = static_cast<uint8_t>(text[start - 1]);
  if (before < 0x80) return Utf8Rules::mayPrecedeBlanks(text[start - 1]);
  if (start >= 2 &&
      isLatinLetter(static_cast<uint8_t>(text[start - 2]), before)) {
    return true;
  }
  const Unit unit = unitBefore(text, start);
  return unit.code >= 0 &&
         !inSet(kNeverPrecedeBlanks, propertiesOf(unit).lineBreak());
}

// A run of blanks: [start, end).
struct Blanks {
  size_t start;
  size_t end;
};

Blanks blanksAround(std::string_view text, size_t at) {
  Blanks blanks{at, at + 1};
  while (blanks.start > 0 && text[blanks.start - 1] == ' ') --blanks.start;
  while (blanks.end < text.size() && text[blanks.end] == ' ') ++blanks.end;
  return blanks;
}

// No blank to cut at. Plain offsets rather than optional ones: the hot
// path keeps them in registers.
constexpr size_t kNoBlank = Utf8Rules::kNoCut;

// The last blank of `blanks` that is a place to cut, if any is: the line
// may break after the run (no closing punctuation, exclamation, infix
// separator or joiner after it, no opening punctuation before it, ...),
// and the blank is not one that the character after it joins into one
// grapheme, which the cut would split.
size_t lastCutOf(std::string_view text, Blanks blanks) {
  size_t last = blanks.end - 1;
  if (blanks.end < text.size() &&
      !plainBlanks(text, blanks.start, blanks.end)) {
    if (!breaksAt(text, blanks.end)) return kNoBlank;
    if (const Unit unit = unitAt(text, blanks.end);
        unit.code >= 0 && propertiesOf(unit).graphemeExtend()) {
      if (last == blanks.start) return kNoBlank;
      --last;
    }
  }
  return last;
}

// The last blank before `end` that is a place to cut, or kNoBlank.
size_t lastBlankBefore(std::string_view text, size_t end) {
  while (end > 0) {
    const void* blank = memrchr(text.data(), ' ', end);
    if (blank == nullptr) return kNoBlank;
    const size_t at =
        static_cast<size_t>(static_cast<const char*>(blank) - text.data());
    // Most blanks stand alone between words.
    if (plainBlanks(text, at, at + 1)) return at;
    const Blanks blanks = blanksAround(text, at);
    if (const size_t last = lastCutOf(text, blanks); last != kNoBlank) {
      return std::min(last, at);
    }
    end = blanks.start;
  }
  return kNoBlank;
}

// The first blank after offset 0 that is a place to cut, or the size of
// `text`.
size_t firstBlankAfterStart(std::string_view text) {
  size_t from = 0;
  while (from < text.size()) {
    const void* blank = memchr(text.data() + from, ' ', text.size() - from);
    if (blank == nullptr) break;
    const size_t at =
        static_cast<size_t>(static_cast<const char*>(blank) - text.data());
    const Blanks blanks = blanksAround(text, at);
    const size_t last = lastCutOf(text, blanks);
    const size_t first = std::max<size_t>(blanks.start, 1);
    if (last != kNoBlank && first <= last) return first;
    from = blanks.end;
  }
  return text.size();
}

// The longest start of a text that is at most `margin` columns wide: its
// end in bytes, and whether a wide character or a zero width space stands
// in it or a wide character right after it, where a place to cut other
// than a blank may be.
struct Prefix {
  size_t end = 0;
  bool places = false;
};

Prefix prefixWithin(std::string_view text, size_t margin) {
  Prefix prefix;
  size_t& at = prefix.end;
  size_t width = 0;
  while (at < text.size()) {
    const size_t run =
        asciiRun(text, at, std::min(text.size() - at, margin - width));
    at += run;
    width += run;
    if (at == text.size() || isAscii(text[at])) break;
    const Unit unit = unitAt(text, at);
    // Each byte of an ill-formed sequence is a column.
    size_t columns = unit.size;
    if (unit.code >= 0) {
      const CharProperties properties = propertiesOf(unit);
      columns = properties.columns();
      if (properties.marksPlaces()) prefix.places = true;
    }
    if (columns > margin - width) break;
    width += columns;
    at += unit.size;
  }
  return prefix;
}

// Whether a place where the breaking rules allow a break is one to use: a
// wide character stands just before it or just at it, or a zero width
// space just before it. The place right after a blank is the blank's own:
// cutting there would leave the blank at the end of the line, or lose it
// where the pieces of a line meet.
bool isPlaceToAsk(std::string_view text, size_t at) {
  if (at > 0 && text[at - 1] == ' ') return false;
  return (at < text.size() && !isAscii(text[at]) && isWide(unitAt(text, at))) ||
         (at > 0 && !isAscii(text[at - 1]) && endsPlace(unitBefore(text, at)));
}

}  // namespace

bool Utf8Rules::allAscii(std::string_view text) {
  // Gathering the high bits of every word and testing once is cheaper on
  // the short texts of a line than stopping at the first high bit.
  uint64_t high = 0;
  if (text.size() < 8) {
    for (char c : text) high |= static_cast<uint8_t>(c);
    return (high & 0x80) == 0;
  }
  uint64_t word;
  for (size_t at = 0; at + 8 <= text.size(); at += 8) {
    memcpy(&word, text.data() + at, sizeof word);
    high |= word;
  }
  // The last eight bytes, overlapping the words before: no byte loop.
  memcpy(&word, text.data() + text.size() - 8, sizeof word);
  high |= word;
  return (high & kHighBits) == 0;
}

size_t Utf8Rules::columns(std::string_view text) {
  size_t columns = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t run = asciiRun(text, at, text.size() - at);
    at += run;
    columns += run;
    if (at == text.size()) break;
    const Unit unit = unitAt(text, at);
    columns += columnsOf(unit);
    at += unit.size;
  }
  return columns;
}

size_t Utf8Rules::leadingTrim(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    if (isAscii(text[at])) {
      if (!isTrimByte(text[at])) break;
      ++at;
      continue;
    }
    const Unit unit = unitAt(text, at);
    if (!isTrim(unit)) break;
    at += unit.size;
  }
  return at;
}

size_t Utf8Rules::trailingTrim(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    if (isAscii(text[end - 1])) {
      if (!isTrimByte(text[end - 1])) break;
      --end;
      continue;
    }
    const Unit unit = unitBefore(text, end);
    if (!isTrim(unit)) break;
    end -= unit.size;
  }
  return text.size() - end;
}

std::optional<size_t> Utf8Rules::findBreak(std::string_view text,
                                           size_t margin) {
  const Prefix prefix = prefixWithin(text, margin);
  // A blank at the prefix's end still qualifies: the text before it fits.
  size_t cut = lastBlankBefore(text, std::min(prefix.end + 1, text.size()));
  if (prefix.places) {
    const size_t after = cut == kNoBlank ? 0 : cut;
    // The last place up to the prefix's end; the text's end is no place.
    size_t at = prefix.end;
    if (at == text.size() && at > 0) at -= unitBefore(text, at).size;
    for (; at > after; at -= unitBefore(text, at).size) {
      if (isPlaceToAsk(text, at) && breaksAt(text, at)) {
        cut = at;
        break;
      }
    }
  }
  return cut == kNoBlank ? std::nullopt : std::optional<size_t>(cut);
}

size_t Utf8Rules::firstWordEnd(std::string_view text) {
  const size_t blank = firstBlankAfterStart(text);
  // A place of the breaking rules next to a wide character is the start or
  // the end of one, and after a zero width space its end; the first such
  // place before the blank wins.
  size_t at = 0;
  while (at < blank) {
    at += asciiRun(text, at, blank - at);
    if (at == blank) break;
    const Unit unit = unitAt(text, at);
    if (isWide(unit) && at > 0 && text[at - 1] != ' ' && breaksAt(text, at)) {
      return at;
    }
    if (endsPlace(unit) && at + unit.size < blank &&
        breaksAt(text, at + unit.size)) {
      return at + unit.size;
    }
    at += unit.size;
  }
  return blank;
}

size_t Utf8Rules::lastBlankCutFrom(std::string_view text, size_t at) {
  return lastBlankBefore(text, at + 1);
}

bool Utf8Rules::cutsAtBlanks(std::string_view text, size_t start, size_t end) {
  return lastCutOf(text, {start, end}) != kNoBlank;
}

size_t Utf8Rules::lastCut(std::string_view text) {
  const size_t blank = lastBlankBefore(text, text.size());
  // Only a wide character or a zero width space after the last blank to cut
  // at can give a later place; the place right after that blank is its own.
  const size_t floor = blank == kNoBlank ? 0 : blank + 1;
  size_t end = text.size();
  while (end > floor) {
    end -= asciiRunBefore(text, end, end - floor);
    if (end <= floor) break;
    const Unit unit = unitBefore(text, end);
    const size_t start = end - unit.size;
    if (end < text.size() && endsPlace(unit) && breaksAt(text, end)) {
      return end;
    }
    if (isWide(unit) && start > floor && text[start - 1] != ' ' &&
        breaksAt(text, start)) {
      return start;
    }
    end = start;
  }
  return blank == kNoBlank ? 0 : blank;
}

}  // namespace lf
