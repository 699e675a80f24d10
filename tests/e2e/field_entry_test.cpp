#include <gtest/gtest.h>

#include <string>

#include "program_session.h"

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
    session.start();
    ASSERT_TRUE(session.passNotice()) << term.screenText();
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

  /// Waits until the cell under the cursor at `column` has changed
  /// `changes` times, that is until the editor has gone through that many
  /// blink steps (each one after a check point for keys).
  bool blinksAt(int column, int changes) {
    int seen = 0;
    int last = term.pcCell(kRow, column).code;
    return term.waitFor([&] {
      int code = term.pcCell(kRow, column).code;
      if (code != last) ++seen;
      last = code;
      return seen >= changes;
    });
  }

  ProgramSession session;
  PtyTerminal& term = session.term;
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
  // A key right after Esc within the decoder's delay makes an Alt key; a
  // blink step beyond the one the Esc byte itself may wake comes after
  // that delay.
  ASSERT_TRUE(blinksAt(kStart + 3, 3)) << term.screenText();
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
}

}  // namespace
}  // namespace lf::e2e
