#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lf {

/// The printed form of a count (that of `formatNumber`: sign place, digits,
/// one blank), held without allocation, that steps to the next count and
/// tells which characters that changed.
class CountText {
 public:
  /// The text of `count`.
  void set(int64_t count);
  /// Steps to `value() + 1`. Returns the index of the first character that
  /// differs from the text before; the characters before it are unchanged.
  size_t increment() {
    // Nine times in ten only the last digit moves.
    char& last = chars_[size_ - 2];
    if (value_ >= 0 && last >= '0' && last < '9') {
      ++last;
      ++value_;
      return size_ - 2;
    }
    return carry();
  }

  int64_t value() const { return value_; }
  std::string_view text() const { return {chars_.data(), size_}; }

 private:
  /// `increment` where a digit carries or the count is negative.
  size_t carry();

  std::array<char, 24> chars_{};
  size_t size_ = 0;
  int64_t value_ = 0;
};

}  // namespace lf
