#include "console/utf8_rules.h"

#include <gtest/gtest.h>
#include <string.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/unicode_properties.h"
#include "console/utf8_unit.h"
#include "support/icu_line_breaks.h"

namespace lf {
namespace {

// Pieces of text that never run into one another, with their columns.
struct Piece {
  const char* bytes;
  size_t columns;
};

const Piece kPieces[] = {
    {"a", 1},
    {"Zz", 2},
    {" ", 1},
    {"\t", 1},
    {"é", 1},        // é precomposed
    {"e\u0301", 1},  // e and a combining acute accent
    {"\u20DD", 0},   // combining enclosing circle
    {"中", 2},
    {"Ａ", 2},            // fullwidth A
    {"ｱ", 1},             // halfwidth katakana a
    {"😀", 2},             // an emoji
    {"\xFF", 1},          // never a byte of UTF-8
    {"\xC0\xAF", 2},      // an overlong slash
    {"\xED\xA0\x80", 3},  // a surrogate
    {"\xE4\xB8", 2},      // 中 cut short
};

TEST(Utf8RulesTest, Columns) {
  struct Case {
    std::string_view text;
    size_t columns;
  };
  const Case cases[] = {
      {"", 0},
      {"plain ASCII text", 16},
      {"café", 4},
      {"cafe\u0301", 4},
      {"中文", 4},
      {"ｱｲ", 2},             // halfwidth katakana
      {"ＡＢ", 4},           // fullwidth A and B
      {"\u3000", 2},         // ideographic space
      {"\u0301\u0301a", 1},  // marks with nothing before them
      {"\u20DD", 0},         // enclosing mark
      {"a\tb", 3},
      {"\x01\x7F", 2},
      {"\u0085", 1},                  // a C1 control
      {"a\x80z", 3},                  // a lone continuation byte
      {"\xC0\xAF", 2},                // overlong "/"
      {"\xE0\x80\xAF", 3},            // overlong "/" in three bytes
      {"\xED\xA0\x80", 3},            // the surrogate D800
      {"\xF4\x90\x80\x80", 4},        // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", 5},    // a five-byte form
      {"ab\xE4\xB8", 4},              // 中 cut by the end
      {"\xE4\xB8xy", 4},              // 中 broken off
      {"\xF0\x9F\x98", 3},            // an emoji cut by the end
      {"a\u200Bb\u2060c\u200Cd", 4},  // zero width space and joiners
      {"\u2764\uFE0F", 1},            // a heart with its selector
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 8},
      {"\u1100\u1161\u11A8", 2},  // a Hangul syllable in jamo
      {"\uFEFFa", 1},             // a byte order mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utf8Rules::columns(c.text), c.columns);
  }
}

// Texts of every length and mix, so that ASCII runs start and end at every
// place of the eight-byte steps.
TEST(Utf8RulesTest, ColumnsOfMixedTextAreThoseOfItsPieces) {
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> ascii(0, 9);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    size_t columns = 0;
    const size_t pieces = static_cast<size_t>(round % 40);
    for (size_t i = 0; i < pieces; ++i) {
      // Mostly ASCII, as real text is.
      const Piece& piece =
          ascii(random) < 7 ? kPieces[0] : kPieces[pick(random)];
      text += piece.bytes;
      columns += piece.columns;
    }
    SCOPED_TRACE(text);
    ASSERT_EQ(Utf8Rules::columns(text), columns);
  }
}

TEST(Utf8RulesTest, Trims) {
  struct Case {
    std::string_view text;
    size_t leading;
    size_t trailing;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"word", 0, 0},
      {" \t\x01word\x7F \r", 3, 3},
      {"\u00A0word\u00A0", 2, 2},     // no-break space
      {"\u3000中\u3000", 3, 3},       // ideographic space
      {"\u2028a\u2029", 3, 3},        // line and paragraph separators
      {"\u2000\u200Aa\u202F", 6, 3},  // en quad, hair space, narrow NBSP
      {"\u1680a\u205F", 3, 3},        // ogham space mark, math space
      {"\u0080\u009Fa\u0085", 4, 2},  // C1 controls
      {"¡a¡", 0, 0},                  // inverted "!"
      {" \u0301a\u0301 ", 1, 1},      // marks stay
      {"\u200Ba\u200B", 0, 0},        // zero width space
      {" \xA0word\xA0 ", 1, 1},       // bytes, not NBSP
      {" \xFFword\xFF ", 1, 1},
      {"word \xC2", 0, 0},    // NBSP cut short
      {"a\u3000\x80", 0, 0},  // a byte too many
      {"a\x80\u3000", 0, 3},
      {"\xC0\xA0x\xC0\xA0", 0, 0},         // overlong blank
      {" \t\u00A0\u3000\u0085 ", 10, 10},  // white space only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utf8Rules::leadingTrim(c.text), c.leading);
    EXPECT_EQ(Utf8Rules::trailingTrim(c.text), c.trailing);
  }
}

// Trim characters as reading forward finds them.
bool isTrimCode(UChar32 code) {
  return code >= 0 &&
         (code < 33 || (code >= 127 && code <= 0x9F) || u_isUWhiteSpace(code));
}

// Random bytes from fragments that do run into one another (stray
// continuation bytes, sequences cut short): the trims found from the end
// are those that reading from the start finds.
TEST(Utf8RulesTest, TrimsFromEitherEndAgreeWithReadingForward) {
  const std::string_view fragments[] = {
      " ",        "a",    "\xC2",     "\xA0",     "\x80",
      "\x85",     "\xE3", "\xE3\x80", "\u3000",   "\u2028",
      "\xE4\xB8", "\xAD", "\xF0\x9F", "\x98\x80", "\xED\xA0"};
  std::mt19937 random(11);
  std::uniform_int_distribution<size_t> pick(0, std::size(fragments) - 1);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int i = round % 9; i > 0; --i) text += fragments[pick(random)];
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t firstKept = text.size();
    size_t lastKeptEnd = 0;
    for (size_t at = 0; at < text.size();) {
      const size_t start = at;
      UChar32 code;
      U8_NEXT(bytes, at, text.size(), code);
      if (!isTrimCode(code)) {
        firstKept = std::min(firstKept, start);
        lastKeptEnd = at;
      }
    }
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_EQ(Utf8Rules::leadingTrim(text), firstKept);
    ASSERT_EQ(Utf8Rules::trailingTrim(text), firstKept == text.size()
                                                 ? text.size()
                                                 : text.size() - lastKeptEnd);
  }
}

// On ASCII the place to cut is the last blank at or before column
// margin + 1, as the PC's search finds it, of a run of blanks after which
// ICU's line break iterator breaks.
TEST(Utf8RulesTest, FindBreakOnAsciiIsTheLastBlankUpToOnePastTheMargin) {
  const std::string_view alphabet = "     abcdefgh-/\t.,!?:;()[]{}\"'$%5";
  std::mt19937 random(3);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  Utf8Rules rules;
  IcuLineBreaks icu;
  for (int round = 0; round < 300; ++round) {
    std::string text(static_cast<size_t>(round % 150), ' ');
    for (char& c : text) c = alphabet[pick(random)];
    icu.show(text);
    for (size_t margin = 0; margin <= text.size() + 1; ++margin) {
      std::optional<size_t> expected;
      for (size_t at = std::min(text.size(), margin + 1); at > 0 && !expected;
           --at) {
        if (text[at - 1] != ' ') continue;
        const size_t runEnd = text.find_first_not_of(' ', at);
        if (runEnd == std::string::npos || icu.isBreak(runEnd)) {
          expected = at - 1;
        }
      }
      SCOPED_TRACE(testing::Message() << '"' << text << "\" at " << margin);
      ASSERT_EQ(rules.findBreak(text, margin), expected);
    }
  }
}

// The inline search of the blanks to cut at, on ASCII text with the
// punctuation that the rules treat apart, controls and tabs: every blank
// before every end and every run of blanks as ICU breaks after them.
TEST(Utf8RulesTest, LastBlankCutOnAsciiAsIcu) {
  const std::string_view alphabet =
      "      ab5-/\t.,!?:;()[]{}\"'$%+#|\x01\x7F\f\r";
  std::mt19937 random(23);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  IcuLineBreaks icu;
  for (int round = 0; round < 3000; ++round) {
    std::string text(static_cast<size_t>(round % 40), ' ');
    for (char& c : text) c = alphabet[pick(random)];
    icu.show(text);
    SCOPED_TRACE(testing::PrintToString(text));
    // The blanks whose runs ICU breaks after; a run at the end is one.
    std::vector<bool> cuts(text.size(), false);
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] != ' ') continue;
      const size_t end = std::min(text.find_first_not_of(' ', at), text.size());
      cuts[at] = end == text.size() || icu.isBreak(end);
      if (at > 0 && text[at - 1] != ' ' && end < text.size()) {
        ASSERT_EQ(Utf8Rules::breaksAfterBlanks(text, at, end), cuts[at]) << at;
      }
    }
    size_t expected = Utf8Rules::kNoCut;
    for (size_t end = 0; end <= text.size(); ++end) {
      ASSERT_EQ(Utf8Rules::lastBlankCut(text, end), expected) << end;
      if (end < text.size() && cuts[end]) expected = end;
    }
  }
}

struct BreakCase {
  const char* what;
  std::string_view text;
  size_t margin;
  std::optional<size_t> cut;
};

TEST(Utf8RulesTest, FindBreak) {
  const BreakCase cases[] = {
      {"ideographs break between any two", "中文文本没有", 5, 6},
      {"a wide character ending at the margin fits", "中文字", 4, 6},
      {"one ending a column past the margin moves on", "中文字", 5, 6},
      {"before a wide character after Latin letters", "ab中文", 3, 2},
      {"after a wide character before the next one", "ab中文", 4, 5},
      {"no break before an ideographic full stop", "あいう。え", 6, 6},
      {"a break after it", "あいう。えお", 8, 12},
      {"no break before an ideographic comma", "あいう、え", 6, 6},
      {"no break before a closing bracket", "あいう」え", 6, 6},
      {"no break before a fullwidth comma", "中文，中", 4, 3},
      {"no break before a small kana", "あいうっえ", 6, 6},
      {"no break before the prolonged sound mark", "アイウーエ", 6, 6},
      {"no break after an opening bracket", "あい「うえ", 6, 6},
      {"none after it at the start either", "「うえ", 2, std::nullopt},
      {"a mark stays with its ideograph", "中\u0301文字", 3, 5},
      {"invalid bytes are not split", "中\xFF\xFF中", 3, 3},
      {"a wide character after invalid bytes", "中\xFF\xFF中中", 4, 5},
      {"a blank at the end of the prefix", "中文 abc", 4, 6},
      {"a later wide place beats an earlier blank", "ab 中文字", 6, 6},
      {"the place right after a blank is the blank's", "ab 中文字", 4, 2},
      {"no break after a hyphen in Latin text", "well-known words", 8,
       std::nullopt},
      {"nor with an ideograph in the line", "中 well-known", 10, 3},
      {"nor after a slash", "中 and/or more", 8, 3},
      {"a blank before a combining mark is not a break", "abc \u0301def", 5,
       std::nullopt},
      {"an earlier blank is", "a bc \u0301def", 5, 1},
      {"columns, not bytes", "café crème brûlée", 10, 12},
      {"decomposed accents take no column",
       "cafe\u0301 cre\u0300me brule\u0301e", 10, 14},
      {"a mark at the margin stays on the line", "abc\u0301 def", 3, 5},
      {"a Latin word wider than the margin", "abcdefghijkl mn", 10,
       std::nullopt},
      {"an accented one", "élégantissimement x", 10, std::nullopt},
      {"an invalid byte is no place to cut", "ab\xFFxy ef", 3, std::nullopt},
      {"invalid bytes count a column each", "ab\xFF\xFF cd", 4, 4},
      // Callers ask only about texts wider than the margin; others are safe.
      {"an empty text", "", 5, std::nullopt},
      {"a text that fits", "中文 x", 100, 6},
      {"a text that fits and has no blank", "中文", SIZE_MAX, 3},
      {"no blank before a question mark", "Salut ? Oui !", 6, std::nullopt},
      {"nor before an exclamation mark", "Oui ! Non", 4, std::nullopt},
      {"nor before a colon", "Il dit : « fin »", 7, 2},
      {"nor before a closing bracket", "Voir [ a ] fin ;", 9, 4},
      {"nor before a semicolon", "le fin ;", 7, 2},
      {"nor before a full stop", "la fin .", 7, 2},
      {"but before a number that starts with a point", "la fin .5", 7, 6},
      {"none after an opening bracket", "( voir", 4, std::nullopt},
      {"nor before a word joiner", "ab \u2060cd ef", 4, std::nullopt},
      {"the last blank of a run that qualifies", "ab   cd ) e", 8, 4},
      {"not the blank right before a mark", "ab  \u0301cd ef", 5, 2},
      {"a later blank that qualifies", "ab ! cd", 6, 4},
      {"no fullwidth exclamation after a blank", "中文 ！中", 6, 3},
      {"nor a fullwidth closing parenthesis", "中文 ）中", 6, 3},
      {"a fullwidth opening one", "中文 （中", 6, 6},
      {"after a zero width space", "abc\u200Bdefgh", 5, 6},
      {"the place after it fits", "ab\u200Bcd", 2, 5},
      {"the zero width space takes no column", "abcde\u200Bfgh", 5, 8},
      {"a family of four fits ten columns",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 ab", 10, 25},
  };
  Utf8Rules rules;
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rules.findBreak(c.text, c.margin), c.cut);
  }
}

// Every place to cut is the break at some margin; the first and the last of
// them are the first word's end and the last cut. The texts are short
// enough for the line break iterator to see each of them whole.
TEST(Utf8RulesTest, TheThreeSearchesAgreeOnRandomText) {
  const std::string_view fragments[] = {" ",      "a",  "bc",   "-",       "é",
                                        "\u0301", "中", "。",   "「",      "ッ",
                                        "ｱ",      "😀",  "\xFF", "\xE4\xB8"};
  std::mt19937 random(13);
  std::uniform_int_distribution<size_t> pick(0, std::size(fragments) - 1);
  Utf8Rules rules;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int i = round % 12; i > 0; --i) text += fragments[pick(random)];
    SCOPED_TRACE(testing::PrintToString(text));
    std::set<size_t> places;
    for (size_t margin = 0; margin <= Utf8Rules::columns(text) + 1; ++margin) {
      const std::optional<size_t> cut = rules.findBreak(text, margin);
      if (!cut) continue;
      ASSERT_LT(*cut, text.size());
      ASSERT_LE(Utf8Rules::columns(text.substr(0, *cut)), margin);
      if (*cut > 0) places.insert(*cut);
    }
    EXPECT_EQ(rules.firstWordEnd(text),
              places.empty() ? text.size() : *places.begin());
    EXPECT_EQ(rules.lastCut(text), places.empty() ? 0 : *places.rbegin());
  }
}

// The places to cut, as the contract of findBreak has them with ICU's line
// break iterator for the Unicode rules: the blanks of the runs after which
// it breaks, but for one right before a mark; and the places it breaks at
// next to a wide character or after a zero width space, not right after a
// blank.
std::set<size_t> icuPlaces(IcuLineBreaks& icu, std::string_view text) {
  icu.show(text);
  std::set<size_t> places;
  const auto properties = [&](size_t at) {
    const Utf8Unit unit = unitAt(text, at);
    return unit.code < 0 ? std::optional<CharProperties>()
                         : charProperties(static_cast<char32_t>(unit.code));
  };
  std::optional<CharProperties> before;
  for (size_t at = 0; at < text.size(); at += unitAt(text, at).size) {
    const std::optional<CharProperties> here = properties(at);
    if (text[at] == ' ') {
      const size_t end = std::min(text.find_first_not_of(' ', at), text.size());
      const bool joined = end < text.size() && end == at + 1 &&
                          properties(end) && properties(end)->graphemeExtend();
      if ((end == text.size() || icu.isBreak(end)) && !joined) {
        places.insert(at);
      }
    } else if (at > 0 && text[at - 1] != ' ' &&
               ((here && here->wide()) ||
                (before && (before->wide() ||
                            before->lineBreak() == LineBreakClass::ZW))) &&
               icu.isBreak(at)) {
      places.insert(at);
    }
    before = here;
  }
  return places;
}

TEST(Utf8RulesTest, FindBreakAtEveryMarginAsIcu) {
  const std::string_view fragments[] = {
      " ",      "  ",     "a",      "bc",     "?",      "!",    ")",
      "(",      ":",      "«",      "»",      ".",      "5",    "-",
      "中",     "！",     "（",     "）",     "。",     "「",   "😀",
      "ッ",     "\u0301", "\u200B", "\u2060", "\u200D", "\xFF", "é",
      "\u034F", "ア",     "\u00A0", "×",      "\u02C8", "ɐ"};
  std::mt19937 random(17);
  std::uniform_int_distribution<size_t> pick(0, std::size(fragments) - 1);
  Utf8Rules rules;
  IcuLineBreaks icu;
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int i = round % 12; i > 0; --i) text += fragments[pick(random)];
    SCOPED_TRACE(testing::PrintToString(text));
    const std::set<size_t> places = icuPlaces(icu, text);
    for (size_t margin = 0; margin <= Utf8Rules::columns(text) + 1; ++margin) {
      // The last place whose text before it fits, past the text's last
      // column none.
      std::optional<size_t> expected;
      for (size_t at : places) {
        if (at < text.size() &&
            Utf8Rules::columns(text.substr(0, at)) <= margin) {
          expected = at;
        }
      }
      ASSERT_EQ(rules.findBreak(text, margin), expected) << margin;
    }
    // A place can hide behind a later one with no columns between them;
    // the first and the last are still found.
    const auto first = places.upper_bound(0);
    EXPECT_EQ(rules.firstWordEnd(text),
              first == places.end() ? text.size() : *first);
    const auto last = places.lower_bound(text.size());
    EXPECT_EQ(
        rules.lastCut(text),
        last == places.begin() || *std::prev(last) == 0 ? 0 : *std::prev(last));
  }
}

std::string repeat(std::string_view piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// A paragraph of Latin, Chinese, Japanese, Korean and emoji words, some
// with blanks between them and some without, longer than the reader's
// block.
std::string mixedParagraph(size_t minimum) {
  const std::string_view words[] = {
      "word ",  "café ",      "well-known ", "naïve ",  "中文", "测试文本，",
      "これは", "「テスト」", "ちょっと。",  "한국어 ", "😀",    "e\u0301té ",
  };
  std::mt19937 random(5);
  std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
  std::string text;
  while (text.size() < minimum) text += words[pick(random)];
  text += "end";
  return text;
}

TEST(Utf8RulesTest, FindBreakLooksOnlyAtTheStartOfALongRest) {
  const std::string chinese = repeat("中", 30000);
  Utf8Rules rules;
  EXPECT_EQ(rules.findBreak(chinese, 60), 90u);
  EXPECT_EQ(rules.findBreak(chinese, 61), 90u);
  EXPECT_EQ(rules.findBreak(repeat("a", 70000), 60), std::nullopt);
  EXPECT_EQ(rules.findBreak(repeat("a", 70000) + " b", 60), std::nullopt);

  // Fitting a long paragraph line by line: every line fits, and every cut
  // is the one found in a short copy of the rest.
  const std::string paragraph = mixedParagraph(70000);
  for (size_t margin : {20, 37, 60}) {
    std::string_view rest = paragraph;
    size_t lines = 0;
    while (Utf8Rules::columns(rest.substr(0, 1000)) > margin) {
      SCOPED_TRACE(testing::Message() << margin << " at " << lines);
      const std::optional<size_t> cut = rules.findBreak(rest, margin);
      ASSERT_TRUE(cut.has_value());
      ASSERT_LE(Utf8Rules::columns(rest.substr(0, *cut)), margin);
      ASSERT_EQ(rules.findBreak(rest.substr(0, 500), margin), cut);
      rest.remove_prefix(*cut);
      rest.remove_prefix(Utf8Rules::leadingTrim(rest));
      ++lines;
    }
    EXPECT_GT(lines, paragraph.size() / 4 / margin);
  }
}

TEST(Utf8RulesTest, FirstWordEndAndLastCut) {
  struct Case {
    std::string_view text;
    size_t firstWordEnd;
    size_t lastCut;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"word", 4, 0},
      {"one two three", 3, 7},
      {" word", 5, 0},  // a blank at the start ends no word
      {"word ", 4, 4},
      {"a \u0301b c", 5, 5},  // nor one before a combining mark
      {"well-known", 10, 0},
      {"中文 abc", 3, 6},
      {"abc中文", 3, 6},
      {"x中", 1, 1},
      {"abc 中文def", 3, 10},
      {"中。", 6, 0},
      {"「中文」", 6, 6},
      {"Linux 系统", 5, 9},
      // After a blank, before an ideograph: the blank's own place, so that
      // the blank is never lost where two pieces meet.
      {"中 中", 3, 3},
      {"ab\xFF中\xFF", 3, 6},
  };
  Utf8Rules rules;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rules.firstWordEnd(c.text), c.firstWordEnd);
    EXPECT_EQ(rules.lastCut(c.text), c.lastCut);
  }
}

TEST(Utf8RulesTest, FirstWordEndAndLastCutOnABlock) {
  struct Case {
    const char* what;
    std::string text;
    size_t firstWordEnd;
    size_t lastCut;
  };
  const std::string chinese = repeat("中", 21845);
  const std::string latin = repeat("a", 65536);
  const Case cases[] = {
      {"ideographs", chinese, 3, chinese.size() - 3},
      {"ideographs and a full stop", chinese + "。", 3, chinese.size() - 3},
      {"one long Latin word", latin, latin.size(), 0},
      {"Latin words", repeat("word ", 13107) + "end", 4, 13107 * 5 - 1},
      {"a Latin word and an ideograph", latin + "中b", latin.size(),
       latin.size() + 3},
      {"an accented word", repeat("é", 32768), 65536, 0},
  };
  Utf8Rules rules;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rules.firstWordEnd(c.text), c.firstWordEnd);
    EXPECT_EQ(rules.lastCut(c.text), c.lastCut);
  }
}

}  // namespace
}  // namespace lf
