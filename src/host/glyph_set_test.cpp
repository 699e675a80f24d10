/*
 * Checks how GlyphSet fills the ninth column, with a made-up font whose rows show both whether the
 * eighth column was copied and whether the other columns survived.
 */
#include "host/glyph_set.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

constexpr uint16_t kNinth = 1u << 8;

// Every glyph of an 8-pixel font with its eighth column set in every row,
// the first column in row 0 only.
std::array<GlyphSet::Glyph, 256> eighthColumnFont(uint16_t extra = 0) {
  std::array<GlyphSet::Glyph, 256> glyphs{};
  for (auto& glyph : glyphs) {
    glyph.fill(static_cast<uint16_t>((1u << 7) | extra));
    glyph[0] |= 1u;
  }
  return glyphs;
}

TEST(GlyphSetTest, EightPixelFontRepeatsTheEighthColumnForLineCodesOnly) {
  GlyphSet glyphs(8, eighthColumnFont());
  for (int code = 0; code < 256; ++code) {
    const bool line = code >= 192 && code <= 223;
    for (int y = 0; y < GlyphSet::kCellHeight; ++y) {
      const uint16_t row = glyphs.row(static_cast<uint8_t>(code), y);
      ASSERT_EQ((row & kNinth) != 0, line) << "code " << code << " row " << y;
      // Row 0 also has its first column set: 0x80 | 1 = 0x81.
      ASSERT_EQ(row & 0xff, y == 0 ? 0x81 : 0x80);
    }
  }
}

TEST(GlyphSetTest, EightPixelFontKeepsNoNinthColumnOfItsOwn) {
  GlyphSet glyphs(8, eighthColumnFont(kNinth));
  EXPECT_EQ(glyphs.row(65, 3) & kNinth, 0);
  // 191 and 224 lie just outside the line codes 192 to 223.
  EXPECT_EQ(glyphs.row(191, 3) & kNinth, 0);
  EXPECT_EQ(glyphs.row(224, 3) & kNinth, 0);
}

TEST(GlyphSetTest, NinePixelFontIsTakenAsItIs) {
  auto font = eighthColumnFont();
  font[65][5] |= kNinth;
  GlyphSet glyphs(9, font);
  EXPECT_EQ(glyphs.row(65, 5), 0x180);
  // 196 is a line code with its eighth column set, yet a 9-pixel font gets no copy: 0x80, not
  // 0x180.
  EXPECT_EQ(glyphs.row(196, 5), 0x80);
}

}  // namespace
}  // namespace lf
