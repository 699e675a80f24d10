#include "support/memory_input.h"

#include <algorithm>

namespace lf {

size_t MemoryInput::read(char* buffer, size_t size) {
  size_t n = std::min(size, bytes_->size() - std::min(next_, bytes_->size()));
  std::copy_n(bytes_->data() + next_, n, buffer);
  next_ += n;
  return n;
}

size_t TricklingInput::read(char* buffer, size_t size) {
  // A step of splitmix64: enough to vary the reads, and the same on every
  // machine.
  state_ += 0x9E3779B97F4A7C15u;
  uint64_t mixed = state_;
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
  mixed ^= mixed >> 31;
  const size_t chunk = 1 + static_cast<size_t>(mixed % longestRead_);
  return MemoryInput::read(buffer, std::min(size, chunk));
}

}  // namespace lf
