/*
 * Pins down how a line is split into prefix, indent, item and text, and which words and endings
 * the paragraph filler may rely on. A table of lines runs through one parameterized test that
 * calls shapeOf and compares the kind and the parts. Plain tests then cover what the table leaves
 * out: a requested prefix, the heading and comment flags, mayContinueWith, endsSentence and
 * trailingWhiteSpace. The tests share no state and can run in any order.
 */
#include "reformat/line_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace lf {
namespace {

// One row of the table: the input line and the parts expected from it. Rows are brace-initialized
// by position, so a new field belongs at the end with a default, or the existing rows shift.
struct ShapeCase {
  // Becomes part of the test's name, so it must be unique among the rows and made of letters and
  // digits, without blanks or dashes.
  const char* name;
  std::string line;
  LineKind kind;
  std::string key;
  // Display columns, not bytes: "  // a comment" gives 2 + 2 + 1 = 5, and " \t \t" gives 16
  // because its tabs reach 8 and then 16.
  size_t indentColumns;
  // Includes the blanks after the bullet, so two blanks in the line mean two blanks here.
  std::string item;
  std::string text;
  // Decides what a star means: " * continues" has the key " *" when this is true, while "* item"
  // has the item "* " when it is false.
  bool inBlockComment = false;
};

// The table's tests are registered as Cases/LineShapeTest, apart from the plain tests named
// LineShapeTest, so a filter for one does not select the other.
class LineShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(LineShapeTest, TakesTheLineApart) {
  const ShapeCase& c = GetParam();
  // The empty prefix lets shapeOf find prefixes by itself, and utf8 keeps its default of true,
  // which the row ending in U+3000 needs. The parts are views into c.line, which outlives them.
  const LineShape shape = shapeOf(c.line, ShapeRules{{}, c.inBlockComment});
  EXPECT_EQ(shape.kind, c.kind);
  EXPECT_EQ(shape.key, c.key);
  EXPECT_EQ(shape.indentColumns, c.indentColumns);
  EXPECT_EQ(shape.item, c.item);
  EXPECT_EQ(shape.text, c.text);
}

// Neighbouring rows differ in one detail that changes the reading, such as "-- why" against
// "--width is". In the literals, a hex escape takes in any hex digits after it, so the blanks
// before "dot" also keep its "d" out of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineShapeTest,
    testing::Values(
        ShapeCase{"Empty", "", LineKind::Blank, "", 0, "", ""},
        ShapeCase{"BlanksAndTabs", " \t \t", LineKind::Blank, "", 16, "", ""},
        ShapeCase{"PlainText", "Put your patterns", LineKind::Text, "", 0, "",
                  "Put your patterns"},
        ShapeCase{"DotIsText", ".gitignore file.", LineKind::Text, "", 0, "",
                  ".gitignore file."},
        ShapeCase{"IndentedWithTrailingBlanks", "   int main() {  \t",
                  LineKind::Text, "", 3, "", "int main() {"},
        ShapeCase{"TabIndentReachesEight", "\tx", LineKind::Text, "", 8, "",
                  "x"},
        ShapeCase{"BlanksThenTab", "  \tx", LineKind::Text, "", 8, "", "x"},
        ShapeCase{"Quote", "> It continues", LineKind::Text, ">", 2, "",
                  "It continues"},
        ShapeCase{"QuoteWithoutBlank", ">It continues", LineKind::Text, ">", 1,
                  "", "It continues"},
        ShapeCase{"NestedQuote", "> > > A nested", LineKind::Text, "> > >", 6,
                  "", "A nested"},
        ShapeCase{"NestedQuoteTight", ">> A nested", LineKind::Text, ">>", 3,
                  "", "A nested"},
        ShapeCase{"QuotedEmptyLine", "> >", LineKind::Blank, "> >", 3, "", ""},
        ShapeCase{"ShellComment", "# set the path", LineKind::Text, "#", 2, "",
                  "set the path"},
        ShapeCase{"DoubleHash", "## Heading", LineKind::Text, "##", 3, "",
                  "Heading"},
        ShapeCase{"HashIncludeIsText", "#include <x>", LineKind::Text, "", 0,
                  "", "#include <x>"},
        ShapeCase{"CppComment", "  // a comment", LineKind::Text, "  //", 5, "",
                  "a comment"},
        ShapeCase{"DocComment", "/// contract", LineKind::Text, "///", 4, "",
                  "contract"},
        ShapeCase{"SqlComment", "-- why", LineKind::Text, "--", 3, "", "why"},
        ShapeCase{"OptionIsText", "--width is", LineKind::Text, "", 0, "",
                  "--width is"},
        ShapeCase{"LispComment", ";; note", LineKind::Text, ";;", 3, "",
                  "note"},
        ShapeCase{"TexComment", "% note", LineKind::Text, "%", 2, "", "note"},
        ShapeCase{"Bullet", "- second item", LineKind::Text, "", 0, "- ",
                  "second item"},
        ShapeCase{"StarBulletOutsideComment", "* item", LineKind::Text, "", 0,
                  "* ", "item"},
        ShapeCase{"StarInBlockComment", " * continues", LineKind::Text, " *", 3,
                  "", "continues", true},
        ShapeCase{"UnicodeBullet", "\xE2\x80\xA2  dot", LineKind::Text, "", 0,
                  "\xE2\x80\xA2  ", "dot"},
        ShapeCase{"Enumerator", "12) twelve", LineKind::Text, "", 0, "12) ",
                  "twelve"},
        ShapeCase{"Roman", "  (iv) four", LineKind::Text, "", 2, "(iv) ",
                  "four"},
        ShapeCase{"Letter", "a) first", LineKind::Text, "", 0, "a) ", "first"},
        ShapeCase{"YearIsAnItem", "2019. was a year", LineKind::Text, "", 0,
                  "2019. ", "was a year"},
        ShapeCase{"DashAloneIsText", "-", LineKind::Text, "", 0, "", "-"},
        ShapeCase{"Rule", "-----", LineKind::Verbatim, "", 0, "", "-----"},
        ShapeCase{"SpacedRule", "* * *", LineKind::Verbatim, "", 0, "",
                  "* * *"},
        ShapeCase{"Table", "| a | b |", LineKind::Verbatim, "", 0, "",
                  "| a | b |"},
        ShapeCase{"QuotedTable", "> | a |", LineKind::Verbatim, ">", 2, "",
                  "| a |"},
        ShapeCase{"Fence", "  ```cpp", LineKind::Fence, "", 0, "", "```cpp"},
        ShapeCase{"TildeFence", "~~~~", LineKind::Fence, "", 0, "", "~~~~"},
        ShapeCase{"TildesWithBlanksAreARule", "~~~~ ~~~~", LineKind::Verbatim,
                  "", 0, "", "~~~~ ~~~~"},
        ShapeCase{"BackticksInTheInformationAreText", "```a`", LineKind::Text,
                  "", 0, "", "```a`"},
        ShapeCase{"CommentOpener", "/* text", LineKind::Verbatim, "", 0, "",
                  "/* text"},
        ShapeCase{"CommentCloser", " */", LineKind::Verbatim, "", 0, "", "*/",
                  true},
        ShapeCase{"IdeographicSpaceTrailing", "\xE6\x96\x87\xE3\x80\x80",
                  LineKind::Text, "", 0, "", "\xE6\x96\x87"}),
    [](const testing::TestParamInfo<ShapeCase>& info) {
      return info.param.name;
    });

// With "#" requested, the ">" after it stays in the text instead of joining the key, and blanks
// before the "#" still belong to the key.
TEST(LineShapeTest, APrefixAskedForIsTheOnlyOne) {
  const ShapeRules rules{"#", false};
  const LineShape inside = shapeOf("  # > quoted", rules);
  EXPECT_EQ(inside.kind, LineKind::Text);
  EXPECT_EQ(inside.key, "  #");
  EXPECT_EQ(inside.text, "> quoted");
  const LineShape outside = shapeOf("code();", rules);
  EXPECT_TRUE(outside.outsidePrefix);
  // A line without the requested prefix is to be left alone, whatever its text would otherwise be.
  EXPECT_EQ(outside.kind, LineKind::Verbatim);
}

// The bounds of a heading: six signs pass, seven do not, and a lone "#" has no text. The flag
// stands beside the kind, which stays Text for "## Heading" in the table.
TEST(LineShapeTest, HeadingsAreMarkdownsSign) {
  EXPECT_TRUE(shapeOf("# Title", {}).heading);
  EXPECT_TRUE(shapeOf("###### Six", {}).heading);
  EXPECT_FALSE(shapeOf("####### Seven", {}).heading);
  EXPECT_FALSE(shapeOf("#", {}).heading);
}

TEST(LineShapeTest, CommentsOpenAndClose) {
  const LineShape opener = shapeOf("/**", {});
  EXPECT_TRUE(opener.opensComment);
  EXPECT_FALSE(opener.closesComment);
  EXPECT_TRUE(shapeOf("/* all */", {}).closesComment);
  // The closing sign is found even after " *" has been taken off as the prefix.
  EXPECT_TRUE(shapeOf(" * last. */", ShapeRules{{}, true}).closesComment);
}

struct StartCase {
  const char* rest;
  bool may;
};

TEST(LineShapeTest, ContinuationsNeverReadAsSomethingElse) {
  // Stricter than shapeOf: a lone "-" is refused here though the table reads it as Text. A sign
  // directly before ASCII letters passes ("-based", "#include"), but the same sign before a
  // Chinese character does not.
  const StartCase cases[] = {
      {"words go on", true},
      {".gitignore file", true},
      {"-", false},
      {"- next", false},
      {"-based", true},
      {"2019. was a year", false},
      {"2019 was", true},
      {"12) twelve", false},
      {"(iv) four", false},
      {"(see below)", true},
      {"> quoted", false},
      {">= 5", false},
      {"# hash", false},
      {"#include", true},
      {"// slash", false},
      {"-- dash", false},
      {"```", false},
      {"~~~ tilde", false},
      {"| pipe", false},
      {"/* open", false},
      {"*/", false},
      {"===", false},
      {"... and so", false},
      {"...and push.", true},
      {"\xE2\x80\xA2 dot", false},
      {"\xE2\x80\x93 dash", false},
      {"\xE2\x80\x94 em dash", true},
      {"#\xE4\xB8\xAD\xE6\x96\x87 hash", false},
      {"-\xE4\xB8\xAD", false},
      {"x\xE4\xB8\xAD", true},
  };
  for (const StartCase& c : cases) {
    // The row's text is printed on failure, since the loop goes on and the line number is the same
    // for each row.
    EXPECT_EQ(mayContinueWith(c.rest), c.may) << c.rest;
  }
}

// Closing quotes and brackets are passed over to find the sign, including the three-byte U+201D. A
// text of nothing but a quote leaves no sign to find, so the answer is false.
TEST(LineShapeTest, SentenceEnds) {
  EXPECT_TRUE(endsSentence("end."));
  EXPECT_TRUE(endsSentence("really?)"));
  EXPECT_TRUE(endsSentence("said.\xE2\x80\x9D"));
  EXPECT_FALSE(endsSentence("word"));
  EXPECT_FALSE(endsSentence("\""));
}

// Results count bytes, not characters: U+00A0 takes two and U+3000 three, which makes 5.
TEST(LineShapeTest, WhiteSpaceAtTheEnd) {
  EXPECT_EQ(trailingWhiteSpace("a \t\r", false), 3u);
  // U+00A0 and U+3000 are white space in UTF-8; the bytes are not to
  // code page 437.
  EXPECT_EQ(trailingWhiteSpace("a\xC2\xA0\xE3\x80\x80", true), 5u);
  EXPECT_EQ(trailingWhiteSpace("a\xC2\xA0", false), 0u);
  // A control that is not white space stays.
  EXPECT_EQ(trailingWhiteSpace("a\x1B", true), 0u);
}

}  // namespace
}  // namespace lf
