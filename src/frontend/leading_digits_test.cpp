/*
 * Runs leadingDigits over a table of texts and bounds, checking both the value and the number of
 * characters taken. The count matters on its own: "007" and "7." have the same value but take
 * three digits and one.
 */
#include "frontend/leading_digits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace lf {
namespace {

struct DigitsCase {
  std::string text;
  int most;
  int value;
  size_t count;
};

class LeadingDigitsCases : public testing::TestWithParam<DigitsCase> {};

TEST_P(LeadingDigitsCases, TakesDigitsWhileTheValueStaysInRange) {
  const DigitsCase& c = GetParam();
  const LeadingDigits digits = leadingDigits(c.text, c.most);
  EXPECT_EQ(digits.value, c.value) << c.text;
  EXPECT_EQ(digits.count, c.count) << c.text;
}

constexpr int kIntMax = std::numeric_limits<int>::max();

// With the bound 255, "256" stops at 25 because 25 is more than (255 - 6) / 10 = 24, while the
// last 5 of "255" passes since 25 is not more than 25.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingDigitsCases,
    testing::Values(
        DigitsCase{"", kIntMax, 0, 0}, DigitsCase{"60", kIntMax, 60, 2},
        DigitsCase{"2A", kIntMax, 2, 1}, DigitsCase{"7.", kIntMax, 7, 1},
        DigitsCase{" 5", kIntMax, 0, 0}, DigitsCase{"-5", kIntMax, 0, 0},
        DigitsCase{"007", kIntMax, 7, 3},
        // The digit that would pass the bound is left.
        DigitsCase{"255", 255, 255, 3}, DigitsCase{"256", 255, 25, 2},
        DigitsCase{"2147483647", kIntMax, kIntMax, 10},
        DigitsCase{"2147483648", kIntMax, 214748364, 9},
        DigitsCase{"99999999999", kIntMax, 999999999, 9}));

}  // namespace
}  // namespace lf
