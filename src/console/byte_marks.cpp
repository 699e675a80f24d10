/*
 * Turns a block of bytes into bit masks, one bit per byte, for the scans that look for line ends
 * and high bytes. The whole 64-byte groups go through a vector loop chosen at run time, and the
 * bytes left over go through a plain loop, which does all the work on processors other than
 * x86-64. Each path gives the same marks. The caller owns the arrays, which need markWords(size)
 * words each.
 */
#include "console/byte_marks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lf {
namespace {

// The bytes after the last whole 64, one at a time.
void markRest(const char* at, size_t left, char byte, uint64_t* marks,
              uint64_t* high) {
  // A last span under 64 leaves the upper bits of its word clear; no bytes at all means no word is
  // written.
  while (left > 0) {
    const size_t span = left < 64 ? left : 64;
    uint64_t word = 0;
    uint64_t highWord = 0;
    for (size_t i = 0; i < span; ++i) {
      word |= uint64_t{at[i] == byte} << i;
      // The cast matters where char is signed: 0x80 would compare as -128 and never be marked.
      highWord |= uint64_t{static_cast<unsigned char>(at[i]) >= 0x80} << i;
    }
    *marks++ = word;
    if (high != nullptr) *high++ = highWord;
    at += span;
    left -= span;
  }
}

#if defined(__x86_64__)
// Every x86-64 processor has SSE2: sixteen bytes compared at a time.
// The high marks are the bytes' own top bits, which the movemask gathers
// with no compare.
template <bool kHigh>
size_t markSixteens(const char* at, size_t words, char byte, uint64_t* marks,
                    uint64_t* high) {
  const __m128i wanted = _mm_set1_epi8(byte);
  for (size_t n = 0; n < words; ++n, at += 64) {
    uint64_t word = 0;
    uint64_t highWord = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
      const auto found = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
      // A match at byte 37 is bit 5 of part 2, shifted by 32 to bit 37.
      word |= uint64_t{found} << (16 * part);
      if constexpr (kHigh) {
        highWord |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(chunk))}
                    << (16 * part);
      }
    }
    marks[n] = word;
    if constexpr (kHigh) high[n] = highWord;
  }
  return words;
}

// AVX2, where the processor has it: thirty-two bytes at a time, half the
// work of a block's classification.
template <bool kHigh>
[[gnu::target("avx2")]] size_t markThirtyTwos(const char* at, size_t words,
                                              char byte, uint64_t* marks,
                                              uint64_t* high) {
  const __m256i wanted = _mm256_set1_epi8(byte);
  for (size_t n = 0; n < words; ++n, at += 64) {
    const __m256i first =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i second =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    // The mask comes back as an int, negative when byte 31 matches. Widened without the cast to 32
    // unsigned bits, its sign would fill the upper half with false marks.
    const auto firstFound = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(first, wanted)));
    const auto secondFound = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(second, wanted)));
    marks[n] = uint64_t{firstFound} | uint64_t{secondFound} << 32;
    if constexpr (kHigh) {
      high[n] = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(first))} |
                uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(second))}
                    << 32;
    }
  }
  return words;
}
#endif

}  // namespace

void markByteWith(MarkWidth width, std::string_view bytes, char byte,
                  uint64_t* marks, uint64_t* high) {
  const size_t whole = bytes.size() / 64;
  size_t done = 0;
#if defined(__x86_64__)
  // The AVX2 loop may run only after this check, since a processor without those instructions
  // would fault on them.
  const bool widest =
      width == MarkWidth::Widest && __builtin_cpu_supports("avx2");
  // Decided once per call, so that the loops carry no test for high and never touch it when it is
  // null.
  if (high == nullptr) {
    done = widest
               ? markThirtyTwos<false>(bytes.data(), whole, byte, marks, high)
               : markSixteens<false>(bytes.data(), whole, byte, marks, high);
  } else {
    done = widest ? markThirtyTwos<true>(bytes.data(), whole, byte, marks, high)
                  : markSixteens<true>(bytes.data(), whole, byte, marks, high);
  }
#else
  (void)width;
  (void)whole;
#endif
  // With 200 bytes on x86-64, done is 3: the rest is the 8 bytes from 192 on, marked in word 3. A
  // null high is passed on as null, without the offset, because markRest tests for it.
  markRest(bytes.data() + 64 * done, bytes.size() - 64 * done, byte,
           marks + done, high == nullptr ? nullptr : high + done);
}

void markByte(std::string_view bytes, char byte, uint64_t* marks,
              uint64_t* high) {
  markByteWith(MarkWidth::Widest, bytes, byte, marks, high);
}

}  // namespace lf
