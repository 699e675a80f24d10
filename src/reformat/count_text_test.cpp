/*
 * Holds CountText to the output of formatNumber, both for a count set outright and for one reached
 * by increment.
 */
#include "reformat/count_text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"

namespace lf {
namespace {

TEST(CountTextTest, TextIsThePrintedForm) {
  // The last count has 19 digits, the most an int64_t can have.
  for (int64_t count :
       {int64_t{0}, int64_t{7}, int64_t{120}, int64_t{-5}, int64_t{16777217},
        int64_t{-9'223'372'036'854'775'807}}) {
    CountText text;
    text.set(count);
    EXPECT_EQ(text.text(), formatNumber(count));
    EXPECT_EQ(text.value(), count);
  }
}

TEST(CountTextTest, IncrementGivesTheNextTextAndItsFirstChange) {
  struct Case {
    int64_t from;
    size_t firstChange;
  };
  // 1299 becomes 1300, so the change starts at index 2, past the sign place and the 1; -1 becomes
  // 0, where the sign place itself turns blank, hence 0.
  for (Case c : {Case{0, 1}, Case{8, 1}, Case{9, 1}, Case{19, 1}, Case{1234, 4},
                 Case{1299, 2}, Case{999, 1}, Case{-1, 0}, Case{-10, 1},
                 Case{-2, 1}, Case{99'999'999'999, 1}}) {
    SCOPED_TRACE(c.from);
    CountText text;
    text.set(c.from);
    EXPECT_EQ(text.increment(), c.firstChange);
    EXPECT_EQ(text.text(), formatNumber(c.from + 1));
    EXPECT_EQ(text.value(), c.from + 1);
  }
}

}  // namespace
}  // namespace lf
