#include "console/byte_marks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lf {
namespace {

// The bytes after the last whole 64, one at a time.
void markRest(const char* at, size_t left, char byte, uint64_t* marks) {
  while (left > 0) {
    const size_t span = left < 64 ? left : 64;
    uint64_t word = 0;
    for (size_t i = 0; i < span; ++i) {
      word |= uint64_t{at[i] == byte} << i;
    }
    *marks++ = word;
    at += span;
    left -= span;
  }
}

#if defined(__x86_64__)
// Every x86-64 processor has SSE2: sixteen bytes compared at a time.
size_t markSixteens(const char* at, size_t words, char byte, uint64_t* marks) {
  const __m128i wanted = _mm_set1_epi8(byte);
  for (size_t n = 0; n < words; ++n, at += 64) {
    uint64_t word = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
      const auto found = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
      word |= uint64_t{found} << (16 * part);
    }
    marks[n] = word;
  }
  return words;
}

// AVX2, where the processor has it: thirty-two bytes at a time, half the
// work of a block's classification.
[[gnu::target("avx2")]] size_t markThirtyTwos(const char* at, size_t words,
                                              char byte, uint64_t* marks) {
  const __m256i wanted = _mm256_set1_epi8(byte);
  for (size_t n = 0; n < words; ++n, at += 64) {
    const __m256i low =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    const auto lowFound = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
    const auto highFound = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
    marks[n] = uint64_t{lowFound} | uint64_t{highFound} << 32;
  }
  return words;
}
#endif

}  // namespace

void markByteWith(MarkWidth width, std::string_view bytes, char byte,
                  uint64_t* marks) {
  const size_t whole = bytes.size() / 64;
  size_t done = 0;
#if defined(__x86_64__)
  done = width == MarkWidth::Widest && __builtin_cpu_supports("avx2")
             ? markThirtyTwos(bytes.data(), whole, byte, marks)
             : markSixteens(bytes.data(), whole, byte, marks);
#else
  (void)width;
  (void)whole;
#endif
  markRest(bytes.data() + 64 * done, bytes.size() - 64 * done, byte,
           marks + done);
}

void markByte(std::string_view bytes, char byte, uint64_t* marks) {
  markByteWith(MarkWidth::Widest, bytes, byte, marks);
}

}  // namespace lf
