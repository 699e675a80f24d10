/*
 * Checks the scales and offsets of fitPicture, for square pixels and for the nearest shape to 4:3.
 * The table gives the scales, from which the offsets are worked out; an exact fit then checks the
 * offsets against the border width.
 */
#include "host/picture_layout.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

constexpr int kW = PictureLayout::kWidth;   // 736
constexpr int kH = PictureLayout::kHeight;  // 416

struct FitCase {
  const char* name;
  int width;
  int height;
  bool squarePixels;
  int scaleX;
  int scaleY;
};

// At 1920 by 1080 both scales can reach 2. 1 by 1 and 2 by 2 have the same shape, about 1.33 times
// too wide, and 1 by 2 is about 1.51 times too narrow, so the tie goes to the larger 2 by 2.
const FitCase kFits[] = {
    {"exact picture", kW, kH, false, 1, 1},
    {"smaller than the picture", 300, 200, false, 1, 1},
    {"square: the smaller of the two fits", 3 * kW, 2 * kH, true, 2, 2},
    {"square at 1080p", 1920, 1080, true, 2, 2},
    {"4:3 at 1080p: whole scales allow no nearer shape", 1920, 1080, false, 2,
     2},
    {"4:3 tall enough for 2 by 3", 1600, 1260, false, 2, 3},
    {"4:3 at 4K: 3 by 4", 3840, 2160, false, 3, 4},
    {"square at 4K", 3840, 2160, true, 5, 5},
    {"4:3 never takes the wrong way round", 3 * kW, kH + 10, false, 1, 1},
};

class FitPictureTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPictureTest, PicksWholeScalesAndCentresTheTextArea) {
  const FitCase& c = GetParam();
  PictureLayout layout = fitPicture(c.width, c.height, c.squarePixels);
  EXPECT_EQ(layout.scaleX, c.scaleX);
  EXPECT_EQ(layout.scaleY, c.scaleY);
  EXPECT_EQ(layout.left, (c.width - PictureLayout::kTextWidth * c.scaleX) / 2);
  EXPECT_EQ(layout.top, (c.height - PictureLayout::kTextHeight * c.scaleY) / 2);
}

INSTANTIATE_TEST_SUITE_P(Table, FitPictureTest, testing::ValuesIn(kFits));

// For the width, (1472 - 1440) / 2 is 16, twice the border of 8; for the height, (1248 - 1200) / 2
// is 24, three times it.
TEST(FitPictureTest, TheBorderKeepsItsScaledWidthInAnExactFit) {
  PictureLayout layout = fitPicture(2 * kW, 3 * kH, false);
  EXPECT_EQ(layout.scaleX, 2);
  EXPECT_EQ(layout.scaleY, 3);
  EXPECT_EQ(layout.left, 2 * PictureLayout::kBorder);
  EXPECT_EQ(layout.top, 3 * PictureLayout::kBorder);
}

}  // namespace
}  // namespace lf
