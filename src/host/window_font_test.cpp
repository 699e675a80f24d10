#include "host/window_font.h"

#include <gtest/gtest.h>

#include <fstream>

#include "host/sdl_video.h"
#include "support/test_support.h"

namespace lf {
namespace {

// The font library, loaded once for every test here.
const SdlVideo& sdl() {
  static const std::unique_ptr<SdlVideo> video = [] {
    std::string why;
    std::unique_ptr<SdlVideo> loaded = SdlVideo::load(&why);
    if (!loaded) ADD_FAILURE() << why;
    return loaded;
  }();
  return *video;
}

GlyphSet load(const char* path) {
  std::string why;
  std::optional<GlyphSet> glyphs = loadVgaFont(sdl(), path, &why);
  EXPECT_TRUE(glyphs) << why;
  return glyphs ? *glyphs : GlyphSet(9, {});
}

TEST(WindowFontTest, ReadsTheRomBitmaps) {
  GlyphSet vga9 = load(kVgaFontPaths[0]);
  // The field cursor (code 22): a bar over the lower half of the cell.
  for (int y = 0; y < GlyphSet::kCellHeight; ++y) {
    EXPECT_EQ(vga9.row(22, y), y >= 8 && y <= 11 ? 0x7f : 0) << "row " << y;
  }
  // The double rule (code 205) runs across all nine columns.
  EXPECT_EQ(vga9.row(205, 5), 0x1ff);
  EXPECT_EQ(vga9.row(205, 6), 0);
  EXPECT_EQ(vga9.row(205, 7), 0x1ff);
  // 'A' in the ROM's shape, nothing in the ninth column.
  EXPECT_EQ(vga9.row('A', 2), 0x008);
  EXPECT_EQ(vga9.row('A', 7), 0x07f);
  EXPECT_EQ(vga9.row(' ', 7), 0);
}

// The 9-pixel font already holds the VGA's ninth column, so the cell is
// its glyph as it is; the 8-pixel font gets the column from the glyph set.
TEST(WindowFontTest, BothFontsGiveTheSameNinthColumn) {
  GlyphSet vga9 = load(kVgaFontPaths[0]);
  GlyphSet vga8 = load(kVgaFontPaths[1]);
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < GlyphSet::kCellHeight; ++y) {
      const auto c = static_cast<uint8_t>(code);
      ASSERT_EQ(vga9.row(c, y) >> 8, vga8.row(c, y) >> 8)
          << "code " << code << " row " << y;
    }
  }
}

TEST(WindowFontTest, AMissingFileIsAClearError) {
  test::TempDir folder;
  std::string why;
  EXPECT_FALSE(loadVgaFont(sdl(), folder.path() / "none.ttf", &why));
  EXPECT_NE(why.find("none.ttf"), std::string::npos) << why;
  EXPECT_NE(why.find("fonts-pc"), std::string::npos) << why;
}

TEST(WindowFontTest, AFileThatIsNoVgaFontIsAClearError) {
  test::TempDir folder;
  std::string why;
  const auto path = folder.path() / "text.ttf";
  std::ofstream(path) << "not a font";
  EXPECT_FALSE(loadVgaFont(sdl(), path, &why));
  EXPECT_NE(why.find("text.ttf"), std::string::npos) << why;
}

}  // namespace
}  // namespace lf
