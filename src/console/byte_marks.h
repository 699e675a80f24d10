#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lf {

/// Words of marks that cover `size` bytes, one bit per byte.
constexpr size_t markWords(size_t size) { return (size + 63) / 64; }

/// Sets bit `i % 64` of `marks[i / 64]` where `bytes[i]` is `byte`, and
/// clears every other bit of the `markWords(bytes.size())` words: a whole
/// block classified in one pass, so that each of its lines is found by a
/// bit scan rather than a search of its own. Where `high` is given, the
/// same words of it mark the bytes of 0x80 and above, so that a range of
/// the bytes is known to be ASCII by its marks alone.
void markByte(std::string_view bytes, char byte, uint64_t* marks,
              uint64_t* high = nullptr);

/// How many bytes `markByteWith` compares at a time: the most that the
/// processor can, or the sixteen of SSE2 that every x86-64 one has. Both
/// give the same marks.
enum class MarkWidth { Widest, Sixteen };

/// `markByte` with the compares of `width`.
void markByteWith(MarkWidth width, std::string_view bytes, char byte,
                  uint64_t* marks, uint64_t* high = nullptr);

/// The first marked position in `[from, to)`, or `to` when there is none;
/// the marks cover at least `to` bytes.
inline size_t firstMark(const uint64_t* marks, size_t from, size_t to) {
  if (from >= to) return to;
  size_t word = from / 64;
  uint64_t bits = marks[word] & (~uint64_t{0} << (from % 64));
  const size_t lastWord = (to - 1) / 64;
  while (bits == 0) {
    if (word == lastWord) return to;
    bits = marks[++word];
  }
  const size_t at = word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
  return at < to ? at : to;
}

/// `firstMark(marks, from, to)`; where it finds a position, `*between`
/// becomes whether `others`, marks of the same bytes, mark any position
/// from `from` up to it, read in the same pass. Left as it is otherwise.
inline size_t firstMarkNoting(const uint64_t* marks, const uint64_t* others,
                              size_t from, size_t to, bool* between) {
  if (from >= to) return to;
  size_t word = from / 64;
  const uint64_t start = ~uint64_t{0} << (from % 64);
  uint64_t bits = marks[word] & start;
  uint64_t seen = others[word] & start;
  uint64_t before = 0;
  const size_t lastWord = (to - 1) / 64;
  while (bits == 0) {
    if (word == lastWord) return to;
    before |= seen;
    bits = marks[++word];
    seen = others[word];
  }
  const size_t at = word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
  if (at >= to) return to;
  // The positions of the word below the one found.
  *between = (before | (seen & ((bits & (~bits + 1)) - 1))) != 0;
  return at;
}

}  // namespace lf
