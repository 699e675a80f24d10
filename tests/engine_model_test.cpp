#include "engine_model.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lf::model {
namespace {

ModelSettings settings(int margin, bool marked = false) {
  ModelSettings result;
  result.margin = margin;
  result.marked = marked;
  return result;
}

// The model itself, on cases worked out by hand: the reference is only as
// good as its own rules.
struct ModelCase {
  const char* input;
  int margin;
  bool marked;
  const char* output;
  bool wordTooLong;
};

class ModelRulesTest : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelRulesTest, GivesTheWorkedOutput) {
  const ModelCase& c = GetParam();
  const JobResult result =
      reformatByModel(c.input, settings(c.margin, c.marked));
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.wordTooLong, c.wordTooLong);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, ModelRulesTest,
    testing::Values(
        ModelCase{"Line one of text\r\ncontinues here.\r\n\r\nSecond "
                  "paragraph.\r\n",
                  20, false,
                  "Line one of text\r\ncontinues here.\r\n   Second "
                  "paragraph.\r\n",
                  false},
        ModelCase{"the quick brown\r\n", 9, false, "the quick\r\nbrown\r\n",
                  false},
        ModelCase{"aaa  bb ccc\r\n", 6, false, "aaa \r\nbb ccc\r\n", false},
        ModelCase{"\r\nabcdefghij klm\r\n", 10, false,
                  "  \r\nabcdefghij\r\nklm\r\n", false},
        // The carried text breaks at the joining blank; the long word
        // then ends the job and nothing of it is written.
        ModelCase{"ok\r\nabcdefghijkl mn\r\n", 10, false, "ok\r\n", true},
        ModelCase{"abcdefghijkl\r\n", 10, false, "", true},
        ModelCase{"one two three four five six seven\r\n\r\n\r\neight "
                  "nine\r\nten\r\n",
                  12, true,
                  "one two\r\nthree four\r\nfive six\r\n+seven\r\n   "
                  "eight\r\nnine ten\r\n",
                  false},
        // Line feeds: consumed after a line end, kept inside a line (where
        // they are trim characters only at its ends).
        ModelCase{"A\r\n\n\nB", 20, false, "A B\r\n", false},
        ModelCase{"A\nB\r\n", 20, false, "A\nB\r\n", false},
        ModelCase{"A\n\rB\r\n", 20, false, "A\n\rB\r\n", false},
        ModelCase{"A\r\rB", 20, false, "A\r\n   B\r\n", false},
        ModelCase{"A\x1a\r\nB\r\n", 20, false, "A\r\n", false}));

// The engine against the model over random input: every margin, both
// modes, long words stopping and kept, with the batch stage called directly
// and through the interfaces, and the input read whole or a few bytes at a
// time. The benchmark run compares many more
// (bench/engine_differential).
TEST(EngineDifferentialTest, AgreesWithTheModelOnRandomInput) {
  std::mt19937_64 random(20261223);
  for (int i = 0; i < 2000; ++i) {
    const ModelSettings settings = randomSettings(random);
    const std::string input = randomInput(random, settings.margin);
    const JobResult expected = reformatByModel(input, settings);
    for (StageCalls calls : {StageCalls::Direct, StageCalls::Interfaces}) {
      for (Arrival arrival : {Arrival::Whole, Arrival::Trickled}) {
        const JobResult actual =
            reformatByEngine(input, settings, calls, arrival);
        ASSERT_EQ(actual.output, expected.output)
            << "case " << i << ", margin " << settings.margin
            << (arrival == Arrival::Trickled ? ", trickled" : "");
        ASSERT_EQ(actual.wordTooLong, expected.wordTooLong)
            << "case " << i << ", margin " << settings.margin;
      }
    }
  }
}

}  // namespace
}  // namespace lf::model
