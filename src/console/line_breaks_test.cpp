#include "console/line_breaks.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <random>
#include <string>
#include <vector>

#include "console/unicode_properties.h"
#include "support/icu_line_breaks.h"

namespace lf {
namespace {

std::string utf8(char32_t code) {
  char bytes[4];
  int32_t size = 0;
  U8_APPEND_UNSAFE(bytes, size, code);
  return std::string(bytes, static_cast<size_t>(size));
}

// Texts of the kinds the rules are for: kana with small kana and the
// prolonged sound mark, East Asian punctuation and brackets, fullwidth
// letters, digits and currency, Hangul syllables and jamo, emoji with
// modifiers and joiners, ideographs with combining marks, the spaces and
// joiners of no width, quotation marks, numbers, Latin next to ideographs.
TEST(LineBreaksTest, HandPickedPlacesAsIcu) {
  const char* const cases[] = {
      "ちょっと",
      "コーヒー",
      "ァィゥ",
      "「中文」",
      "（中）",
      "中、文。",
      "中！？",
      "ＡＢＣ",
      "１２３",
      "￥１００",
      "１０％",
      "10％",
      "￥100",
      "한국어",
      "\u1100\u1161\u11A8가",
      "👍🏽👍",
      "👨\u200D👩\u200D👧中",
      "中\u0301文\u20DD",
      "中\u00A0文",
      "中\u200B文",
      "中\u2060文",
      "“中”文",
      "‘中’",
      "abc中def",
      "中a中",
      "x（中",
      "中）x",
      "中-文",
      "-中",
      "中\u2010a",
      "中—文",
      "中…文",
      "中/文",
      "中 文",
      "中\t文",
      "🇯🇵🇰🇷中",
      "中(a)",
      "a.中",
      "中.5",
      "中,a",
      "$中",
      "中%",
      "中#",
      "中\u3000文",
      "中〜文",
      "\u3005中",
      "中\u30FC",
      "a\u0301中",
      "\xFF中\xE4\xB8",
      "中\u0E01\u0E34中",
      "中\u05D0-中",
      "中\r\n文",
      // Blanks: no break before closing punctuation, "!", "?", an infix
      // separator, a joiner; none after opening punctuation.
      "Bonjour ? Oui ! Il dit : « fin » ; (voir ) [ fin ] .",
      "a . b .5 c , 5 d ; e",
      "( a [ b { c",
      "a ) b ] c } d",
      "a / b",
      "a - b -5 c",
      "a \u2060b \u200Bc \u00A0d",
      "a \u0301b",
      "a \u200Db",
      "“ a ” ‘ b ’ \" c \"",
      "\" ( a",
      "中 ！ 中 ？ 中 （ 中 ） 中",
      "中 。 中 、 中 」 中 「 中",
      ") ぁ ） ー",
      "— — a",
      "a  \t b",
      "a \u3000 b",
      "$ 5 % 5 ￥ 5",
      "\u200B a \u200B",
      "a\u200Bb\u200B\u200Bc",
      "中 \xFF a \xE4\xB8 b",
      "  a",
      "a  ",
  };
  IcuLineBreaks icu;
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(icu.differences(text), std::vector<size_t>{});
  }
}

// A pool of characters: for every Line_Break class, its first and a few
// other characters, wide and narrow ones apart; and a few that rules name
// by themselves.
std::vector<std::string> characterPool() {
  std::vector<std::vector<char32_t>> byKind(2 * (U_LB_COUNT));
  for (char32_t code = 0; code <= kLastCodePoint; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const CharProperties properties = charProperties(code);
    byKind[static_cast<size_t>(properties.lineBreak()) * 2 +
           (properties.wide() ? 1 : 0)]
        .push_back(code);
  }
  std::vector<std::string> pool = {
      " ",           "\xED\xA0\x80", "\xE4\xB8",   "\xFF",       utf8(0x2010),
      utf8(0x1FAFF),  // an unassigned pictograph
      utf8(0x1F3FB), utf8(0x200D),   utf8(0x0E31), utf8(0x0E01),
  };
  std::mt19937 random(1);
  for (const std::vector<char32_t>& codes : byKind) {
    if (codes.empty()) continue;
    pool.push_back(utf8(codes.front()));
    std::uniform_int_distribution<size_t> pick(0, codes.size() - 1);
    for (int i = 0; i < 3; ++i) pool.push_back(utf8(codes[pick(random)]));
  }
  return pool;
}

TEST(LineBreaksTest, RandomTextAsIcu) {
  const std::vector<std::string> pool = characterPool();
  std::mt19937 random(20260101);
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  std::uniform_int_distribution<int> length(2, 9);
  IcuLineBreaks icu;
  size_t places = 0;
  size_t differing = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) text += pool[pick(random)];
    places += placesAsked(text).size();
    const std::vector<size_t> found = icu.differences(text);
    if (!found.empty() && ++differing <= 20) {
      ADD_FAILURE() << testing::PrintToString(text) << " at "
                    << testing::PrintToString(found);
    }
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(places, 200000u);
}

// Pieces of the pool with one or more blanks between them, so that every
// kind of character stands before and after a run of blanks.
TEST(LineBreaksTest, RandomTextAroundBlanksAsIcu) {
  const std::vector<std::string> pool = characterPool();
  std::mt19937 random(20270102);
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  std::uniform_int_distribution<int> length(1, 4);
  std::uniform_int_distribution<int> blanks(0, 2);
  IcuLineBreaks icu;
  size_t differing = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) {
      text += pool[pick(random)];
      text.append(static_cast<size_t>(blanks(random)), ' ');
      text += pool[pick(random)];
    }
    const std::vector<size_t> found = icu.differences(text);
    if (!found.empty() && ++differing <= 20) {
      ADD_FAILURE() << testing::PrintToString(text) << " at "
                    << testing::PrintToString(found);
    }
  }
  EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace lf
