#include "reformat/count_text.h"

#include <algorithm>
#include <charconv>

namespace lf {

void CountText::set(int64_t count) {
  value_ = count;
  chars_[0] = count < 0 ? '-' : ' ';
  const uint64_t magnitude =
      count < 0 ? -static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
  char* end = std::to_chars(chars_.data() + 1,
                            chars_.data() + chars_.size() - 1, magnitude)
                  .ptr;
  *end++ = ' ';
  size_ = static_cast<size_t>(end - chars_.data());
}

size_t CountText::carry() {
  // Digits run from index 1 to the one before the closing blank.
  size_t last = size_ - 2;
  size_t digit = last;
  while (digit >= 1 && chars_[digit] == '9') --digit;
  if (value_ >= 0 && digit >= 1) {
    ++chars_[digit];
    std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(digit) + 1,
              chars_.begin() + static_cast<std::ptrdiff_t>(last) + 1, '0');
    ++value_;
    return digit;
  }
  // A new digit, or a negative count: the text is built again.
  const CountText before = *this;
  set(value_ + 1);
  std::string_view now = text();
  std::string_view old = before.text();
  return static_cast<size_t>(
      std::mismatch(now.begin(), now.end(), old.begin(), old.end()).first -
      now.begin());
}

}  // namespace lf
