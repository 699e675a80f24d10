/*
 * Checks the code page 437 mappings by sample glyphs, then by rules over all 256 codes, and last
 * the way back from typed characters.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace lf {
namespace {

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    uint8_t code;
    char32_t unicode;
    char ascii;
  };
  const Case cases[] = {
      {0, U' ', ' '},   {1, U'☺', '*'},   {22, U'▬', '_'},  {31, U'▼', 'v'},
      {32, U' ', ' '},  {65, U'A', 'A'},  {126, U'~', '~'}, {127, U'⌂', '^'},
      {128, U'Ç', 'C'}, {154, U'Ü', 'U'}, {176, U'░', '#'}, {186, U'║', '|'},
      {196, U'─', '-'}, {205, U'═', '='}, {219, U'█', '#'}, {225, U'ß', 'B'},
      {254, U'■', '#'}, {255, U' ', ' '},
  };
  for (const Case& c : cases) {
    // The cast makes a failure show the code as a number rather than as a character.
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(cp437ToUnicode(c.code), c.unicode);
    EXPECT_EQ(cp437ToAscii(c.code), c.ascii);
  }
}

TEST(Cp437Test, EveryCodeHasItsOwnGlyphExceptTheBlanks) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    char32_t ch = cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_GE(ch, U' ');
    bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(ch == U' ', blank);
    if (!blank) {
      // `insert` reports false for a glyph seen before, so two codes sharing one fail here.
      EXPECT_TRUE(seen.insert(ch).second);
    }
    char ascii = cp437ToAscii(static_cast<uint8_t>(code));
    EXPECT_GE(ascii, 32);
    EXPECT_LE(ascii, 126);
  }
}

TEST(Cp437Test, TypedCharactersFindTheirCode) {
  // Code 255 is left out because its blank would come back as 32, and 127 because its glyph gives
  // no code.
  for (int code = 32; code < 255; ++code) {
    if (code == 127) continue;
    SCOPED_TRACE(code);
    EXPECT_EQ(cp437FromTyped(cp437ToUnicode(static_cast<uint8_t>(code))), code);
  }
}

TEST(Cp437Test, TypedCharactersWithoutACodeOrThatWouldBeControls) {
  // ☺, ▬ and ⌂ do have glyphs, but at codes 1, 22 and 127, which would act as controls. U+0080 is
  // a character here, not code 128, which shows Ç.
  for (char32_t ch : {U'\0', U'\x1b', U'\x7f', U'☺', U'▬', U'⌂', U'€', U'\xa0',
                      U'\x80', U'ł', U'😀'}) {
    SCOPED_TRACE(static_cast<uint32_t>(ch));
    EXPECT_EQ(cp437FromTyped(ch), std::nullopt);
  }
}

}  // namespace
}  // namespace lf
