// Writes the C++ source of the text rules' character table (console's
// charProperties) from the ICU the build uses, so that the program itself
// needs no ICU at run time:
//   unicode_table_generator OUTPUT.cpp
// The table has two stages: for each block of 256 code points the number
// of its block of bytes, blocks that are alike kept once; each byte is the
// number of one combination of properties in a short list of them.
#include <unicode/uchar.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "console/unicode_properties.h"

namespace lf {
namespace {

// The rules number the classes as ICU does.
#define LINEFITTER_SAME_CLASS(ours, icus) \
  static_assert(static_cast<int>(LineBreakClass::ours) == U_LB_##icus)
// Each line stops the build if a class number differs from ICU's, because propertiesOf stores the
// number ICU returns without translating it.
LINEFITTER_SAME_CLASS(XX, UNKNOWN);
LINEFITTER_SAME_CLASS(AI, AMBIGUOUS);
LINEFITTER_SAME_CLASS(AL, ALPHABETIC);
LINEFITTER_SAME_CLASS(B2, BREAK_BOTH);
LINEFITTER_SAME_CLASS(BA, BREAK_AFTER);
LINEFITTER_SAME_CLASS(BB, BREAK_BEFORE);
LINEFITTER_SAME_CLASS(BK, MANDATORY_BREAK);
LINEFITTER_SAME_CLASS(CB, CONTINGENT_BREAK);
LINEFITTER_SAME_CLASS(CL, CLOSE_PUNCTUATION);
LINEFITTER_SAME_CLASS(CM, COMBINING_MARK);
LINEFITTER_SAME_CLASS(CR, CARRIAGE_RETURN);
LINEFITTER_SAME_CLASS(EX, EXCLAMATION);
LINEFITTER_SAME_CLASS(GL, GLUE);
LINEFITTER_SAME_CLASS(HY, HYPHEN);
LINEFITTER_SAME_CLASS(ID, IDEOGRAPHIC);
LINEFITTER_SAME_CLASS(IN, INSEPARABLE);
LINEFITTER_SAME_CLASS(IS, INFIX_NUMERIC);
LINEFITTER_SAME_CLASS(LF, LINE_FEED);
LINEFITTER_SAME_CLASS(NS, NONSTARTER);
LINEFITTER_SAME_CLASS(NU, NUMERIC);
LINEFITTER_SAME_CLASS(OP, OPEN_PUNCTUATION);
LINEFITTER_SAME_CLASS(PO, POSTFIX_NUMERIC);
LINEFITTER_SAME_CLASS(PR, PREFIX_NUMERIC);
LINEFITTER_SAME_CLASS(QU, QUOTATION);
LINEFITTER_SAME_CLASS(SA, COMPLEX_CONTEXT);
LINEFITTER_SAME_CLASS(SG, SURROGATE);
LINEFITTER_SAME_CLASS(SP, SPACE);
LINEFITTER_SAME_CLASS(SY, BREAK_SYMBOLS);
LINEFITTER_SAME_CLASS(ZW, ZWSPACE);
LINEFITTER_SAME_CLASS(NL, NEXT_LINE);
LINEFITTER_SAME_CLASS(WJ, WORD_JOINER);
LINEFITTER_SAME_CLASS(H2, H2);
LINEFITTER_SAME_CLASS(H3, H3);
LINEFITTER_SAME_CLASS(JL, JL);
LINEFITTER_SAME_CLASS(JT, JT);
LINEFITTER_SAME_CLASS(JV, JV);
LINEFITTER_SAME_CLASS(CP, CLOSE_PARENTHESIS);
LINEFITTER_SAME_CLASS(CJ, CONDITIONAL_JAPANESE_STARTER);
LINEFITTER_SAME_CLASS(HL, HEBREW_LETTER);
LINEFITTER_SAME_CLASS(RI, REGIONAL_INDICATOR);
LINEFITTER_SAME_CLASS(EB, E_BASE);
LINEFITTER_SAME_CLASS(EM, E_MODIFIER);
LINEFITTER_SAME_CLASS(ZWJ, ZWJ);
// The class shares one 16-bit word with the property flags, so the largest class number must fit
// the mask or it would spill into bits outside the class field.
static_assert(U_LB_COUNT - 1 <= CharProperties::kLineBreakMask);
#undef LINEFITTER_SAME_CLASS

// The columns a terminal gives `code`: none for the characters that show
// nothing of their own, two for East Asian wide and fullwidth ones.
unsigned columnsOf(UChar32 code, bool wide) {
  const int8_t category = u_charType(code);
  const bool invisible =
      category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
      category == U_FORMAT_CHAR ||
      u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
      // The medial vowels and final consonants of a Hangul syllable spelt
      // in jamo: the leading consonant carries the syllable's columns.
      (code >= 0x1160 && code <= 0x11FF) || (code >= 0xD7B0 && code <= 0xD7FF);
  // Still shown: the soft hyphen, drawn as a hyphen by the terminals; the
  // marks that span the digits after them (the Arabic number sign); and
  // the leading consonant filler, which stands for a syllable's first
  // consonant.
  const bool shown =
      code == 0x00AD ||
      u_hasBinaryProperty(code, UCHAR_PREPENDED_CONCATENATION_MARK) ||
      u_getIntPropertyValue(code, UCHAR_LINE_BREAK) == U_LB_JL;
  if (invisible && !shown) return 0;
  return wide ? 2 : 1;
}

uint16_t propertiesOf(UChar32 code) {
  const int width = u_getIntPropertyValue(code, UCHAR_EAST_ASIAN_WIDTH);
  const int8_t category = u_charType(code);
  uint16_t bits =
      static_cast<uint16_t>(u_getIntPropertyValue(code, UCHAR_LINE_BREAK));
  const auto set = [&bits](bool on, uint16_t bit) {
    if (on) bits |= bit;
  };
  const bool wide = width == U_EA_WIDE || width == U_EA_FULLWIDTH;
  set(wide, CharProperties::kWide);
  set(wide || u_getIntPropertyValue(code, UCHAR_LINE_BREAK) == U_LB_ZWSPACE,
      CharProperties::kMarksPlaces);
  bits |= static_cast<uint16_t>(columnsOf(code, wide)
                                << CharProperties::kColumnsShift);
  set(u_hasBinaryProperty(code, UCHAR_WHITE_SPACE),
      CharProperties::kWhiteSpace);
  set(u_hasBinaryProperty(code, UCHAR_GRAPHEME_EXTEND),
      CharProperties::kGraphemeExtend);
  set(width == U_EA_WIDE || width == U_EA_FULLWIDTH || width == U_EA_HALFWIDTH,
      CharProperties::kEastAsianFullWideOrHalf);
  set(category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK,
      CharProperties::kMark);
  set(u_hasBinaryProperty(code, UCHAR_EXTENDED_PICTOGRAPHIC) &&
          category == U_UNASSIGNED,
      CharProperties::kUnassignedPictographic);
  return bits;
}

// The emitted lookup divides by this same size: U+1F600 lies in range 0x1F6 (502) at offset 0.
constexpr UChar32 kBlockSize = 256;
// The division must come out even, or the code points after the last full block would get no
// entry.
constexpr UChar32 kBlocks = (kLastCodePoint + 1) / kBlockSize;

struct Tables {
  std::vector<uint16_t> combinations;
  // Strings serve as plain byte arrays that can hold zero bytes and be compared whole as map keys.
  std::vector<std::string> blocks;  // bytes: numbers of combinations
  // Indexed by code point / kBlockSize; the value is an index into blocks.
  std::vector<size_t> blockOfRange;
};

// Numbers combinations and blocks in order of first appearance, so the same ICU data gives the
// same tables. The maps find a number by content, while the vectors list the content by number.
Tables build() {
  Tables tables;
  std::map<uint16_t, uint8_t> combinationNumbers;
  std::map<std::string, size_t> blockNumbers;
  for (UChar32 range = 0; range < kBlocks; ++range) {
    std::string block;
    for (UChar32 code = range * kBlockSize; code < (range + 1) * kBlockSize;
         ++code) {
      const uint16_t bits = propertiesOf(code);
      // The size before the push is the number a new combination gets; one already known keeps its
      // old number.
      auto [found, added] = combinationNumbers.try_emplace(
          bits, static_cast<uint8_t>(tables.combinations.size()));
      if (added) {
        // Tested before the push: the 256th combination still gets number 255, but for a 257th the
        // cast above would have wrapped to 0, so the run ends here.
        if (tables.combinations.size() == 256) {
          std::fprintf(stderr, "more than 256 combinations of properties\n");
          std::exit(1);
        }
        tables.combinations.push_back(bits);
      }
      block += static_cast<char>(found->second);
    }
    auto [found, added] = blockNumbers.try_emplace(block, tables.blocks.size());
    if (added) tables.blocks.push_back(block);
    tables.blockOfRange.push_back(found->second);
  }
  return tables;
}

void write(const Tables& tables, FILE* out) {
  std::fprintf(out,
               "// Generated by tools/unicode_table_generator.cpp from ICU "
               "%s (Unicode %s); not to be edited.\n"
               "#include \"console/unicode_properties.h\"\n\n"
               "namespace lf {\nnamespace {\n\n",
               U_ICU_VERSION, U_UNICODE_VERSION);
  std::fprintf(out, "const uint16_t kCombinations[%zu] = {",
               tables.combinations.size());
  for (size_t i = 0; i < tables.combinations.size(); ++i) {
    std::fprintf(out, "%s0x%04X,", i % 8 == 0 ? "\n    " : " ",
                 tables.combinations[i]);
  }
  // With 256 blocks the highest number is 255 and still fits a byte; one more block needs the
  // wider type.
  const char* blockType = tables.blocks.size() <= 256 ? "uint8_t" : "uint16_t";
  std::fprintf(out, "\n};\n\nconst %s kBlockOfRange[%d] = {", blockType,
               kBlocks);
  for (size_t i = 0; i < tables.blockOfRange.size(); ++i) {
    std::fprintf(out, "%s%zu,", i % 16 == 0 ? "\n    " : " ",
                 tables.blockOfRange[i]);
  }
  std::fprintf(out, "\n};\n\nconst uint8_t kBlocks[%zu][%d] = {",
               tables.blocks.size(), kBlockSize);
  for (const std::string& block : tables.blocks) {
    std::fprintf(out, "\n    {");
    for (size_t i = 0; i < block.size(); ++i) {
      // Going through uint8_t undoes the cast to char in build. Where char is signed, the number
      // 200 is held as -56 and would otherwise print as a huge unsigned value.
      std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n        " : " ",
                   static_cast<unsigned>(static_cast<uint8_t>(block[i])));
    }
    std::fprintf(out, "\n    },");
  }
  // The emitted function indexes without a range check, so its argument must not exceed
  // kLastCodePoint. The doubled percent sign prints as a single one, the remainder operator.
  std::fprintf(out,
               "\n};\n\n}  // namespace\n\n"
               "CharProperties charProperties(char32_t code) {\n"
               "  return CharProperties(kCombinations[kBlocks[kBlockOfRange"
               "[code / %d]][code %% %d]]);\n}\n\n}  // namespace lf\n",
               kBlockSize, kBlockSize);
}

}  // namespace
}  // namespace lf

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: unicode_table_generator OUTPUT.cpp\n");
    return 2;
  }
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  lf::write(lf::build(), out);
  // Closing flushes the text still buffered, so a write error that shows up only then, such as a
  // full disk, still makes the exit status 1.
  return std::fclose(out) == 0 ? 0 : 1;
}
