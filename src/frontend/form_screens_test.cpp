/*
 * Draws each screen on a fake console and compares the cells with the expected texts and colours.
 * The fixture prepares the console, and expectTexts does the comparing for a list of placed texts.
 * Further checks cover blank rows, the colours left behind, and whether the replaceable texts fit
 * in 40 columns.
 */
#include "frontend/form_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/form_answers.h"
#include "support/fake_console.h"

namespace lf {
namespace {

struct Text {
  int row;
  int column;
  std::string text;
  int foreground;
  int background;
};

// The text is compared first, then the colours cell by cell. A failed ASSERT leaves this function
// at once, so one wrong colour gives one message and the remaining texts are not compared.
void expectTexts(const FakeConsole& fake, const std::vector<Text>& texts) {
  for (const Text& t : texts) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(fake.textAt(t.row, t.column, static_cast<int>(t.text.size())),
              t.text);
    for (int i = 0; i < static_cast<int>(t.text.size()); ++i) {
      const Cell& cell = fake.screen.cell(t.row, t.column + i);
      ASSERT_EQ(cell.foreground, t.foreground) << "column " << t.column + i;
      ASSERT_EQ(cell.background, t.background) << "column " << t.column + i;
      ASSERT_FALSE(cell.blink);
    }
  }
}

class FormScreensTest : public testing::Test {
 protected:
  FormScreensTest() { fake.startForm(); }
  FakeConsole fake;
};

TEST_F(FormScreensTest, NoticeScreenLines) {
  // showNotice sets no colours itself, so the 14 on 1 expected below is what the fixture left in
  // force.
  showNotice(&fake.console);
  const std::string blank(40, ' ');
  expectTexts(fake, {{10, 12, std::string(screen_text::kPayeeName), 14, 1},
                     {12, 12, std::string(screen_text::kPayeeStreet), 14, 1},
                     {14, 12, std::string(screen_text::kPayeeTown), 14, 1},
                     {18, 6, "[Press Any Key To Continue]", 14, 1}});
  for (int row : {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 24, 25}) {
    EXPECT_EQ(fake.screen.rowText(row), blank) << "row " << row;
  }
}

TEST_F(FormScreensTest, MainFormWithEmptySettings) {
  drawMainForm(&fake.console, FormAnswers{});
  const std::string rule(40, static_cast<char>(205));
  const std::string bar(40, ' ');
  // The title row is checked in three pieces, 12 blanks, 14 characters of title and 14 blanks,
  // which together cover all 40 columns in the title's background.
  expectTexts(fake, {{1, 1, rule, 3, 4},
                     {2, 1, std::string(12, ' '), 15, 4},
                     {2, 13, "Linefitter III", 15, 4},
                     {2, 27, std::string(14, ' '), 15, 4},
                     {3, 1, rule, 3, 4},
                     {4, 1, std::string(5, ' '), 15, 1},
                     {4, 6, std::string(screen_text::kFormLine), 15, 1},
                     {5, 15, "Version 3.0", 15, 1},
                     {7, 3, "Input Drive.Path.File Name?", 14, 1},
                     {9, 3, ">", 14, 1},
                     {11, 3, "Output Drive.Path.File Name?", 14, 1},
                     {13, 3, ">", 14, 1},
                     {15, 3, "Margin Width? ", 14, 1},
                     {17, 3, "Input For Pagefitter? (Y/N) ", 14, 1},
                     {18, 1, rule, 3, 1},
                     {19, 1, bar, 14, 1},
                     {22, 1, rule, 3, 1},
                     {23, 1, bar, 14, 1}});
  EXPECT_EQ(fake.screen.border(), 1);
  EXPECT_EQ(fake.screen.currentColours(), (Cell{32, 14, false, 1}));
  // Offset 3 is column 4, just after the one-character prompt in column 3. An empty answer must
  // leave the other 37 columns blank.
  EXPECT_EQ(fake.screen.rowText(9).substr(3), std::string(37, ' '));
}

TEST_F(FormScreensTest, MainFormShowsSettingsRightAfterTheirPrompts) {
  FormAnswers settings;
  settings.inputPath = "C:\\DOCS\\IN.TXT";
  settings.outputPath = "out.txt";
  settings.marginEntry = "60";
  settings.pagefitterAnswer = "N";
  drawMainForm(&fake.console, settings);
  // Each column is 3 plus the length of the prompt: 1 gives 4, 14 gives 17 and 28 gives 31.
  // Changing a prompt's length moves its answer here.
  expectTexts(fake, {{9, 4, "C:\\DOCS\\IN.TXT", 14, 1},
                     {13, 4, "out.txt", 14, 1},
                     {15, 17, "60", 14, 1},
                     {17, 31, "N", 14, 1}});
}

TEST_F(FormScreensTest, ConfigurableTextsFitTheirRows) {
  for (std::string_view payee :
       {screen_text::kPayeeName, screen_text::kPayeeStreet,
        screen_text::kPayeeTown}) {
    // A text that starts in column 12 has 11 columns before it, so it may be at most 29 characters
    // long. The form line below starts in column 6 and may have 35.
    EXPECT_LE(11 + payee.size(), 40u) << payee;
  }
  EXPECT_LE(5 + screen_text::kFormLine.size(), 40u);
}

}  // namespace
}  // namespace lf
