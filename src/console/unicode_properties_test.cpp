/*
 * Compares charProperties with ICU in two ways. One test sweeps the whole code space and asks ICU
 * for each property at run time; the other pins a few literal answers that do not depend on ICU.
 */
#include "console/unicode_properties.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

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
    // Line break classes are compared as integers, so LineBreakClass must keep the numeric values
    // of ICU's ULineBreak. The two mark flags overlap only on Mn: U+20DD, an Me, is a
    // zeroWidthMark but not a mark.
    const bool same =
        static_cast<int>(ours.lineBreak()) ==
            u_getIntPropertyValue(c, UCHAR_LINE_BREAK) &&
        ours.wide() == (width == U_EA_WIDE || width == U_EA_FULLWIDTH) &&
        ours.eastAsianFullWideOrHalf() ==
            (width == U_EA_WIDE || width == U_EA_FULLWIDTH ||
             width == U_EA_HALFWIDTH) &&
        ours.zeroWidthMark() ==
            (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK) &&
        ours.mark() == (category == U_NON_SPACING_MARK ||
                        category == U_COMBINING_SPACING_MARK) &&
        ours.whiteSpace() == (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0) &&
        ours.graphemeExtend() ==
            (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) != 0) &&
        ours.unassignedPictographic() ==
            (u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC) != 0 &&
             category == U_UNASSIGNED);
    // The count rises for every mismatch, but only the first ten are printed: 25 mismatches give
    // ten messages, and the final check still reports 25.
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
  // The table keeps the raw class CJ, not yet resolved to NS or ID.
  EXPECT_EQ(charProperties(U'ッ').lineBreak(), LineBreakClass::CJ);
  EXPECT_EQ(charProperties(U'。').lineBreak(), LineBreakClass::CL);
  EXPECT_EQ(charProperties(0x0301).lineBreak(), LineBreakClass::CM);
  EXPECT_TRUE(charProperties(0x0301).zeroWidthMark());
  EXPECT_TRUE(charProperties(0x3000).whiteSpace());
  // Halfwidth katakana tells the two width flags apart.
  EXPECT_FALSE(charProperties(U'ｱ').wide());
  EXPECT_TRUE(charProperties(U'ｱ').eastAsianFullWideOrHalf());
  EXPECT_EQ(charProperties(kLastCodePoint).lineBreak(), LineBreakClass::XX);
}

}  // namespace
}  // namespace lf
