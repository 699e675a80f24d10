/*
 * Runs GreedyFill against expectations shared through the test support code, then against cases
 * that hold for a greedy fill alone. The parameterized suites take a whole case as their parameter
 * and pass it to a helper templated on the fill. The last two tests stream long input and bound
 * the bytes still held, which the line-by-line cases do not measure.
 */
#include "reformat/greedy_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/fill_cases.h"
#include "support/fill_script.h"

namespace lf {
namespace {

using test::caseName;
using test::FillCase;
using test::shapeOf;
using test::StopCase;

class GreedyFillTest : public testing::TestWithParam<FillCase> {};

TEST_P(GreedyFillTest, PutsAsManyWordsOnEachLineAsFit) {
  test::expectCase<GreedyFill>(GetParam());
}

// The prefix keeps these names apart from the second instantiation of the same suite, and caseName
// supplies the rest.
INSTANTIATE_TEST_SUITE_P(Shared, GreedyFillTest,
                         testing::ValuesIn(test::sharedFillCases()),
                         caseName<FillCase>);

// At width 6, "aaa bb" fills the line exactly and "cc ddddd" would need 8 columns, so "cc" stands
// alone. At width 3, "a b" fits and adding " c" would need 5.
INSTANTIATE_TEST_SUITE_P(Greedy, GreedyFillTest,
                         testing::Values(FillCase{"FillsEachLineBeforeTheNext",
                                                  FillRules::Bytes,
                                                  shapeOf(6, 6),
                                                  "aaa bb cc ddddd",
                                                  {"aaa bb", "cc", "ddddd"}},
                                         FillCase{
                                             "ALongSegmentGivesManyLines",
                                             FillRules::Bytes,
                                             shapeOf(3, 3),
                                             "a| b c d e f g h",
                                             {"a b", "c d", "e f", "g h"}}),
                         caseName<FillCase>);

class GreedyFillStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(GreedyFillStopTest, HandsOnTheTextBeforeAndThrows) {
  test::expectStop<GreedyFill>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shared, GreedyFillStopTest,
                         testing::ValuesIn(test::sharedStopCases()),
                         caseName<StopCase>);

TEST(GreedyFillFirstTest, MarksOnlyTheParagraphsFirstLine) {
  test::expectFirstMarks<GreedyFill>();
}

TEST(GreedyFillPropertyTest, HoldsAtNarrowWidthsWithEitherLongWordRule) {
  test::expectNarrowParagraphsFilled<GreedyFill>(20270105);
}

TEST(GreedyFillPropertyTest, KeepsTheWordsWithinTheWidths) {
  test::expectRandomParagraphsFilled<GreedyFill>(20270102);
}

TEST(GreedyFillStreamTest, HoldsLessThanALineAndAWord) {
  std::mt19937 random(7);
  test::RecordedLines lines;
  GreedyFill fill(FillRules::Utf8, LongWords::Keep, test::notAnItem, &lines);
  fill.start(shapeOf(60, 60));
  size_t most = 0;
  for (int segment = 0; segment < 200000; ++segment) {
    const std::string text = test::randomScript(random, 10, false);
    // Without a bar, find gives npos and substr keeps the whole text.
    fill.add(" ", text.substr(0, text.find('|')));
    // Measured after each add, since finish hands on the remainder.
    most = std::max(most, fill.heldBytes());
    // Emptied each round so that recorded lines do not pile up over 200000 segments.
    lines.lines.clear();
  }
  fill.finish();
  // This bound counts bytes while the width of 60 counts columns, and one UTF-8 character can take
  // up to four bytes.
  EXPECT_LT(most, 200u);
}

// With no blanks to break at, lines can only leave early through breaks next to wide characters.
TEST(GreedyFillStreamTest, StreamsWideCharactersWithoutBlanks) {
  const test::StreamHeld held = test::streamWideText<GreedyFill>();
  EXPECT_GT(held.linesBeforeEnd, 10000u);
  EXPECT_LT(held.bytes, 400u);
}

}  // namespace
}  // namespace lf
