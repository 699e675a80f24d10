#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lf {

/// One character of UTF-8 text, or one ill-formed sequence (`code` < 0): a
/// byte that starts no valid sequence, or the start of a valid sequence
/// that breaks off before its end (the longest such start, as Unicode's
/// "maximal subpart" counts it). Overlong forms, surrogates and code points
/// above U+10FFFF are ill-formed.
struct Utf8Unit {
  int32_t code;
  size_t size;
};

/// Whether `byte` continues a sequence (10xxxxxx) rather than starting one.
constexpr bool isTrailByte(uint8_t byte) { return (byte & 0xC0) == 0x80; }

/// The number of bytes of the sequence that `lead` starts: 2 to 4, or 0
/// for a byte that starts none (ASCII, trail bytes, C0, C1, F5 to FF).
size_t sequenceLength(uint8_t lead);

/// The unit that starts at `at` < text.size().
Utf8Unit unitAt(std::string_view text, size_t at);

/// The unit that ends at `end` > 0, found from at most the four bytes
/// before it. Stepping back agrees with reading forward: the tail of an
/// ill-formed sequence is never taken for the end of a valid character.
Utf8Unit unitBefore(std::string_view text, size_t end);

}  // namespace lf
