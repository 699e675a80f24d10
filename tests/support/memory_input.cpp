#include "support/memory_input.h"

#include <algorithm>

namespace lf {

size_t MemoryInput::read(char* buffer, size_t size) {
  size_t n = std::min(size, bytes_->size() - std::min(next_, bytes_->size()));
  std::copy_n(bytes_->data() + next_, n, buffer);
  next_ += n;
  return n;
}

}  // namespace lf
