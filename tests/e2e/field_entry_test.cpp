#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"

namespace lf::e2e {
namespace {

constexpr int kRow = 9;
constexpr int kStart = 4;
constexpr int kGlyph = 22;

/// The real program in a terminal, past the notice screen, with the input
/// path field open.
class FieldEntryTest : public testing::Test {
 protected:
  void SetUp() override {
    term.start(LINEFITTER_BINARY);
    ASSERT_TRUE(term.waitForText("[Press Any Key To Continue]"))
        << term.screenText();
    term.type(" ");
    ASSERT_TRUE(term.waitForText("Input Drive.Path.File Name?"))
        << term.screenText();
  }

  /// Waits until the editor's cursor blinks in `column` of the field row.
  /// Each cursor key is sent only once the previous one has shown, since
  /// presses between two of the editor's check points count as one.
  bool cursorShownAt(int column) {
    return term.waitFor(
        [&] { return term.pcCell(kRow, column).code == kGlyph; });
  }

  bool fieldShows(const std::string& text) {
    return term.waitFor([&] {
      return term.pcText(kRow, kStart, static_cast<int>(text.size())) == text;
    });
  }

  PtyTerminal term{25, 80};
};

TEST_F(FieldEntryTest, TypesMovesInsertsAndDeletesInTheFirstField) {
  term.type("ACD");
  ASSERT_TRUE(fieldShows("ACD")) << term.screenText();
  ASSERT_TRUE(cursorShownAt(kStart + 3)) << term.screenText();

  term.press(NamedKey::Left);
  ASSERT_TRUE(cursorShownAt(kStart + 2)) << term.screenText();
  term.press(NamedKey::Left);
  ASSERT_TRUE(cursorShownAt(kStart + 1)) << term.screenText();

  term.press(NamedKey::Insert);
  term.type("B");
  ASSERT_TRUE(fieldShows("ABCD")) << term.screenText();
  ASSERT_TRUE(cursorShownAt(kStart + 2)) << term.screenText();

  term.press(NamedKey::Right);
  ASSERT_TRUE(cursorShownAt(kStart + 3)) << term.screenText();
  term.press(NamedKey::Delete);
  ASSERT_TRUE(term.waitFor([&] {
    return term.pcText(kRow, kStart, 3) == "ABC" &&
           term.pcCell(kRow, kStart + 3).code != 'D';
  })) << term.screenText();

  term.press(NamedKey::Left);
  ASSERT_TRUE(cursorShownAt(kStart + 2)) << term.screenText();
  term.type("x");
  ASSERT_TRUE(fieldShows("ABx")) << term.screenText();

  // Home, Esc and Backspace change nothing; Enter leaves the field.
  term.press(NamedKey::Home);
  term.press(NamedKey::Escape);
  term.press(NamedKey::Backspace);
  term.press(NamedKey::Enter);
  ASSERT_TRUE(term.waitFor([&] { return term.pcCell(13, 4).code == kGlyph; }))
      << term.screenText();
  EXPECT_EQ(term.pcText(kRow, kStart, 4), "ABx ");
  for (int column = kStart; column < kStart + 3; ++column) {
    PcCell cell = term.pcCell(kRow, column);
    EXPECT_EQ(cell.foreground, 15) << column;
    EXPECT_EQ(cell.background, 1) << column;
  }
}

TEST_F(FieldEntryTest, KeypadFourAndSixAreTheCursorKeys) {
  term.type("AB");
  ASSERT_TRUE(fieldShows("AB")) << term.screenText();
  ASSERT_TRUE(cursorShownAt(kStart + 2)) << term.screenText();
  term.press(NamedKey::Keypad4);
  ASSERT_TRUE(cursorShownAt(kStart + 1)) << term.screenText();
  term.press(NamedKey::Keypad6);
  ASSERT_TRUE(cursorShownAt(kStart + 2)) << term.screenText();
  term.type("C");
  ASSERT_TRUE(fieldShows("ABC")) << term.screenText();
  EXPECT_EQ(term.pcText(kRow, kStart, 3), "ABC");
}

}  // namespace
}  // namespace lf::e2e
