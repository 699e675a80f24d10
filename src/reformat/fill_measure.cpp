#include "reformat/fill_measure.h"

#include <string.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lf {

namespace {

// The bytes of a word that the search for its first place to break is
// shown.
constexpr size_t kShownBytes = 256;

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;
constexpr uint64_t kTabs = kOnes * '\t';

// The high bit of every byte of `word` that is a tab, and of no other byte
// unless one below it is a tab; zero when none is.
uint64_t tabBits(uint64_t word) {
  const uint64_t tabsZero = word ^ kTabs;
  return (tabsZero - kOnes) & ~tabsZero & kHighBits;
}

}  // namespace

bool FillMeasure::plain(std::string_view text) const {
  // Under the UTF-8 rules a byte beyond ASCII is not plain either: its high
  // bit is kept in the test.
  const bool utf8 = rules_ == FillRules::Utf8;
  const char* const data = text.data();
  const size_t size = text.size();
  size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: every segment of every line is looked at.
  const __m128i tabs = _mm_set1_epi8('\t');
  __m128i found = _mm_setzero_si128();
  for (; at + 16 <= size; at += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, tabs));
    if (utf8) found = _mm_or_si128(found, bytes);
  }
  if (size >= 16 && at < size) {
    // The last sixteen bytes overlap the ones before rather than a loop of
    // words.
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 16));
    found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, tabs));
    if (utf8) found = _mm_or_si128(found, bytes);
    at = size;
  }
  if (_mm_movemask_epi8(found) != 0) return false;
#endif
  const uint64_t high = utf8 ? kHighBits : 0;
  uint64_t word;
  uint64_t seen = 0;
  for (; at + 8 <= size; at += 8) {
    memcpy(&word, data + at, sizeof word);
    seen |= (word & high) | tabBits(word);
  }
  if (size >= 8 && at < size) {
    // The last word overlaps the one before rather than a loop of bytes.
    memcpy(&word, data + size - 8, sizeof word);
    seen |= (word & high) | tabBits(word);
    at = size;
  }
  for (; at < size; ++at) {
    if (data[at] == '\t' || (static_cast<unsigned char>(data[at]) & high)) {
      return false;
    }
  }
  return seen == 0;
}

bool FillMeasure::hasBlank(std::string_view text, size_t from) {
#if defined(__SSE2__)
  if (text.size() >= 16) {
    // Near the end, the text's last sixteen bytes.
    const size_t base = std::min(from, text.size() - 16);
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + base));
    const unsigned blanks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
    if ((blanks >> (from - base)) != 0) return true;
    if (base + 16 == text.size()) return false;
  }
#endif
  return memchr(text.data() + from, ' ', text.size() - from) != nullptr;
}

size_t FillMeasure::columns(std::string_view text) {
  switch (rules_) {
    case FillRules::Bytes:
      return text.size();
    case FillRules::Utf8:
      return utf8_.columns(text);
  }
  return text.size();
}

bool FillMeasure::wider(std::string_view text, size_t width) {
  if (text.size() <= width) return false;
  // No character is more than four bytes, and only marks are narrower
  // than one column: a start of the text a little longer than that mostly
  // decides. It ends where a character starts.
  size_t end = std::min(text.size(), 4 * width + 8);
  while (end < text.size() &&
         (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  const size_t start = columns(text.substr(0, end));
  if (start > width || end == text.size()) return start > width;
  return columns(text) > width;
}

size_t FillMeasure::advance(size_t width, std::string_view text,
                            size_t column) {
  for (;;) {
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos) return width + columns(text);
    width = afterTab(width + columns(text.substr(0, tab)), column);
    text.remove_prefix(tab + 1);
  }
}

FillPiece FillMeasure::piece(std::string_view text, size_t from) {
  FillPiece piece = word(text, from);
  if (rules_ == FillRules::Bytes) return piece;
  while (piece.next > piece.end && piece.next < text.size() &&
         !breaksAfter(text, piece)) {
    const FillPiece more = word(text, piece.next);
    piece.end = more.end;
    piece.next = more.next;
    piece.ascii = piece.ascii && more.ascii;
  }
  return piece;
}

bool FillMeasure::breaksAfter(std::string_view text,
                              const FillPiece& piece) const {
  // Most runs are one blank between letters.
  if (Utf8Rules::mayPrecedeBlanks(text[piece.end - 1]) &&
      Utf8Rules::mayFollowBlanks(text[piece.next])) {
    return true;
  }
  const std::string_view run = text.substr(piece.end, piece.next - piece.end);
  return run.find('\t') != std::string_view::npos ||
         Utf8Rules::breaksAfterBlanks(text, piece.end, piece.next);
}

FillPiece FillMeasure::word(std::string_view text, size_t from) {
  FillPiece piece;
  size_t end = from;
  unsigned high = 0;
#if defined(__SSE2__)
  // Most words and the blanks after them lie within sixteen bytes: found
  // without a loop over the bytes, whose end the processor cannot foresee.
  // Near the text's end, its last sixteen bytes are read.
  if (text.size() >= 16) {
    const size_t base = std::min(from, text.size() - 16);
    const unsigned shift = static_cast<unsigned>(from - base);
    const unsigned span = 16 - shift;
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + base));
    const unsigned blanks =
        static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))))) >>
        shift;
    const unsigned highs =
        static_cast<unsigned>(_mm_movemask_epi8(bytes)) >> shift;
    if (blanks != 0) {
      const unsigned length = static_cast<unsigned>(std::countr_zero(blanks));
      const unsigned word = (1u << length) - 1;
      high = highs & word;
      end = from + length;
      const unsigned after = ~blanks & ((1u << span) - 1) & ~word;
      if (high == 0 && after != 0) {
        piece.end = end;
        piece.next = from + static_cast<size_t>(std::countr_zero(after));
        return piece;
      }
    } else {
      high = highs;
      end = from + span;
    }
  }
#endif
  // A word of wide characters without blanks may be long: the rules are
  // shown enough of it to find its first place, not all of it for each
  // piece.
  const size_t shown = std::min(text.size(), from + kShownBytes);
  while (end < shown && !isBlankOrTab(text[end])) {
    high |= static_cast<unsigned char>(text[end]) & 0x80u;
    ++end;
  }
  if (high != 0 && rules_ == FillRules::Utf8) {
    // Without a blank the Unicode rules may still break next to a wide
    // character.
    const size_t cut = from + utf8_.firstWordEnd(text.substr(from, end - from));
    const bool whole = end == text.size() || isBlankOrTab(text[end]);
    if (cut < end && (whole || cut + kBreakLookAhead <= end)) {
      piece.ascii = false;
      piece.end = piece.next = cut;
      return piece;
    }
  }
  while (end < text.size() && !isBlankOrTab(text[end])) {
    high |= static_cast<unsigned char>(text[end]) & 0x80u;
    ++end;
  }
  piece.ascii = high == 0;
  if (!piece.ascii && rules_ == FillRules::Utf8 && end > shown) {
    const size_t cut = from + utf8_.firstWordEnd(text.substr(from, end - from));
    if (cut < end) {
      piece.end = piece.next = cut;
      return piece;
    }
  }
  piece.end = end;
  while (end < text.size() && isBlankOrTab(text[end])) ++end;
  piece.next = end;
  return piece;
}

size_t FillMeasure::asciiPieces(std::string_view text, size_t from,
                                FillPiece* pieces, size_t room) const {
#if defined(__SSE2__)
  if (text.size() < 32) return 0;
  // The 32 bytes from `from`, or the text's last 32 bytes, as bits.
  const size_t base = std::min(from, text.size() - 32);
  const unsigned shift = static_cast<unsigned>(from - base);
  const unsigned span = 32 - shift;
  const char* const data = text.data() + base;
  uint32_t blanks = 0;
  uint32_t highs = 0;
  for (int half = 0; half < 2; ++half) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * half));
    const uint32_t blankBits = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')))));
    blanks |= blankBits << (16 * half);
    highs |= static_cast<uint32_t>(_mm_movemask_epi8(bytes)) << (16 * half);
  }
  blanks >>= shift;
  highs >>= shift;
  const uint32_t shown = span == 32 ? ~0u : (1u << span) - 1;
  size_t found = 0;
  unsigned at = 0;
  while (found < room && at < span) {
    const uint32_t ahead = blanks >> at;
    if (ahead == 0) break;
    const unsigned end = at + static_cast<unsigned>(std::countr_zero(ahead));
    const uint32_t before = (1u << end) - 1;
    if ((highs & before & ~((1u << at) - 1)) != 0) break;
    const uint32_t words = ~blanks & shown & ~before;
    if (words == 0) break;
    const unsigned next = static_cast<unsigned>(std::countr_zero(words));
    const FillPiece piece{from + end, from + next, true};
    // A run of blanks that the UTF-8 rules do not break after is left to
    // `piece`, which joins the words around it.
    if (rules_ == FillRules::Utf8 && !breaksAfter(text, piece)) break;
    pieces[found++] = piece;
    at = next;
  }
  return found;
#else
  return 0;
#endif
}

}  // namespace lf
