/*
 * Checks the arithmetic that places the picture in an output and picks a window's opening size. A
 * sweep over many outputs holds `fitPicture` to its general rules, and tables pin exact results
 * for chosen sizes. The opening sizes are then fed back through `fitPicture`, so the two functions
 * must agree on the border.
 */
#include "host/picture_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lf {
namespace {

// How far the picture's shape is from 4:3, as a fraction.
double fromFourThree(const PictureLayout& layout) {
  return std::abs(
      static_cast<double>(layout.width()) / layout.height() / (4.0 / 3.0) - 1);
}

TEST(FitPictureTest, KeepsFourThreeWithinTwoPercentAtEverySizeAndCutsNothing) {
  // The sweep starts at 720x540, the smallest picture in 4:3, since anything smaller would be cut.
  // The steps of 7 and 11 share no factor with 360 and 270, so the leftover space varies.
  for (int width = 720; width <= 3840; width += 7) {
    for (int height = 540; height <= 2400; height += 11) {
      const PictureLayout layout = fitPicture(width, height, false);
      ASSERT_LE(fromFourThree(layout), 0.02) << width << "x" << height;
      ASSERT_GE(layout.left, 0) << width << "x" << height;
      ASSERT_GE(layout.top, 0) << width << "x" << height;
      ASSERT_LE(layout.left + layout.width(), width) << width << "x" << height;
      ASSERT_LE(layout.top + layout.height(), height) << width << "x" << height;
      // Centred, and no wider a step would fit.
      ASSERT_LE(width - layout.width() - 2 * layout.left, 1);
      // Halving whole pixels can leave one over: a height of 541 around 540 rows gives a top of 0
      // and one spare row below.
      ASSERT_LE(height - layout.height() - 2 * layout.top, 1);
      // The 0.98 is the 49/50 in `fourThreeAcross`. At 1100x790 a third step fits across (1080),
      // but needs 793.8 rows, so `across` stays 2.
      ASSERT_TRUE(360 * (layout.across + 1) > width ||
                  270 * (layout.across + 1) * 0.98 > height)
          << width << "x" << height;
    }
  }
}

struct FitCase {
  const char* name;
  int width;
  int height;
  bool squarePixels;
  int across;
  int rowsPerLine;
  int blendedRows;
};

// At 1080x800, three steps ask for 810 rows and 800 is within 2%, so each line gets 2 rows and
// none is blended. At 300x200 the scale is held at 1, which makes left -210 and top -100.
const FitCase kFits[] = {
    {"smallest 4:3", 720, 540, false, 2, 1, 140},
    {"4:3 wider than tall", 1920, 1080, false, 4, 2, 280},
    {"4:3 a little short of its height", 1080, 800, false, 3, 2, 0},
    {"4:3 too short for the next step", 1100, 790, false, 2, 1, 140},
    {"4:3 at 4K", 3840, 2160, false, 8, 5, 160},
    {"square: the smaller scale", 3 * 720, 2 * 400, true, 4, 2, 0},
    {"square at 1080p", 1920, 1080, true, 4, 2, 0},
    {"square smaller than the picture", 300, 200, true, 2, 1, 0},
};

class FitPictureTableTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPictureTableTest, PicksTheScales) {
  const FitCase& c = GetParam();
  PictureLayout layout = fitPicture(c.width, c.height, c.squarePixels);
  EXPECT_EQ(layout.across, c.across);
  EXPECT_EQ(layout.rowsPerLine, c.rowsPerLine);
  EXPECT_EQ(layout.blendedRows, c.blendedRows);
  EXPECT_EQ(layout.left, (c.width - layout.width()) / 2);
  EXPECT_EQ(layout.top, (c.height - layout.height()) / 2);
}

INSTANTIATE_TEST_SUITE_P(Table, FitPictureTableTest, testing::ValuesIn(kFits));

TEST(PictureLayoutTest, EveryLineHasItsWholeRowsAndAtMostOneBlendedRow) {
  const PictureLayout layout = fitPicture(720, 540, false);
  int blended = 0;
  for (int line = 0; line < PictureLayout::kTextHeight; ++line) {
    const int rows = layout.lineTop(line + 1) - layout.lineTop(line);
    ASSERT_EQ(rows, layout.rowsPerLine + (layout.blendsAfter(line) ? 1 : 0));
    blended += layout.blendsAfter(line) ? 1 : 0;
  }
  EXPECT_EQ(blended, 140);
  EXPECT_EQ(layout.lineTop(PictureLayout::kTextHeight), 540);
  // Spread evenly: never two blended rows in a row at this height.
  for (int line = 0; line + 1 < PictureLayout::kTextHeight; ++line) {
    // Two lines advance the blend count by 280/399, less than one, so it cannot rise twice
    // running.
    ASSERT_FALSE(layout.blendsAfter(line) && layout.blendsAfter(line + 1));
  }
}

struct OpeningCase {
  const char* name;
  int usableWidth;
  int usableHeight;
  bool squarePixels;
  PictureSize size;
};

// The border's 16 pixels come off the nine tenths first: 1600x1200 leaves 1424x1064, where three
// steps (1080x810) fit and a fourth needs 1440. Adding the border back gives 1096x826.
const OpeningCase kOpenings[] = {
    {"1600x1200: 1440x1080 holds 1096x826", 1600, 1200, false, {1096, 826}},
    {"1080p: the height decides", 1920, 1050, false, {1096, 826}},
    {"4K", 3840, 2100, false, {2176, 1636}},
    {"too small a display: the smallest", 700, 500, false, {736, 556}},
    {"square at 1080p", 1920, 1050, true, {1456, 816}},
};

class OpeningSizeTest : public testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningSizeTest, TheLargestPictureInNineTenthsWithItsBorder) {
  const OpeningCase& c = GetParam();
  const PictureSize size =
      openingSize(c.usableWidth, c.usableHeight, c.squarePixels);
  EXPECT_EQ(size, c.size);
  if (!c.squarePixels) {
    // The equal border on all sides shifts the shape slightly: 736x556 is about 0.7% off 4:3.
    EXPECT_NEAR(static_cast<double>(size.width) / size.height, 4.0 / 3.0,
                4.0 / 3.0 * 0.02);
    const PictureLayout layout = fitPicture(size.width, size.height, false);
    EXPECT_EQ(layout.left, PictureLayout::kBorder);
    EXPECT_EQ(layout.top, PictureLayout::kBorder);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OpeningSizeTest, testing::ValuesIn(kOpenings));

}  // namespace
}  // namespace lf
