#pragma once

#include <cstddef>
#include <cstring>

namespace lf {

namespace short_copy_detail {

template <size_t kSize>
inline void copyBlock(char* to, const char* from) {
  std::memcpy(to, from, kSize);
}

}  // namespace short_copy_detail

/// Copies `size` bytes from `from` to `to`, which do not overlap, without a
/// call for the sizes that lines mostly have (up to 64 bytes): a call into
/// the C library's memcpy costs more than such a copy, and more still when
/// a write system call just before has left its code cold.
/// An empty range may have no address: nothing is read or written then.
[[gnu::always_inline]] inline void copyShort(char* to, const char* from,
                                             size_t size) {
  using short_copy_detail::copyBlock;
  if (size > 64) {
    std::memcpy(to, from, size);
  } else if (size >= 16) {
    // Blocks from the start, and one that ends at the end and may overlap
    // the one before it.
    copyBlock<16>(to, from);
    if (size > 32) copyBlock<16>(to + 16, from + 16);
    if (size > 48) copyBlock<16>(to + 32, from + 32);
    copyBlock<16>(to + size - 16, from + size - 16);
  } else if (size >= 8) {
    copyBlock<8>(to, from);
    copyBlock<8>(to + size - 8, from + size - 8);
  } else if (size >= 4) {
    copyBlock<4>(to, from);
    copyBlock<4>(to + size - 4, from + size - 4);
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

}  // namespace lf
