/*
 * Builds line shapes and two tables of paragraphs with hand-worked results for the templated
 * checks to run against a fill. A row's script goes through fillScript, which cuts it at each bar
 * or form feed, and the lines that come out must equal the row's lines exactly. Rows of the second
 * table end in a failure instead, so they list the lines handed on before it and the length of the
 * word that caused it.
 */
#include "support/fill_cases.h"

namespace lf::test {

// Works on its own copy, so the caller's shape is unchanged; widths and columns pass through as
// given.
FillShape withGoals(FillShape shape, size_t firstGoal, size_t restGoal) {
  shape.firstGoal = firstGoal;
  shape.restGoal = restGoal;
  return shape;
}

FillShape tabbedShape(size_t width, size_t column) {
  FillShape shape = shapeOf(width, width);
  // The column moves the tab stops, not the width. For "ab\tcd" in 8 columns, text at column 4 has
  // its tab run from 6 to 8, so the line takes 6 columns and fits; at column 0 the tab runs from 2
  // to 8, the line would take 10, and it breaks.
  shape.firstColumn = shape.restColumn = column;
  return shape;
}

FillShape randomShape(std::mt19937& random) {
  FillShape shape = shapeOf(4 + random() % 40, 4 + random() % 40);
  // The goals start at their widths, at least 4, and lose at most 3, so they stay at 1 or more and
  // the unsigned subtraction cannot wrap.
  shape.firstGoal -= random() % 4;
  shape.restGoal -= random() % 4;
  shape.firstColumn = random() % 10;
  shape.restColumn = random() % 10;
  return shape;
}

std::vector<FillCase> sharedFillCases() {
  const FillRules bytes = FillRules::Bytes;
  const FillRules utf8 = FillRules::Utf8;
  // Two ideographs, each two columns wide.
  const std::string kanji = "\xE6\xBC\xA2\xE5\xAD\x97";
  // Static because the case keeps only the pointer from c_str(), which must outlive this call.
  // Five ideographs take 10 columns; at a width of 5 two fit in 4 and a third would need 6, hence
  // lines of two, two and one.
  static const std::string cjk = kanji + kanji + "\xE6\xBC\xA2";
  static const std::string cjkFirst = kanji;
  static const std::string cjkLast = "\xE6\xBC\xA2";
  // Some rows expect a line wider than its shape, because notAnItem refuses the only break that
  // would help. In "aaa bbb 2019.| was" at 8 columns, "2019." may not start a line before " was",
  // so the break moves back and "bbb 2019." stands at 9. Literals are split after \x81 where an
  // "e" follows, since it would be read as another hex digit.
  return {
      {"ExactFit", bytes, shapeOf(7, 7), "aaa bbb", {"aaa bbb"}},
      {"TieAtTheWidth",
       bytes,
       shapeOf(8, 8),
       "aaaa bbb cc",
       {"aaaa bbb", "cc"}},
      {"OneOverTheWidth", bytes, shapeOf(7, 7), "aaaa bbb", {"aaaa", "bbb"}},
      {"FirstAndRestWidthsDiffer",
       bytes,
       shapeOf(10, 5),
       "aaaa bbbb cccc dddd",
       {"aaaa bbbb", "cccc", "dddd"}},
      {"BlanksAtABreakGoInnerOnesStay",
       bytes,
       shapeOf(8, 8),
       "a  b   ccccc  \t dd",
       {"a  b", "ccccc", "dd"}},
      {"JointsAreKept",
       bytes,
       shapeOf(20, 20),
       "aaa|   bbb| ccc",
       {"aaa   bbb ccc"}},
      {"ABreakAtAJoint",
       bytes,
       shapeOf(5, 5),
       "aaa|   bbb| ccc",
       {"aaa", "bbb", "ccc"}},
      {"TabsReachTheNextStopOfTheLine",
       bytes,
       tabbedShape(20, 0),
       "a\tb\tc\td words words",
       {"a\tb\tc", "d words words"}},
      {"TabStopsCountTheColumnsBeforeTheText",
       bytes,
       tabbedShape(8, 4),
       "ab\tcd",
       {"ab\tcd"}},
      {"TabStopsAtColumnZero",
       bytes,
       tabbedShape(8, 0),
       "ab\tcd",
       {"ab", "cd"}},
      {"CjkBreaksBetweenCharacters",
       utf8,
       shapeOf(5, 5),
       cjk.c_str(),
       {cjkFirst, cjkFirst, cjkLast}},
      {"CombiningMarksTakeNoColumn",
       utf8,
       shapeOf(3, 3),
       "e\xCC\x81"
       "e\xCC\x81"
       "e\xCC\x81 abc",
       {"e\xCC\x81"
        "e\xCC\x81"
        "e\xCC\x81",
        "abc"}},
      {"BytesCountOneColumnEach",
       bytes,
       shapeOf(3, 3),
       "e\xCC\x81 abc",
       {"e\xCC\x81", "abc"}},
      {"AnOverlongWordStandsAlone",
       bytes,
       shapeOf(5, 5),
       "aa bbbbbbbb cc",
       {"aa", "bbbbbbbb", "cc"}},
      {"TheCheckMovesABreakBack",
       bytes,
       shapeOf(11, 11),
       "aaa bbb ccc - ddd",
       {"aaa bbb", "ccc - ddd"}},
      {"WithNoEarlierPlaceTheWordStaysBefore",
       bytes,
       shapeOf(9, 9),
       "aaaaaaaaa - bb",
       {"aaaaaaaaa -", "bb"}},
      {"TheCheckSeesTheWordAfter",
       bytes,
       shapeOf(8, 8),
       "aaa bbb 2019.| was",
       {"aaa", "bbb 2019.", "was"}},
      {"AWordAloneAtTheEndIsNoItem",
       bytes,
       shapeOf(8, 8),
       "aaa bbb 2019.",
       {"aaa bbb", "2019."}},
      {"AFlushEndsALineMidParagraph",
       bytes,
       shapeOf(10, 5),
       "aaa bbb\f ccc| ddd",
       {"aaa bbb", "ccc", "ddd"}},
      // ASCII text under the UTF-8 rules breaks at a blank only where the
      // Unicode rules allow; under the byte rules at every blank.
      {"NoBreakBeforeAClosingBracket",
       utf8,
       shapeOf(8, 8),
       "voir [ la fin ]",
       {"voir", "[ la", "fin ]"}},
      {"NoBreakAfterAnOpeningOne", utf8, shapeOf(3, 3), "a ( b", {"a", "( b"}},
      {"NoBreakBeforeAClosingOne", utf8, shapeOf(3, 3), "x ) y", {"x )", "y"}},
      {"NoBreakBeforeOpeningAfterAQuote",
       utf8,
       shapeOf(10, 10),
       "He said \" ( x",
       {"He said", "\" ( x"}},
      {"NoBreakBeforeASeparator", utf8, shapeOf(3, 3), "1 . 5", {"1 .", "5"}},
      {"ABreakBeforeANumbersPoint", utf8, shapeOf(2, 2), "1 .5", {"1", ".5"}},
      {"NoBreakBeforeMarksAcrossJoints",
       utf8,
       shapeOf(8, 8),
       "Salut| ?| Oui !",
       {"Salut ?", "Oui !"}},
      {"NoPlaceBeforeAnExclamationInTheCarriedText",
       utf8,
       shapeOf(8, 8),
       "abc def| ! ghi",
       {"abc", "def !", "ghi"}},
      {"EveryBlankBreaksUnderTheByteRules",
       bytes,
       shapeOf(8, 8),
       "voir [ la fin ]",
       {"voir [", "la fin ]"}},
  };
}

// The length is in characters, not bytes: "b" and five accented letters give 6, though they take
// 11 bytes. A word is judged by the line it would land on: in PastTheFirstLine the 7 letters would
// fit an empty first line of 10, but "aa bbbb" is already there and the next line has 5.
std::vector<StopCase> sharedStopCases() {
  return {
      {"InTheMiddle",
       FillRules::Bytes,
       shapeOf(5, 5),
       "aa b bbbbbbbb cc",
       {"aa b"},
       8},
      {"AtTheEnd", FillRules::Bytes, shapeOf(5, 5), "aa| bbbbbb", {"aa"}, 6},
      {"First", FillRules::Bytes, shapeOf(5, 5), "bbbbbb cc", {}, 6},
      {"PastTheFirstLine",
       FillRules::Bytes,
       shapeOf(10, 5),
       "aa bbbb ccccccc",
       {"aa bbbb"},
       7},
      // The tab reaches column 8 of the line, past the text's column 2:
      // the first line cannot take the last word.
      {"TabsOnTheFirstLine",
       FillRules::Utf8,
       FillShape{12, 2, 12, 2, 2, 2},
       "be\t vdpg \xC3\xA9\xC3\xA9\xC3\xA9",
       {"be\t vdpg"},
       3},
      {"Accented",
       FillRules::Utf8,
       shapeOf(5, 5),
       "a b\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       {"a"},
       6},
  };
}

}  // namespace lf::test
