/*
 * Runs OptimalFill on fixed cases, random paragraphs and long streams. Scripts go through
 * fillScript, which leaves the finished lines in a RecordedLines. For random paragraphs the cost
 * of those lines, summed with lineCost, must equal what leastCost finds by a separate search over
 * the same text. Stream tests keep only counts: streamOf samples what the fill holds after each
 * segment and reads the line count before finish, so that lines handed on at the very end cannot
 * hide a fill that merely buffers.
 */
#include "reformat/optimal_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/fill_cases.h"
#include "support/fill_script.h"

namespace lf {
namespace {

using test::caseName;
using test::FillCase;
using test::notAnItem;
using test::RecordedLines;
using test::shapeOf;
using test::StopCase;
using test::withGoals;

class OptimalFillTest : public testing::TestWithParam<FillCase> {};

TEST_P(OptimalFillTest, MakesTheSquaredShortfallsLeast) {
  test::expectCase<OptimalFill>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shared, OptimalFillTest,
                         testing::ValuesIn(test::sharedFillCases()),
                         caseName<FillCase>);

// These answers rest on the squared differences. In BalancesTheLines, filling greedily gives "aaa
// bb" and "cc", which cost 0 + 16 against a goal of 6, while "aaa" and "bb cc" cost 9 + 1. In
// AimsAtTheGoal, "aaaa bb" misses the goal of 6 by one column and costs 1, though "aaaa bb cc"
// would also fit in the width of 10.
INSTANTIATE_TEST_SUITE_P(
    Optimal, OptimalFillTest,
    testing::Values(FillCase{"BalancesTheLines",
                             FillRules::Bytes,
                             shapeOf(6, 6),
                             "aaa bb cc ddddd",
                             {"aaa", "bb cc", "ddddd"}},
                    FillCase{"TheLastLineIsFree",
                             FillRules::Bytes,
                             shapeOf(9, 9),
                             "aaaa bbbb c",
                             {"aaaa bbbb", "c"}},
                    FillCase{"AimsAtTheGoal",
                             FillRules::Bytes,
                             withGoals(shapeOf(10, 10), 6, 6),
                             "aaaa bb cc ddd",
                             {"aaaa bb", "cc ddd"}},
                    FillCase{"AWideFirstLineReachesPastNarrowOnes",
                             FillRules::Bytes,
                             withGoals(shapeOf(29, 5), 26, 4),
                             "biplovwrst|  pzfg z",
                             {"biplovwrst  pzfg z"}}),
    caseName<FillCase>);

class OptimalFillStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(OptimalFillStopTest, HandsOnTheTextBeforeAndThrows) {
  test::expectStop<OptimalFill>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shared, OptimalFillStopTest,
                         testing::ValuesIn(test::sharedStopCases()),
                         caseName<StopCase>);

// The seven-column word exceeds the later width of 5, but "aa bbbbbbb" fills the first line's 10
// columns exactly, so LongWords::Stop must not throw here.
TEST(OptimalFillStopTest, AWordWiderThanLaterLinesStaysOnTheFirst) {
  RecordedLines lines;
  OptimalFill fill(FillRules::Bytes, LongWords::Stop, nullptr, &lines);
  EXPECT_EQ(test::fillScript(fill, lines, shapeOf(10, 5), "aa bbbbbbb cc"),
            (std::vector<std::string>{"aa bbbbbbb", "cc"}));
}

TEST(OptimalFillFirstTest, MarksOnlyTheParagraphsFirstLine) {
  test::expectFirstMarks<OptimalFill>();
}

TEST(OptimalFillPropertyTest, HoldsAtNarrowWidthsWithEitherLongWordRule) {
  test::expectNarrowParagraphsFilled<OptimalFill>(20270106);
}

TEST(OptimalFillPropertyTest, KeepsTheWordsWithinTheWidths) {
  test::expectRandomParagraphsFilled<OptimalFill>(20270103);
}

// A line wider than its room can only be a single long word, which no break could shorten, so it
// costs nothing. Otherwise being over the goal counts as much as being under it: 7 columns against
// a goal of 6 cost 1, as 5 do.
int64_t lineCost(size_t width, size_t room, size_t goal) {
  if (width > room) return 0;
  const int64_t shortfall =
      static_cast<int64_t>(goal) - static_cast<int64_t>(width);
  return shortfall * shortfall;
}

// The least cost of a paragraph of ASCII text without tabs, by trying
// every line from every line start.
int64_t leastCost(std::string_view text, const FillShape& shape) {
  std::vector<size_t> starts, ends;
  for (size_t at = 0; at < text.size();) {
    starts.push_back(at);
    while (at < text.size() && text[at] != ' ') ++at;
    ends.push_back(at);
    while (at < text.size() && text[at] == ' ') ++at;
  }
  const size_t words = starts.size();
  const int64_t none = INT64_MAX;
  // Entry i is the least cost of the lines before a line that starts with word i. Only earlier
  // starts write to an entry, so it is final when the loop reaches it.
  std::vector<int64_t> best(words + 1, none);
  best[0] = 0;
  int64_t least = none;
  for (size_t from = 0; from < words; ++from) {
    if (best[from] == none) continue;
    const size_t room = from == 0 ? shape.firstWidth : shape.restWidth;
    const size_t goal = from == 0 ? shape.firstGoal : shape.restGoal;
    for (size_t to = from; to < words; ++to) {
      // Offsets are taken from the text itself, so runs of several blanks inside a line count in
      // full.
      const size_t width = ends[to] - starts[from];
      // A first word is accepted whatever its width. After that, widths only grow with `to`, so
      // the first line that is too wide ends the search from this start.
      if (width > room && to > from) break;
      if (to + 1 == words) {
        // The last line adds no cost of its own, so a paragraph that fits on one line costs 0.
        least = std::min(least, best[from]);
      } else {
        best[to + 1] =
            std::min(best[to + 1], best[from] + lineCost(width, room, goal));
      }
    }
  }
  return least;
}

TEST(OptimalFillPropertyTest, ReachesTheLeastCostOfEveryBreaking) {
  std::mt19937 random(20270104);
  for (int round = 0; round < 2000; ++round) {
    FillShape shape = shapeOf(4 + random() % 30, 4 + random() % 30);
    shape.firstGoal -= random() % 5;
    shape.restGoal -= random() % 5;
    const std::string script =
        test::randomScript(random, 1 + random() % 29, false);
    RecordedLines lines;
    // Keep lets words wider than the room pass instead of throwing, and the null check allows
    // every line start, the same freedom that leastCost assumes.
    OptimalFill fill(FillRules::Bytes, LongWords::Keep, nullptr, &lines);
    test::fillScript(fill, lines, shape, script);
    int64_t cost = 0;
    for (size_t at = 0; at + 1 < lines.lines.size(); ++at) {
      cost += at == 0 ? lineCost(lines.lines[at].size(), shape.firstWidth,
                                 shape.firstGoal)
                      : lineCost(lines.lines[at].size(), shape.restWidth,
                                 shape.restGoal);
    }
    // Costs are compared, not the lines, because different breaks may tie for the least.
    ASSERT_EQ(cost, leastCost(test::scriptText(script), shape))
        << script << " in " << shape.firstWidth << "/" << shape.firstGoal
        << ", " << shape.restWidth << "/" << shape.restGoal << ": "
        << testing::PrintToString(lines.lines);
  }
}

// Feeds `words` words in segments of ten and returns the most words and
// bytes held at once and the lines handed on before the paragraph's end.
struct Held {
  // Peaks over the whole stream; those of words and bytes may come from different moments.
  size_t words = 0;
  size_t bytes = 0;
  size_t linesBeforeEnd = 0;
};

// Drops the text and keeps a count, so the test's own memory does not grow with the stream.
class CountedLines : public FilledLines {
 public:
  void line(std::string_view, bool) override { ++count; }
  size_t count = 0;
};

template <typename NextSegment>
Held streamOf(size_t segments, NextSegment nextSegment) {
  CountedLines lines;
  OptimalFill fill(FillRules::Utf8, LongWords::Keep, notAnItem, &lines);
  fill.start(withGoals(shapeOf(60, 60), 55, 55));
  Held held;
  for (size_t segment = 0; segment < segments; ++segment) {
    fill.add(" ", nextSegment());
    held.words = std::max(held.words, fill.heldWords());
    held.bytes = std::max(held.bytes, fill.heldBytes());
  }
  held.linesBeforeEnd = lines.count;
  fill.finish();
  return held;
}

TEST(OptimalFillStreamTest, HandsOnLinesAsTheCandidatesAgree) {
  std::mt19937 random(11);
  std::string segment;
  // The segment lives outside the lambda because the returned view must stay valid until `add` has
  // taken it. Leading blanks are cut off, as `add` requires.
  const Held held = streamOf(200000, [&] {
    segment = test::randomScript(random, 10, false);
    std::replace(segment.begin(), segment.end(), '|', ' ');
    return std::string_view(segment).substr(segment.find_first_not_of(' '));
  });
  // Staying under half the bound shows that lines leave because the candidates agree, not because
  // the bound forces a commit.
  EXPECT_LT(held.words, kOptimalFillHeldWords / 2);
  EXPECT_GT(held.linesBeforeEnd, 100000u);
}

TEST(OptimalFillStreamTest, StreamsWideCharactersWithoutBlanks) {
  const test::StreamHeld held = test::streamWideText<OptimalFill>();
  EXPECT_GT(held.linesBeforeEnd, 10000u);
  EXPECT_LT(held.bytes, 20000u);
}

TEST(OptimalFillStreamTest, CommitsTheBestSoFarPastTheBound) {
  // Words all alike: many sequences tie for long.
  const Held held = streamOf(200000, [] {
    return "abcd efgh ijkl mnop qrst uvwx yzab cdef "
           "ghij klmn";
  });
  // A segment brings ten words at once, hence the slack of ten. Each word takes four letters and a
  // blank, which gives the five bytes a word below.
  EXPECT_LE(held.words, kOptimalFillHeldWords + 10);
  EXPECT_LT(held.bytes, (kOptimalFillHeldWords + 10) * 5);
  EXPECT_GT(held.linesBeforeEnd, 100000u);
}

}  // namespace
}  // namespace lf
