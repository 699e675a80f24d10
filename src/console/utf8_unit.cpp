#include "console/utf8_unit.h"

namespace lf {
namespace {

uint8_t byteAt(std::string_view text, size_t at) {
  return static_cast<uint8_t>(text[at]);
}

// Whether `second` may follow the lead byte `lead` of a sequence of three
// (E0..EF) or four (F0..F4) bytes: the ranges that leave out overlong
// forms, surrogates and code points above U+10FFFF.
bool isValidSecond(uint8_t lead, uint8_t second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0 && second <= 0xBF;
    case 0xED:
      return second >= 0x80 && second <= 0x9F;
    case 0xF0:
      return second >= 0x90 && second <= 0xBF;
    case 0xF4:
      return second >= 0x80 && second <= 0x8F;
    default:
      return isTrailByte(second);
  }
}

constexpr Utf8Unit illFormed(size_t size) { return {-1, size}; }

}  // namespace

size_t sequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

Utf8Unit unitAt(std::string_view text, size_t at) {
  const uint8_t lead = byteAt(text, at);
  if (lead < 0x80) return {lead, 1};
  const size_t length = sequenceLength(lead);
  if (length == 0) return illFormed(1);
  const size_t room = text.size() - at;
  int32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= room) return illFormed(i);
    const uint8_t next = byteAt(text, at + i);
    const bool valid =
        i == 1 && length > 2 ? isValidSecond(lead, next) : isTrailByte(next);
    if (!valid) return illFormed(i);
    code = (code << 6) | (next & 0x3F);
  }
  return {code, length};
}

Utf8Unit unitBefore(std::string_view text, size_t end) {
  const uint8_t last = byteAt(text, end - 1);
  if (last < 0x80) return {last, 1};
  if (!isTrailByte(last)) return illFormed(1);
  // The lead byte of the sequence that `last` ends is one of the three
  // bytes before it; reading forward from there must end at `end`.
  for (size_t back = 2; back <= 4 && back <= end; ++back) {
    const uint8_t byte = byteAt(text, end - back);
    if (isTrailByte(byte)) continue;
    const size_t length = sequenceLength(byte);
    if (length < back) break;
    // A valid start read forward stops at a byte that does not belong;
    // it ends at `end` only when all the bytes up to there belong.
    const Utf8Unit unit = unitAt(text.substr(0, end), end - back);
    if (unit.size == back) return unit;
    break;
  }
  return illFormed(1);
}

}  // namespace lf
