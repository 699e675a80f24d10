/*
 * Checks the program's first two screens cell by cell, text and colours alike. A table of expected
 * pieces goes to one helper, which reads each piece back from the emulated terminal by PC row and
 * column. Each table is compared only after a wait for text on its screen, since the program draws
 * while the test runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "program_session.h"

namespace lf::e2e {
namespace {

struct Shown {
  int row;
  int column;
  std::string codes;
  int foreground;
  int background;
};

void expectShown(const PtyTerminal& term, const std::vector<Shown>& texts) {
  for (const Shown& s : texts) {
    SCOPED_TRACE(s.codes);
    EXPECT_EQ(term.pcText(s.row, s.column, static_cast<int>(s.codes.size())),
              s.codes);
    // A blank shows no foreground, so only its background is compared; a field of 36 blanks still
    // proves its colour that way. The first wrong colour ends this helper but not the calling
    // test, because ASSERT returns from the function it stands in.
    for (int i = 0; i < static_cast<int>(s.codes.size()); ++i) {
      PcCell cell = term.pcCell(s.row, s.column + i);
      if (s.codes[static_cast<size_t>(i)] != ' ') {
        ASSERT_EQ(cell.foreground, s.foreground) << "column " << s.column + i;
      }
      ASSERT_EQ(cell.background, s.background) << "column " << s.column + i;
    }
  }
}

TEST(ProgramScreensTest, NoticeScreenThenTheFormWithEmptyFields) {
  ProgramSession session;
  PtyTerminal& term = session.term;
  session.start();
  ASSERT_TRUE(term.waitForPcText(18, 6, "[Press Any Key To Continue]"))
      << term.screenText();
  EXPECT_TRUE(term.altScreen());
  EXPECT_FALSE(term.cursorVisible());
  expectShown(term, {{18, 6, "[Press Any Key To Continue]", 14, 1},
                     {3, 1, std::string(40, ' '), 14, 1},
                     {10, 1, std::string(11, ' '), 14, 1}});
  EXPECT_NE(term.pcText(10, 12, 3), "   ");

  term.press(NamedKey::F5);
  // pcText narrows each code to char in the same way, so 205 compares equal even where char is
  // signed.
  const std::string rule(40, static_cast<char>(205));
  // The rule on row 22 is the form's last item.
  ASSERT_TRUE(term.waitForPcText(22, 1, rule)) << term.screenText();
  expectShown(
      term,
      {{1, 1, rule, 3, 4},
       {2, 1, std::string(12, ' ') + "Linefitter III", 15, 4},
       {3, 1, rule, 3, 4},
       {4, 1, std::string(5, ' '), 15, 1},
       {5, 15, "Version 3.0", 15, 1},
       {7, 3, "Input Drive.Path.File Name?", 14, 1},
       {9, 3, ">", 14, 1},
       {11, 3, "Output Drive.Path.File Name?", 14, 1},
       {13, 3, ">" + std::string(36, ' '), 14, 1},
       {15, 3, "Margin Width?" + std::string(24, ' '), 14, 1},
       {17, 3, "Input For Pagefitter? (Y/N)" + std::string(10, ' '), 14, 1},
       {18, 1, rule, 3, 1},
       {22, 1, rule, 3, 1}});
}

}  // namespace
}  // namespace lf::e2e
