/*
 * Feeds short texts through the host layout and compares the complete output with what is
 * expected. Most checks are rows of one table driving a parameterized test, where a row may change
 * the settings before the run; the output is then laid out once more and must come back unchanged.
 * The remaining tests build inputs around the file table's block size, stop at an overlong word,
 * use Code page 437 bytes, or check how the layout is chosen from the settings and line ends.
 */
#include "reformat/host_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/text_file.h"
#include "support/host_layout_run.h"

namespace lf {
namespace {

struct LayoutCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only ASCII
  // letters, digits and underscores, or GoogleTest refuses it.
  const char* name;
  std::string input;
  int margin;
  std::string expected;
  // Runs on the settings after the margin is set. The default does nothing, so that rows without
  // special settings can leave it out; an empty function would throw when called.
  std::function<void(EngineSettings*)> adjust = [](EngineSettings*) {};
};

class HostLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(HostLayoutTest, KeepsTheShapeOfTheText) {
  const LayoutCase& c = GetParam();
  EngineSettings settings = test::hostSettings(c.margin);
  c.adjust(&settings);
  const test::LayoutRun run = test::runLayout(c.input, settings);
  // This holds even for LongWordStandsAlone, whose eight-letter word exceeds its margin of 5, so
  // the settings from the helper have to keep long words rather than stop at them.
  EXPECT_FALSE(run.wordTooLong);
  EXPECT_EQ(run.output, c.expected);
  // A second run at the same width changes nothing.
  EXPECT_EQ(test::runLayout(run.output, settings).output, run.output);
}

// In ListItemHangs the margin is 10: "- item one" fills it exactly, the following lines hang two
// columns in, under the item's text, and "  two three" would take 11, so "three" moves down. In
// AnEnumeratorMovesTheBreakBack "the year" would fit in 10, but the next line would then begin
// with "2019.", which reads as an enumerator; the break goes before "year" instead, and "year
// 2019." takes exactly 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostLayoutTest,
    testing::Values(
        LayoutCase{"DotLinesAreText", "Put it in\n.gitignore\n...and push.\n",
                   40, "Put it in .gitignore ...and push.\n"},
        LayoutCase{"EveryBlankLineKept", "a\n\n\nb\n", 40, "a\n\n\nb\n"},
        LayoutCase{"BlankLinesWithTabsWrittenEmpty", "a\n \t\n\t\nb\n", 40,
                   "a\n\n\nb\n"},
        LayoutCase{"NoBlanksAtABreak", "aaa   bbb\n", 5, "aaa\nbbb\n"},
        LayoutCase{"InnerBlanksStay", "a   b\n", 20, "a   b\n"},
        LayoutCase{"SecondLineSetsTheIndentation",
                   "   first line words\nsecond\n", 12,
                   "   first\nline words\nsecond\n"},
        LayoutCase{"DeeperLineOpensAParagraph", "text\n    deeper\n", 40,
                   "text\n    deeper\n"},
        LayoutCase{"LaterLinesJoinAtTheSecondLinesIndentation",
                   "  a\nb\nc\n  d\n", 5, "  a b\nc\n  d\n"},
        LayoutCase{"ListItemHangs", "- item one two three\n", 10,
                   "- item one\n  two\n  three\n"},
        LayoutCase{"ListItemsEachOpenAParagraph", "- one\n- two\n1. three\n",
                   40, "- one\n- two\n1. three\n"},
        LayoutCase{"ListItemsSecondLineSetsTheIndentation",
                   "- item one two\nthree four five six\n", 12,
                   "- item one\ntwo three\nfour five\nsix\n"},
        LayoutCase{"QuotesJoinUnderTheSameKeyOnly", "> a\n> b\n>> c\n> d\n", 40,
                   "> a b\n>> c\n> d\n"},
        LayoutCase{"QuotedEmptyLineStandsAsItIs", "> a\n> \n> b\n", 40,
                   "> a\n> \n> b\n"},
        LayoutCase{"ABulletNeverStartsAContinuation", "aaa - bbb\n", 5,
                   "aaa -\nbbb\n"},
        LayoutCase{"AnEnumeratorMovesTheBreakBack", "the year 2019. was\n", 10,
                   "the\nyear 2019.\nwas\n"},
        LayoutCase{"ABulletCutFromWideTextNeverStartsAContinuation",
                   "xx -\xE4\xB8\xAD\xE6\x96\x87 yy\n", 2,
                   "xx -\n\xE4\xB8\xAD\n\xE6\x96\x87\nyy\n"},
        LayoutCase{"FencedCodeLeftAlone", "```\na   b  \n\n```\ntext\n", 40,
                   "```\na   b  \n\n```\ntext\n"},
        LayoutCase{"AFenceNeverClosedHoldsToTheEnd",
                   "x y\n```\n  a   b\n\n c\n", 2,
                   "x\ny\n```\n  a   b\n\n c\n"},
        LayoutCase{"TildesUnderTextUnderlineIt",
                   "1.0.4 (20 Dec 06)\n~~~~~~~~~~~~~~~~~\nFixes some bugs\n",
                   10,
                   "1.0.4 (20\nDec 06)\n~~~~~~~~~~~~~~~~~\nFixes some\nbugs\n"},
        LayoutCase{"TablesAndRulesLeftAlone",
                   "| a |  b |\n-----\ntext that is long\n", 8,
                   "| a |  b |\n-----\ntext\nthat is\nlong\n"},
        LayoutCase{"MarkdownIndentedCodeLeftAlone",
                   "# T\n\npara\n\n    code  x\n\n    more\nback to\ntext\n",
                   40,
                   "# T\n\npara\n\n    code  x\n\n    more\nback to text\n"},
        LayoutCase{"IndentedCodeRightAfterAHeadingLeftAlone",
                   "## Build\n\n    $ make\n    $ make install\n", 40,
                   "## Build\n\n    $ make\n    $ make install\n"},
        LayoutCase{
            "CodeAfterACommentsEndStandsAsItIs",
            "/*\n * one two three four\n * five */ int x = 1;\n", 12,
            "/*\n * one two\n * three\n * four\n * five */ int x = 1;\n"},
        LayoutCase{"IndentedCodeOfQuotesAndItemsLeftAlone",
                   "# T\n\ntext\n\n    > a quote in code\n    - an item in "
                   "code\n",
                   12,
                   "# T\n\ntext\n\n    > a quote in code\n    - an item in "
                   "code\n"},
        LayoutCase{"IndentedTextOutsideMarkdownIsText",
                   "para\n\n    a b\n    c\n", 40, "para\n\n    a b c\n"},
        LayoutCase{"BlockCommentStarsArePrefixes",
                   "/*\n * a\n * b\n */\n* item\n", 40,
                   "/*\n * a b\n */\n* item\n"},
        LayoutCase{"TabsInTheIndentationWrittenBack",
                   "\ta b c\n        d\n\n\tx\n\ty z w\n", 12,
                   "\ta b\n        c d\n\n\tx y\n\tz w\n"},
        LayoutCase{"LongWordStandsAlone", "ab cdefghij kl\n", 5,
                   "ab\ncdefghij\nkl\n"},
        LayoutCase{"WidestMarginUnwraps", "a\nb\nc\n\nd\n", 10000,
                   "a b c\n\nd\n"},
        LayoutCase{"WideTextJoinsWithoutABlank",
                   "\xE4\xB8\xAD\xE6\x96\x87\n\xE4\xB8\xAD\xE6\x96\x87\n", 40,
                   "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\n"},
        LayoutCase{"SplitOnlyNeverJoins", "one two three\nfour\n", 9,
                   "one two\nthree\nfour\n",
                   [](EngineSettings* s) { s->host.splitOnly = true; }},
        LayoutCase{"UniformSpacing", "a  b.  c\nd.\ne\n", 40, "a b.  c d.  e\n",
                   [](EngineSettings* s) { s->host.uniformSpacing = true; }},
        LayoutCase{"OnlyLinesUnderThePrefix", "x  y\n# a\n# b\nz\n", 40,
                   "x  y\n# a b\nz\n",
                   [](EngineSettings* s) { s->host.prefix = "#"; }},
        LayoutCase{"CrownMargin", "  aaa bbb\n      ccc ddd\n      eee\n", 12,
                   "  aaa bbb\n      ccc\n      ddd\n      eee\n",
                   [](EngineSettings* s) { s->host.crownMargin = true; }},
        LayoutCase{"TaggedParagraph",
                   "Term    a definition\n        that hangs\nNext\n", 20,
                   "Term    a definition\n        that hangs\nNext\n",
                   [](EngineSettings* s) { s->host.taggedParagraph = true; }}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
      return info.param.name;
    });

TEST(HostLayoutFailureTest, AWordTooLongStopsAfterTheLinesBeforeIt) {
  EngineSettings settings = test::hostSettings(5);
  settings.longWords = LongWords::Stop;
  const test::LayoutRun run =
      test::runLayout("one\n\nab cdefghij kl\n", settings);
  // The reported value is the word's length: "cdefghij" has 8 letters against a margin of 5. The
  // "ab" before it is still written as a line of its own, while "kl" after it does not appear.
  EXPECT_EQ(run.wordTooLong, 8u);
  EXPECT_EQ(run.output, "one\n\nab\n");
}

TEST(HostLayoutPiecesTest, ALineLongerThanABlockIsFilledWhole) {
  std::string line;
  while (line.size() < 3 * FileTable::kBlockSize) line += "word and more ";
  // Drops the final blank, so that the line's words number its blanks plus one, which the last
  // check relies on.
  line.pop_back();
  const test::LayoutRun run =
      test::runLayout("> " + line + "\n", test::hostSettings(60));
  size_t words = 0;
  size_t start = 0;
  for (size_t end; (end = run.output.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string_view out(run.output.data() + start, end - start);
    // Ends the test on a mismatch, since substr(2) below would throw on a line shorter than the
    // prefix.
    ASSERT_TRUE(out.starts_with("> ")) << out;
    // The margin covers the repeated "> " too, which leaves 58 columns for the words.
    EXPECT_LE(out.size(), 60u);
    // A line with n blanks between its words holds n + 1 words; the increment after this loop adds
    // the last one.
    for (char c : out.substr(2)) words += c == ' ' ? 1 : 0;
    ++words;
  }
  // A word lost, doubled or split where two blocks of input meet would change the total.
  EXPECT_EQ(words,
            static_cast<size_t>(std::count(line.begin(), line.end(), ' ')) + 1);
}

TEST(HostLayoutPiecesTest, AWordLongerThanABlockIsKeptWhole) {
  // Ten bytes more than a block, so the word cannot lie whole in one block wherever it starts.
  const std::string word(FileTable::kBlockSize + 10, 'w');
  const test::LayoutRun run =
      test::runLayout("ab\n\n# " + word + " cd\n", test::hostSettings(60));
  // Being over the margin of 60, the word takes a line of its own, and "cd" follows under the
  // repeated "# " prefix.
  const std::string expected = "ab\n\n# " + word + "\n# cd\n";
  EXPECT_EQ(run.output.size(), expected.size());
  // Compared as a bool, since EXPECT_EQ would print both texts, each longer than a block, on a
  // failure; the message shows just the two ends.
  EXPECT_TRUE(run.output == expected)
      << run.output.substr(0, 40) << "..."
      << run.output.substr(run.output.size() - 20);
}

TEST(HostLayoutPiecesTest, AFirstLineAtABlocksEndJoinsTheLineAfterIt) {
  // A paragraph's first line waits for the second, which may start the
  // reader's next block: the first line's text must outlive its block,
  // which the next one overwrites.
  std::string filler;
  while (filler.size() < FileTable::kBlockSize - 30) filler += "ab\n\n";
  // Slides the paragraph across the end of the first block. The filler stops 27 to 30 bytes short
  // of it, and the paragraph starts shift + 2 bytes after the filler. Its first line has 14 bytes
  // with the line end, so with 30 bytes left it ends exactly at the block's end for a shift of 14,
  // since 14 + 2 + 14 = 30; at 40 the paragraph starts past it.
  for (size_t shift = 1; shift <= 40; ++shift) {
    const std::string before = filler + std::string(shift, 'c') + "\n\n";
    const test::LayoutRun run =
        test::runLayout(before + "one two three\nfour five six\n\n" + filler,
                        test::hostSettings(60));
    EXPECT_TRUE(run.output ==
                before + "one two three four five six\n\n" + filler)
        << shift << ": " << run.output.substr(before.size() - 8, 60);
  }
}

TEST(HostLayoutPiecesTest, ALineLeftAloneLongerThanABlockStaysWhole) {
  // The leading "|" makes shapeOf class the row as verbatim. It is 105 bytes longer than a block
  // and has blanks where filled text could break, so unchanged output shows that neither the
  // margin nor the block's end splits it.
  const std::string row = "| " + std::string(FileTable::kBlockSize, 'x') + " " +
                          std::string(100, 'y') + " |";
  const test::LayoutRun run =
      test::runLayout(row + "\ntext\n", test::hostSettings(60));
  EXPECT_EQ(run.output, row + "\ntext\n");
}

// Code page 437 text keeps its accented letters at the ends of its lines,
// and the bytes of a Unicode space in UTF-8, which are letters there
// ("\xC2\xA0" is "┬á").
TEST(HostLayoutEncodingTest, PcBytesLoseNothing) {
  FormatChoice format;
  format.lineEnds = LineEnds::Unix;
  format.encoding = Encoding::Cp437;
  // The literal is split after \x81 because the "b" and "e" that follow are hex digits and would
  // be read as part of the escape.
  const test::LayoutRun run = test::runLayout(
      "Caf\x82 \x82l\x8A"
      "ve \x81"
      "ber\n",
      test::hostSettings(6), format);
  EXPECT_EQ(run.output,
            "Caf\x82\n\x82l\x8A"
            "ve\n\x81"
            "ber\n");
  // Read as UTF-8, \xE3\x80\x80 is the space U+3000 and would be stripped from the line's end like
  // \xC2\xA0. The ">" keeps the second line from joining the first, so both sequences stay at a
  // line end.
  const std::string spaces = "caf\xC2\xA0\n> ab\xE3\x80\x80\n";
  EXPECT_EQ(test::runLayout(spaces, test::hostSettings(40), format).output,
            spaces);
}

struct ChoiceCase {
  Layout asked;
  MarkMode mode;
  LineEnds lineEnds;
  Layout chosen;
};

TEST(ChosenLayoutTest, AutoFollowsTheLineEndsAndMarkedModeIsThePcs) {
  // Marked mode gives the PC layout even where Host was asked for, as the last row has it. In
  // plain mode a layout asked for by name stands whatever the line ends are, and Auto alone looks
  // at them.
  const ChoiceCase cases[] = {
      {Layout::Auto, MarkMode::Plain, LineEnds::Unix, Layout::Host},
      {Layout::Auto, MarkMode::Plain, LineEnds::Pc, Layout::Pc},
      {Layout::Auto, MarkMode::Marked, LineEnds::Unix, Layout::Pc},
      {Layout::Pc, MarkMode::Plain, LineEnds::Unix, Layout::Pc},
      {Layout::Host, MarkMode::Plain, LineEnds::Pc, Layout::Host},
      {Layout::Host, MarkMode::Marked, LineEnds::Unix, Layout::Pc},
  };
  for (const ChoiceCase& c : cases) {
    EngineSettings settings;
    settings.layout = c.asked;
    settings.mode = c.mode;
    TextFormat format;
    format.lineEnds = c.lineEnds;
    EXPECT_EQ(chosenLayout(settings, format), c.chosen);
  }
}

}  // namespace
}  // namespace lf
