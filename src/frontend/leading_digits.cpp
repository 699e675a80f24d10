#include "frontend/leading_digits.h"

namespace lf {

LeadingDigits leadingDigits(std::string_view text, int most) {
  LeadingDigits digits;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    // value * 10 + digit > most, without overflowing on the way.
    if (digits.value > (most - digit) / 10) break;
    digits.value = digits.value * 10 + digit;
    ++digits.count;
  }
  return digits;
}

}  // namespace lf
