#include "console/byte_marks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lf {

void markByte(std::string_view bytes, char byte, uint64_t* marks) {
  const char* at = bytes.data();
  size_t left = bytes.size();
#if defined(__SSE2__)
  // Every x86-64 processor has SSE2: sixteen bytes compared at a time.
  const __m128i wanted = _mm_set1_epi8(byte);
  for (; left >= 64; left -= 64, at += 64) {
    uint64_t word = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
      const auto found = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
      word |= uint64_t{found} << (16 * part);
    }
    *marks++ = word;
  }
#endif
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

}  // namespace lf
