/*
 * Checks the shared text measuring at the edges of its block-wise reads: lengths around eight and
 * sixteen bytes, starts near the end of the text, and characters whose bytes and columns differ.
 * The pieces are tested twice, first against a table of expected ends and then by comparing the
 * many-at-once search with the one-by-one search on random texts.
 */
#include "reformat/fill_measure.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/fill_script.h"

namespace lf {
namespace {

TEST(FillMeasureTest, PlainIsNoTabAndUnderUtf8NoByteBeyondAscii) {
  FillMeasure bytes(FillRules::Bytes);
  FillMeasure utf8(FillRules::Utf8);
  // Every length around the steps of eight and sixteen bytes, with the odd
  // byte at every place.
  for (size_t size = 1; size < 40; ++size) {
    for (size_t at = 0; at < size; ++at) {
      std::string text(size, 'a');
      EXPECT_TRUE(bytes.plain(text));
      EXPECT_TRUE(utf8.plain(text));
      text[at] = '\t';
      EXPECT_FALSE(bytes.plain(text)) << size << " " << at;
      EXPECT_FALSE(utf8.plain(text)) << size << " " << at;
      // A byte beyond ASCII is one column like any other under the byte rules, so only the UTF-8
      // rules refuse it.
      text[at] = '\xC3';
      EXPECT_TRUE(bytes.plain(text)) << size << " " << at;
      EXPECT_FALSE(utf8.plain(text)) << size << " " << at;
    }
  }
}

TEST(FillMeasureTest, TabsReachTheNextStopOfTheOutputLine) {
  FillMeasure measure(FillRules::Utf8);
  EXPECT_EQ(measure.advance(0, "ab\tc", 0), 9u);
  // The text starts at output column 4, so the tab starts at 6 and reaches 8, which is 4 columns
  // into the text; "c" makes 5.
  EXPECT_EQ(measure.advance(0, "ab\tc", 4), 5u);
  // The first tab goes from 3 to 8; the second starts on a stop and takes a full eight.
  EXPECT_EQ(measure.advance(3, "\t\t", 0), 16u);
  // The ideograph covers columns 7 and 8, so the tab runs from 9 to 16, and 16 - 7 is 9.
  EXPECT_EQ(measure.advance(0, "\xE6\xBC\xA2\t", 7), 9u);
}

TEST(FillMeasureTest, WiderLooksAtTheColumnsNotTheBytes) {
  FillMeasure measure(FillRules::Utf8);
  EXPECT_FALSE(measure.wider("abc", 3));
  EXPECT_TRUE(measure.wider("abcd", 3));
  // Three bytes, two columns each.
  EXPECT_FALSE(measure.wider("\xE6\xBC\xA2\xE6\xBC\xA2", 4));
  EXPECT_TRUE(measure.wider("\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2", 5));
  // A long run of combining marks takes no column.
  std::string marks = "e";
  for (int at = 0; at < 100; ++at) marks += "\xCC\x81";
  // The first look takes 4 * 1 + 8 = 12 bytes, drawn back to 11 so as not to split a mark. It
  // finds one column, which decides nothing, so the whole text is measured.
  EXPECT_FALSE(measure.wider(marks, 1));
}

TEST(FillMeasureTest, HasBlankLooksFromWhereItIsAsked) {
  const std::string text = "abcdefghijklmnop qrstuvwxyz";
  EXPECT_TRUE(FillMeasure::hasBlank(text, 0));
  EXPECT_TRUE(FillMeasure::hasBlank(text, 16));
  // Where sixteen bytes are read at once, the read starts at 11 and still sees the blank at 16,
  // which must not count.
  EXPECT_FALSE(FillMeasure::hasBlank(text, 17));
  EXPECT_FALSE(FillMeasure::hasBlank("abc", 0));
  EXPECT_TRUE(FillMeasure::hasBlank("a c", 1));
}

struct PieceCase {
  const char* name;
  const char* text;
  size_t from;
  FillPiece piece;
};

class FillMeasurePieceTest : public testing::TestWithParam<PieceCase> {};

TEST_P(FillMeasurePieceTest, EndsAtTheNextPlaceToBreak) {
  const PieceCase& c = GetParam();
  FillMeasure measure(FillRules::Utf8);
  const FillPiece piece = measure.piece(c.text, c.from);
  EXPECT_EQ(piece.end, c.piece.end);
  EXPECT_EQ(piece.next, c.piece.next);
  EXPECT_EQ(piece.ascii, c.piece.ascii);
}

// The expected values are `end`, `next` and `ascii`. In "ab \t cd" the word ends at 2 and the run
// of three blanks and tabs at 5. Between ideographs there is nothing to skip, so `end` equals
// `next`.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillMeasurePieceTest,
    testing::Values(
        PieceCase{"AWordAndItsBlanks", "ab \t cd", 0, {2, 5, true}},
        PieceCase{"TheLastWord", "ab \t cd", 5, {7, 7, true}},
        PieceCase{"InTheLastSixteenBytes",
                  "abcdefghijklmnopqrstu vw",
                  18,
                  {21, 22, true}},
        PieceCase{"AccentedLetters", "caf\xC3\xA9 x", 0, {5, 6, false}},
        PieceCase{
            "BetweenIdeographs", "\xE6\xBC\xA2\xE5\xAD\x97", 0, {3, 3, false}}),
    [](const testing::TestParamInfo<PieceCase>& info) {
      // GoogleTest takes only letters and digits in such a name.
      return std::string(info.param.name);
    });

TEST(FillMeasurePieceTest, ManyAtOnceAsOneByOne) {
  // A fixed seed, so that a failure comes back on the next run.
  std::mt19937 random(5);
  FillMeasure measure(FillRules::Utf8);
  for (int round = 0; round < 300; ++round) {
    const std::string text =
        test::scriptText(test::randomScript(random, 40, round % 2 == 1));
    FillPiece pieces[16];
    for (size_t from = 0; from < text.size();) {
      const size_t found = measure.asciiPieces(text, from, pieces, 16);
      for (size_t at = 0; at < found; ++at) {
        const FillPiece one = measure.piece(text, from);
        ASSERT_EQ(pieces[at].end, one.end) << text << " at " << from;
        ASSERT_EQ(pieces[at].next, one.next) << text << " at " << from;
        ASSERT_TRUE(one.ascii);
        from = one.next;
      }
      // The fast search may find nothing, as in a text under 32 bytes or at a word beyond ASCII.
      // One ordinary piece then moves `from` on, without which the loop would not end.
      if (found == 0) from = measure.piece(text, from).next;
    }
  }
}

}  // namespace
}  // namespace lf
