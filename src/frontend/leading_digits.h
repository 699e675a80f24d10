#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

namespace lf {

/// The decimal digits at the start of a text, and their value.
struct LeadingDigits {
  int value = 0;
  size_t count = 0;
};

/// Takes the digits "0" to "9" at the start of `text`, one after another,
/// for as long as their value stays at most `most` (not negative). No sign
/// and no blank is taken: a text that starts otherwise has no digits, value 0.
LeadingDigits leadingDigits(std::string_view text,
                            int most = std::numeric_limits<int>::max());

}  // namespace lf
