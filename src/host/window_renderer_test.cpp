#include "host/window_renderer.h"

#include <gtest/gtest.h>

#include "support/fake_console.h"

namespace lf {
namespace {

constexpr uint8_t kCorners = 1;  // top-left and bottom-right (ninth column)
constexpr uint8_t kFull = 219;   // every pixel
constexpr uint32_t kPoison = 0x123456;
// The picture at scale 1 in a border of 8 pixels.
constexpr int kW = PictureLayout::kTextWidth + 16;
constexpr int kH = PictureLayout::kTextHeight + 16;

std::vector<PixelRect> one(int x, int y, int width, int height) {
  return {PixelRect{x, y, width, height}};
}

std::array<GlyphSet::Glyph, 256> testGlyphs() {
  // Bit 0 is the left pixel of a row and bit 8 the ninth: 0x001 in row 0 lights the top left,
  // 0x100 in row 15 the bottom right. Glyphs not set here are blank and show only their
  // background.
  std::array<GlyphSet::Glyph, 256> glyphs{};
  glyphs[kCorners][0] = 0x001;
  glyphs[kCorners][15] = 0x100;
  glyphs[kFull].fill(0x1ff);
  return glyphs;
}

class WindowRendererTest : public testing::Test {
 protected:
  WindowRendererTest() { screen.setScreenWidth(40); }

  /// An output of `width` by `height` with the picture fitted to it.
  void target(int width, int height, bool squarePixels = true) {
    // Assigning can move the vector's storage, so the renderer must be given the new pointer
    // afterwards, as happens below.
    pixels.assign(static_cast<size_t>(width * height), kPoison);
    layout = fitPicture(width, height, squarePixels);
    renderer.setTarget({pixels.data(), width, height, width}, layout);
    // The parameter hides the member of the same name, which at() needs to find a row.
    this->width = width;
  }
  uint32_t at(int x, int y) const {
    // There is no bounds check on x: one past the width reads the next row.
    return pixels[static_cast<size_t>(y * width + x)];
  }
  /// Writes `code` at row, column in the colours.
  void put(int row, int column, uint8_t code, int foreground, int background,
           int border = 0) {
    // The border is set on every call, so a put() that changes it makes the next draw repaint
    // everything. Rows and columns count from 1.
    screen.setColours(foreground, background, border);
    screen.moveTo(row, column);
    screen.printText(std::string(1, static_cast<char>(code)));
  }
  /// The colours of a block of `w` by `h` output pixels from x, y.
  std::vector<uint32_t> block(int x, int y, int w, int h) const {
    std::vector<uint32_t> colours;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) colours.push_back(at(i, j));
    }
    return colours;
  }
  static std::vector<uint32_t> all(int count, int colour) {
    return std::vector<uint32_t>(static_cast<size_t>(count),
                                 kVgaColours[static_cast<size_t>(colour)]);
  }

  // Members are built in the order declared, so the displays and glyphs must stay above the screen
  // and the renderer that take their addresses.
  FakeDisplay display;
  FakeTones tones;
  Screen screen{&display, &tones};
  GlyphSet glyphs{9, testGlyphs()};
  WindowRenderer renderer{&glyphs, kVgaColours};
  std::vector<uint32_t> pixels;
  PictureLayout layout;
  int width = 0;
};

TEST_F(WindowRendererTest, ACellShowsItsGlyphInItsColoursAtDoubleWidth) {
  target(kW, kH);
  put(2, 3, kCorners, 14, 1, 4);
  renderer.draw(screen, true);
  // Row 2, column 3 of 18x16 cells, inside the 8-pixel border.
  const int x = 8 + 2 * 18;
  const int y = 8 + 16;
  EXPECT_EQ(block(x, y, 2, 1), all(2, 14));       // top-left, doubled
  EXPECT_EQ(block(x + 2, y, 16, 1), all(16, 1));  // the rest of row 0
  EXPECT_EQ(block(x, y + 1, 18, 14), all(18 * 14, 1));
  EXPECT_EQ(block(x + 16, y + 15, 2, 1), all(2, 14));  // the ninth column
  EXPECT_EQ(block(x, y + 15, 16, 1), all(16, 1));
  // The neighbours are blanks in the colours of the cleared screen.
  EXPECT_EQ(at(x - 1, y), kVgaColours[0]);
  EXPECT_EQ(at(x + 18, y + 15), kVgaColours[0]);
}

TEST_F(WindowRendererTest, EightyColumnCellsAreNinePixelsWide) {
  screen.setScreenWidth(80);
  target(kW, kH);
  put(1, 80, kFull, 15, 0);
  renderer.draw(screen, true);
  const int x = 8 + 79 * 9;
  EXPECT_EQ(block(x, 8, 9, 16), all(9 * 16, 15));
  EXPECT_EQ(at(x - 1, 8), kVgaColours[0]);
  EXPECT_EQ(at(x + 9, 8), kVgaColours[0]);  // the border
}

TEST_F(WindowRendererTest, TheBorderFillsOverscanAndLetterbox) {
  target(1000, 700);
  screen.setColours(14, 1, 1);
  screen.clearScreen();
  std::vector<PixelRect> painted = renderer.draw(screen, true);
  EXPECT_EQ(painted, one(0, 0, 1000, 700));
  // Border and cleared cells share colour 1, so one check covers the whole output, and any pixel
  // left unpainted fails it.
  for (uint32_t pixel : pixels) ASSERT_EQ(pixel, kVgaColours[1]);

  // Only the border changes on the screen, since the cells keep the background they were cleared
  // with. The fill covers them, so they must be painted back over it.
  screen.setColours(14, 0, 4);
  painted = renderer.draw(screen, true);
  EXPECT_EQ(painted, one(0, 0, 1000, 700));
  EXPECT_EQ(at(0, 0), kVgaColours[4]);
  EXPECT_EQ(at(999, 699), kVgaColours[4]);
  EXPECT_EQ(at(layout.left - 1, layout.top), kVgaColours[4]);
  EXPECT_EQ(at(layout.left, layout.top), kVgaColours[1]);
  EXPECT_EQ(at(layout.left + 719, layout.top + 399), kVgaColours[1]);
  EXPECT_EQ(at(layout.left + 720, layout.top + 399), kVgaColours[4]);
  EXPECT_EQ(at(layout.left + 719, layout.top + 400), kVgaColours[4]);
}

TEST_F(WindowRendererTest, ScalesEveryPixelByWholeNumbers) {
  target(2 * 720 + 16, 2 * 400 + 16);
  ASSERT_EQ(layout.across, 4);
  ASSERT_EQ(layout.rowsPerLine, 2);
  put(1, 1, kCorners, 15, 1, 2);
  renderer.draw(screen, true);
  EXPECT_EQ(layout.left, 8);
  EXPECT_EQ(layout.top, 8);
  // A glyph pixel of the 40-column mode is 2 by 1 picture pixels.
  EXPECT_EQ(block(8, 8, 4, 2), all(8, 15));
  EXPECT_EQ(at(12, 8), kVgaColours[1]);
  EXPECT_EQ(at(8, 10), kVgaColours[1]);
  EXPECT_EQ(block(8 + 32, 8 + 30, 4, 2), all(8, 15));
  EXPECT_EQ(at(8 + 31, 8 + 31), kVgaColours[1]);
  EXPECT_EQ(block(0, 0, 8, 8), all(64, 2));
}

// At 720x540 each of the 400 lines is one row, and 140 of the gaps between
// them get a row that mixes the lines on either side.
TEST_F(WindowRendererTest, FourThreeBlendsTheRowsBetweenSomeLines) {
  target(720, 540, false);
  ASSERT_EQ(layout.blendedRows, 140);
  // The last line of row 2 is followed by a blended row.
  ASSERT_TRUE(layout.blendsAfter(2 * 16 - 1));
  const int blended = layout.lineTop(2 * 16) - 1;
  put(2, 1, kFull, 15, 1);
  put(3, 1, ' ', 7, 4);
  renderer.draw(screen, true);
  const uint32_t white = kVgaColours[15];
  const uint32_t red = kVgaColours[4];
  EXPECT_EQ(block(0, blended - 1, 18, 1), all(18, 15));
  EXPECT_EQ(at(0, blended),
            ((white & red) + (((white ^ red) & 0xfefefe) >> 1)));
  EXPECT_EQ(block(0, blended + 1, 18, 1), all(18, 4));
  EXPECT_EQ(at(18, blended), kVgaColours[0]);

  // A change of the cell below repaints the row it shares with the cell
  // above.
  put(3, 1, ' ', 7, 2);
  std::vector<PixelRect> painted = renderer.draw(screen, true);
  EXPECT_EQ(painted, one(0, blended, 18, layout.lineTop(3 * 16) - blended));
  const uint32_t green = kVgaColours[2];
  EXPECT_EQ(at(0, blended),
            ((white & green) + (((white ^ green) & 0xfefefe) >> 1)));
  EXPECT_EQ(at(0, blended + 1), green);
}

TEST_F(WindowRendererTest, AFramePaintsOnlyTheCellsThatChanged) {
  target(kW, kH);
  renderer.draw(screen, true);
  EXPECT_TRUE(renderer.draw(screen, true).empty());

  std::fill(pixels.begin(), pixels.end(), kPoison);
  put(3, 5, kFull, 14, 1);
  put(3, 9, kFull, 14, 1);
  std::vector<PixelRect> painted = renderer.draw(screen, true);
  const PixelRect span{8 + 4 * 18, 8 + 2 * 16, 5 * 18, 16};
  EXPECT_EQ(painted, std::vector<PixelRect>(1, span));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool inCell5 =
          y >= span.y && y < span.y + 16 && x >= span.x && x < span.x + 18;
      const bool inCell9 =
          y >= span.y && y < span.y + 16 && x >= span.x + 72 && x < span.x + 90;
      ASSERT_EQ(at(x, y) != kPoison, inCell5 || inCell9) << x << "," << y;
    }
  }
}

TEST_F(WindowRendererTest, BlinkingCharactersShowOnlyInTheOnPhase) {
  target(kW, kH);
  put(1, 1, kFull, 16 + 14, 1);
  put(1, 2, kFull, 14, 1);
  renderer.draw(screen, true);
  EXPECT_EQ(at(8, 8), kVgaColours[14]);

  std::vector<PixelRect> painted = renderer.draw(screen, false);
  EXPECT_EQ(painted, one(8, 8, 18, 16));
  EXPECT_EQ(at(8, 8), kVgaColours[1]);
  EXPECT_EQ(at(8 + 18, 8), kVgaColours[14]);

  renderer.draw(screen, true);
  EXPECT_EQ(at(8, 8), kVgaColours[14]);
}

TEST_F(WindowRendererTest, AnOutputSmallerThanThePictureIsClipped) {
  target(300, 200);
  // This cell lies outside the small output, so painting it must write nothing beyond the vector.
  put(25, 40, kFull, 14, 1, 3);
  EXPECT_EQ(renderer.draw(screen, true), one(0, 0, 300, 200));
  EXPECT_EQ(pixels.size(), 300u * 200u);
  EXPECT_EQ(at(0, 0), kVgaColours[0]);  // a blank cell of the text area
  // The border stays 3, so this frame takes the path that compares cells. The changed cell is
  // clipped away and no rectangle is reported.
  put(1, 1, kFull, 14, 1, 3);
  EXPECT_TRUE(renderer.draw(screen, true).empty());  // off the output
}

}  // namespace
}  // namespace lf
