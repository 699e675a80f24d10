#include "console/unicode_properties.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <unicode/uchar.h>
#include <wchar.h>

#include <functional>
#include <string>
#include <vector>

namespace lf {
namespace {

// The generated table holds what ICU says of every code point.
TEST(UnicodePropertiesTest, EveryCodePointAsIcu) {
  size_t differing = 0;
  for (char32_t code = 0; code <= kLastCodePoint; ++code) {
    const UChar32 c = static_cast<UChar32>(code);
    const CharProperties ours = charProperties(code);
    const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    const int8_t category = u_charType(c);
    const bool same =
        static_cast<int>(ours.lineBreak()) ==
            u_getIntPropertyValue(c, UCHAR_LINE_BREAK) &&
        ours.wide() == (width == U_EA_WIDE || width == U_EA_FULLWIDTH) &&
        ours.marksPlaces() ==
            (ours.wide() ||
             u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_ZWSPACE) &&
        ours.eastAsianFullWideOrHalf() ==
            (width == U_EA_WIDE || width == U_EA_FULLWIDTH ||
             width == U_EA_HALFWIDTH) &&
        ours.mark() == (category == U_NON_SPACING_MARK ||
                        category == U_COMBINING_SPACING_MARK) &&
        ours.whiteSpace() == (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0) &&
        ours.graphemeExtend() ==
            (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) != 0) &&
        ours.unassignedPictographic() ==
            (u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC) != 0 &&
             category == U_UNASSIGNED);
    if (!same && ++differing <= 10) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<uint32_t>(code) << ": 0x"
                    << ours.bits();
    }
  }
  EXPECT_EQ(differing, 0u);
}

// A few code points whose properties the text rules lean on, so that a
// table shifted as a whole cannot pass for ICU's.
TEST(UnicodePropertiesTest, KnownCharacters) {
  EXPECT_EQ(charProperties(U'a').lineBreak(), LineBreakClass::AL);
  EXPECT_EQ(charProperties(U'中').lineBreak(), LineBreakClass::ID);
  EXPECT_TRUE(charProperties(U'中').wide());
  EXPECT_EQ(charProperties(U'ッ').lineBreak(), LineBreakClass::CJ);
  EXPECT_EQ(charProperties(U'。').lineBreak(), LineBreakClass::CL);
  EXPECT_EQ(charProperties(0x0301).lineBreak(), LineBreakClass::CM);
  EXPECT_TRUE(charProperties(0x3000).whiteSpace());
  EXPECT_FALSE(charProperties(U'ｱ').wide());
  EXPECT_TRUE(charProperties(U'ｱ').eastAsianFullWideOrHalf());
  EXPECT_EQ(charProperties(kLastCodePoint).lineBreak(), LineBreakClass::XX);
}

TEST(UnicodePropertiesTest, KnownColumns) {
  struct Case {
    char32_t code;
    unsigned columns;
  };
  const Case cases[] = {
      {U'a', 1},    {U'é', 1},    {0x0301, 0},  // combining acute accent
      {0x20DD, 0},                              // enclosing circle
      {0x0903, 1},                              // a spacing mark (Mc)
      {U'中', 2},   {U'Ａ', 2},   {U'ｱ', 1},
      {0x3000, 2},  {0x1F600, 2},               // an emoji
      {0x200B, 0},                              // zero width space
      {0x200C, 0},  {0x200D, 0},                // the joiners
      {0x2060, 0},                              // word joiner
      {0xFEFF, 0},                              // zero width no-break space
      {0xFE0F, 0},  {0xE0100, 0},               // variation selectors
      {0x200E, 0},  {0x202E, 0},                // bidirectional controls
      {0x034F, 0},                              // combining grapheme joiner
      {0x180E, 0},                              // Mongolian vowel separator
      {0xE0041, 0},                             // a tag
      {0x1160, 0},  {0x11A8, 0},  {0x11FF, 0},  // medial and final jamo
      {0xD7B0, 0},  {0xD7FB, 0},                // and their extensions
      {0x1100, 2},  {0x115F, 2},                // leading jamo, the filler
      {0xA960, 2},                              // extended leading jamo
      {0x3164, 0},  {0xFFA0, 0},                // Hangul fillers
      {0x00AD, 1},                              // soft hyphen
      {0x0600, 1},                              // Arabic number sign
      {0x0009, 1},  {0x0085, 1},                // controls
      {0x20000, 2}, {0x3FFFD, 2},               // the ideograph planes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "U+" << +c.code);
    EXPECT_EQ(charProperties(c.code).columns(), c.columns);
  }
}

// Where the rules count otherwise than glibc's wcwidth on the build's
// host, and why: each listed difference must still be one, and every code
// point that differs must be listed.
struct WidthDifference {
  const char* reason;
  std::function<bool(UChar32)> covers;
};

bool inRange(UChar32 code, UChar32 first, UChar32 last) {
  return code >= first && code <= last;
}

const WidthDifference kWidthDifferences[] = {
    {"controls, surrogates and the line and paragraph separators have no "
     "width to glibc (NUL none at all); the rules count them one column, "
     "as the PC counts every byte",
     [](UChar32 code) {
       const int8_t category = u_charType(code);
       return category == U_CONTROL_CHAR || category == U_SURROGATE ||
              category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
     }},
    {"unassigned code points have no width to glibc; the rules give what "
     "their block reserves: two in the ideograph planes, none among the "
     "default ignorables, one elsewhere",
     [](UChar32 code) { return u_charType(code) == U_UNASSIGNED; }},
    {"characters new in Unicode 15.0, which glibc 2.36's tables do not know",
     [](UChar32 code) {
       UVersionInfo age;
       u_charAge(code, age);
       return age[0] == 15;
     }},
    {"the Hangul fillers U+3164 and U+FFA0: default ignorable, shown as "
     "nothing; glibc counts them as the letters they are classed with",
     [](UChar32 code) { return code == 0x3164 || code == 0xFFA0; }},
    {"the circled numbers on black squares U+3248-U+324F: of ambiguous "
     "width, narrow outside East Asian text; glibc has them wide",
     [](UChar32 code) { return inRange(code, 0x3248, 0x324F); }},
    {"the Yijing hexagram symbols U+4DC0-U+4DFF: narrow in Unicode 15.0; "
     "glibc has them wide",
     [](UChar32 code) { return inRange(code, 0x4DC0, 0x4DFF); }},
};

// Emoji presentation agrees: East_Asian_Width makes every emoji shown as
// one wide, as glibc has it.
TEST(UnicodePropertiesTest, ColumnsAsTheHostsWcwidth) {
  const char* const current = setlocale(LC_CTYPE, nullptr);
  const std::string saved = current == nullptr ? "C" : current;
  if (setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    GTEST_SKIP() << "no C.UTF-8 locale on this host";
  }
  std::vector<size_t> used(std::size(kWidthDifferences));
  size_t unlisted = 0;
  for (char32_t code = 0; code <= kLastCodePoint; ++code) {
    const UChar32 c = static_cast<UChar32>(code);
    const int glibc = wcwidth(static_cast<wchar_t>(code));
    const int ours = static_cast<int>(charProperties(code).columns());
    if (ours == glibc) continue;
    size_t reason = 0;
    while (reason < std::size(kWidthDifferences) &&
           !kWidthDifferences[reason].covers(c)) {
      ++reason;
    }
    if (reason < std::size(kWidthDifferences)) {
      ++used[reason];
    } else if (++unlisted <= 20) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<uint32_t>(code)
                    << std::dec << ": " << ours << " columns, glibc " << glibc;
    }
  }
  setlocale(LC_CTYPE, saved.c_str());
  EXPECT_EQ(unlisted, 0u);
  for (size_t reason = 0; reason < used.size(); ++reason) {
    EXPECT_GT(used[reason], 0u) << kWidthDifferences[reason].reason;
  }
}

}  // namespace
}  // namespace lf
