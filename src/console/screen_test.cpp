/*
 * Drives a real screen with a fake display that counts its notifications and fake tones that
 * record what was played. Most tests start from a 40-column screen with a letter in column 1 of
 * each row, set a position, print, and then compare position, cells and scroll count. Two tables
 * hold the wrapping and control code cases, and two sweeps compare one call with the same work
 * done in smaller steps. Others cover failures, notifications, late text and the two string
 * helpers.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "console/late_text.h"
#include "console/run_failure.h"
#include "support/fake_console.h"

namespace lf {
namespace {

/// A 40-column screen whose rows 1 to 25 start with a marker in column 1
/// ('a' for row 1 on), so that scrolling shows in where the markers went.
struct MarkedScreen {
  // Row 1 gets 'a', row 24 'x' and row 25 'y'. Each marker is one character in column 1, so none
  // of them wraps or scrolls. The position is left at row 25, column 2, which is why tests that
  // depend on a position set their own.
  MarkedScreen() {
    screen.setScreenWidth(40);
    for (int row = 1; row <= Screen::kRows; ++row) {
      screen.moveTo(row, 1);
      screen.printText(std::string(1, static_cast<char>('a' + row - 1)));
    }
  }
  /// How far rows 1 to 24 moved up.
  int scrolls() const { return screen.cell(1, 1).code - 'a'; }

  // Display and tones are declared before the screen because members are built in that order and
  // the screen is given their addresses.
  FakeDisplay display;
  FakeTones tones;
  Screen screen{&display, &tones};
};

/// Upper-case letters, repeating, so that where an item landed shows.
std::string item(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// Runs the operation and expects the out-of-range failure with the given step and file number 0,
// the value for console operations. An operation that returns normally fails the test, and an
// exception of another type is not caught here.
void expectKind5(const std::function<void()>& operation, const char* step) {
  try {
    operation();
    ADD_FAILURE() << step << " did not fail";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.kind, FailureKind::ArgumentOutOfRange);
    EXPECT_EQ(failure.step, step);
    EXPECT_EQ(failure.fileNumber, 0);
  }
}

TEST(ScreenTest, StartsInEightyColumnsWhiteOnBlack) {
  FakeDisplay display;
  FakeTones tones;
  Screen screen(&display, &tones);
  EXPECT_EQ(screen.width(), 80);
  EXPECT_EQ(screen.currentColours(), (Cell{32, 7, false, 0}));
  EXPECT_EQ(screen.border(), 0);
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(ScreenTest, WidthSwitchClearsAndResetsColoursBorderAndPosition) {
  FakeDisplay display;
  FakeTones tones;
  Screen screen(&display, &tones);
  // All three values differ from the starting ones, so that a missing reset shows. The text below
  // goes to columns 70 and 71, outside the 40 columns that follow, to show later that the hidden
  // cells were cleared as well.
  screen.setColours(30, 4, 2);
  screen.moveTo(10, 70);
  screen.printText("xy");
  int before = display.changes;

  screen.setScreenWidth(40);

  EXPECT_EQ(screen.width(), 40);
  EXPECT_GT(display.changes, before);
  EXPECT_EQ(screen.currentColours(), (Cell{32, 7, false, 0}));
  EXPECT_EQ(screen.border(), 0);
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.rowText(10), std::string(40, ' '));
  EXPECT_EQ(screen.cell(10, 40), (Cell{32, 7, false, 0}));
  // Back in 80 columns the cells past 40 are blank too.
  screen.setScreenWidth(80);
  EXPECT_EQ(screen.cell(10, 71), (Cell{32, 7, false, 0}));
}

TEST(ScreenTest, SameWidthChangesNothing) {
  MarkedScreen m;
  // Colours, border and position are moved away from what a switch would set, so that an unwanted
  // reset cannot go unnoticed.
  m.screen.setColours(14, 1, 1);
  m.screen.moveTo(5, 7);
  int before = m.display.changes;
  m.screen.setScreenWidth(40);
  EXPECT_EQ(m.display.changes, before);
  EXPECT_EQ(m.screen.cell(3, 1).code, 'c');
  EXPECT_EQ(m.screen.currentColours().foreground, 14);
  EXPECT_EQ(m.screen.border(), 1);
  EXPECT_EQ(m.screen.row(), 5);
  EXPECT_EQ(m.screen.column(), 7);
}

TEST(ScreenTest, WidthFailuresChangeNothing) {
  struct Case {
    int columns;
    bool has40Columns;
  };
  // The last case asks for a valid width that this display lacks. The screen starts at 80, so none
  // of the three is the width already in force, which would return without a failure.
  for (Case c : {Case{60, true}, Case{0, true}, Case{40, false}}) {
    SCOPED_TRACE(c.columns);
    FakeDisplay display;
    display.has40Columns = c.has40Columns;
    FakeTones tones;
    Screen screen(&display, &tones);
    screen.printText("keep");
    int before = display.changes;
    expectKind5([&] { screen.setScreenWidth(c.columns); }, "setScreenWidth");
    EXPECT_EQ(screen.width(), 80);
    EXPECT_EQ(display.changes, before);
    EXPECT_EQ(screen.rowText(1).substr(0, 4), "keep");
  }
}

TEST(ScreenTest, ColoursApplyToLaterWritesOnly) {
  MarkedScreen m;
  // 31 is stored as foreground 15 with blinking, since it is 16 or more, and background 9 as 9
  // modulo 8 = 1. The marker in row 1 was written earlier and must keep its 7 on 0.
  m.screen.setColours(31, 9, 4);
  EXPECT_EQ(m.screen.border(), 4);
  EXPECT_EQ(m.screen.cell(1, 1), (Cell{'a', 7, false, 0}));
  m.screen.moveTo(2, 2);
  m.screen.printText("x");
  EXPECT_EQ(m.screen.cell(2, 2), (Cell{'x', 15, true, 1}));
  m.screen.setColours(3, 15, 4);
  EXPECT_EQ(m.screen.currentColours(), (Cell{32, 3, false, 7}));
}

TEST(ScreenTest, ColourFailuresKeepOnlyAForegroundAlreadySet) {
  struct Case {
    int foreground, background, border;
    uint8_t foregroundAfter;
  };
  // The foreground is checked and stored first: 32 and -1 leave the old 7, while 14 stays in force
  // although the background or border then fails. Background and border are checked together
  // before either is stored, so 14, 1, 16 leaves the background at 0.
  for (Case c : {Case{32, 1, 1, 7}, Case{-1, 1, 1, 7}, Case{14, 16, 1, 14},
                 Case{14, 1, 16, 14}, Case{14, -1, 1, 14}}) {
    SCOPED_TRACE(testing::Message()
                 << c.foreground << "," << c.background << "," << c.border);
    FakeDisplay display;
    FakeTones tones;
    Screen screen(&display, &tones);
    expectKind5(
        [&] { screen.setColours(c.foreground, c.background, c.border); },
        "setColours");
    EXPECT_EQ(screen.currentColours(), (Cell{32, c.foregroundAfter, false, 0}));
    EXPECT_EQ(screen.border(), 0);
  }
}

TEST(ScreenTest, ClearScreenBlanksEveryRowInCurrentColours) {
  MarkedScreen m;
  m.screen.setColours(14, 1, 0);
  m.screen.moveTo(20, 20);
  m.screen.clearScreen();
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(m.screen.rowText(row), std::string(40, ' ')) << row;
  }
  // Unlike a scroll, clearing reaches row 25, and its blanks take the colours in force at the
  // time.
  EXPECT_EQ(m.screen.cell(25, 40), (Cell{32, 14, false, 1}));
  EXPECT_EQ(m.screen.row(), 1);
  EXPECT_EQ(m.screen.column(), 1);
}

TEST(ScreenTest, MoveToOutsideTheScreenFailsAndKeepsThePosition) {
  struct Case {
    int row, column;
  };
  MarkedScreen m;
  // Column 41 would be valid in 80 columns; the limit follows the current width. The position is
  // set again in each round, so that each failure is judged by itself.
  for (Case c : {Case{10, 41}, Case{0, 1}, Case{26, 1}, Case{10, 0}}) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    m.screen.moveTo(3, 4);
    expectKind5([&] { m.screen.moveTo(c.row, c.column); }, "moveTo");
    EXPECT_EQ(m.screen.row(), 3);
    EXPECT_EQ(m.screen.column(), 4);
  }
  m.screen.moveTo(25, 40);
  EXPECT_EQ(m.screen.row(), 25);
  EXPECT_EQ(m.screen.column(), 40);
}

/// One print line: `moveTo`, an item of `length` letters, then `after`.
struct WrapCase {
  const char* name;
  int row, column, length;
  const char* after;  // "" nothing, "endLine", "x" a further item, "moveTo"
  int endRow, endColumn;
  int scrolls;
  int itemRow, itemColumn;  // where the item's first letter ended up
};

class ScreenWrapTest : public testing::TestWithParam<WrapCase> {};

// Prints one item, optionally does one more thing, and then checks three results: where the
// position is, how far the markers moved up, and where the item's first letter ended up, which is
// above its starting row if the window scrolled afterwards.
TEST_P(ScreenWrapTest, PositionScrollAndPlace) {
  const WrapCase& c = GetParam();
  MarkedScreen m;
  m.screen.moveTo(c.row, c.column);
  m.screen.printText(item(c.length));
  std::string after = c.after;
  if (after == "endLine") m.screen.endLine();
  if (after == "x") m.screen.printText("x");
  // If the held scroll survived the moveTo, this line end would scroll the window instead of going
  // from row 10 to row 11.
  if (after == "moveTo") {
    m.screen.moveTo(10, 5);
    m.screen.endLine();
  }
  EXPECT_EQ(m.screen.row(), c.endRow);
  EXPECT_EQ(m.screen.column(), c.endColumn);
  EXPECT_EQ(m.scrolls(), c.scrolls);
  // An empty item leaves no letter to look for.
  if (c.length == 0) return;
  EXPECT_EQ(m.screen.cell(c.itemRow, c.itemColumn).code, 'A');
  // An item may run on into the next row, so only its part on the first one is compared: 45
  // letters from column 30 leave 40 - 30 + 1 = 11 there.
  int onFirstRow = std::min(c.length, 40 - c.itemColumn + 1);
  EXPECT_EQ(m.screen.rowText(c.itemRow).substr(c.itemColumn - 1, onFirstRow),
            item(onFirstRow));
}

// The rows around 23 to 25 matter most. A full row 23 wraps to row 24, so the line end scrolls and
// the item is found on row 22. A full row 24 stays at column 40 with its scroll held. A full row
// 25 scrolls the window at once, yet the item stays on row 25. Higher up, 45 letters from column
// 30 put 11 on row 5 and 34 on row 6, ending at column 35.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenWrapTest,
    testing::Values(
        WrapCase{"FullRowWrapsWithoutScroll", 22, 1, 40, "endLine", 24, 1, 0,
                 22, 1},
        WrapCase{"FullRowOnRow23ScrollsAtTheLineEnd", 23, 1, 40, "endLine", 24,
                 1, 1, 22, 1},
        WrapCase{"ShortRowOnRow23DoesNotScroll", 23, 1, 39, "endLine", 24, 1, 0,
                 23, 1},
        WrapCase{"LineEndOnRow24Scrolls", 24, 1, 0, "endLine", 24, 1, 1, 1, 1},
        WrapCase{"FilledRow24HoldsItsScroll", 24, 1, 40, "", 24, 40, 0, 24, 1},
        WrapCase{"HeldScrollHappensOnceAtTheLineEnd", 24, 1, 40, "endLine", 24,
                 1, 1, 23, 1},
        WrapCase{"HeldScrollHappensAtTheNextCharacter", 24, 1, 40, "x", 24, 2,
                 1, 23, 1},
        WrapCase{"MoveToCancelsTheHeldScroll", 24, 1, 40, "moveTo", 11, 1, 0,
                 24, 1},
        WrapCase{"ItemThatDoesNotFitStartsOnTheNextRow", 5, 30, 15, "", 6, 16,
                 0, 6, 1},
        WrapCase{"ItemLongerThanTheWidthStartsInPlace", 5, 30, 45, "", 6, 35, 0,
                 5, 30},
        WrapCase{"ItemThatJustFitsStaysOnTheRow", 5, 30, 11, "", 6, 1, 0, 5,
                 30},
        WrapCase{"WrapFromRow25ScrollsTheWindowOnly", 25, 1, 40, "", 24, 1, 1,
                 25, 1},
        WrapCase{"LineEndFromRow25ScrollsTheWindowOnly", 25, 3, 0, "endLine",
                 24, 1, 1, 25, 1}),
    [](const testing::TestParamInfo<WrapCase>& info) {
      // The case name becomes part of the test name, so it must be unique and made of letters,
      // digits or underscores.
      return std::string(info.param.name);
    });

// The row that opens up takes the colours in force at the scroll, 14 on 1, not those of the text
// that left it. Row 23 then holds the 'x' that was on row 24, while row 25 keeps both its marker
// and its old colours.
TEST(ScreenTest, ScrollMovesRowsUpBlanksRow24AndLeavesRow25) {
  MarkedScreen m;
  m.screen.setColours(14, 1, 0);
  m.screen.moveTo(24, 1);
  m.screen.endLine();
  EXPECT_EQ(m.screen.cell(1, 1).code, 'b');
  EXPECT_EQ(m.screen.cell(23, 1).code, 'x');
  EXPECT_EQ(m.screen.rowText(24), std::string(40, ' '));
  EXPECT_EQ(m.screen.cell(24, 1), (Cell{32, 14, false, 1}));
  EXPECT_EQ(m.screen.cell(25, 1), (Cell{'y', 7, false, 0}));
}

/// Writes `text` at row 5, column `column` of a 40-column screen.
struct ControlCase {
  const char* name;
  int column;
  // A std::string rather than a C string, because one case holds code 0, which would end a C
  // string early.
  std::string text;
  int endRow, endColumn;
  std::string row5;  // the first 12 cells of row 5 afterwards
};

class ScreenControlTest : public testing::TestWithParam<ControlCase> {};

// The expected row starts with 'e', the marker of row 5, wherever the text goes. No case contains
// the bell, so no tone may be heard.
TEST_P(ScreenControlTest, ControlCodesMoveInsteadOfShowing) {
  const ControlCase& c = GetParam();
  MarkedScreen m;
  m.screen.moveTo(5, c.column);
  m.screen.printText(c.text);
  EXPECT_EQ(m.screen.row(), c.endRow);
  EXPECT_EQ(m.screen.column(), c.endColumn);
  EXPECT_EQ(m.screen.rowText(5).substr(0, 12), c.row5);
  EXPECT_TRUE(m.tones.played.empty());
}

// In the first case 'a' goes to column 2, the tab blanks columns 3 to 8, and 'b' lands in column
// 9, leaving the position at 10. From column 37 the tab fills the row to column 40 and stops at
// column 1 of row 6. The last case shows that codes below 32 without an action are stored as
// glyphs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenControlTest,
    testing::Values(
        ControlCase{"TabToNextEighth", 2, "a\tb", 5, 10, "ea      b   "},
        ControlCase{"TabAtAStopStillMoves", 9, "\t", 5, 17, "e           "},
        ControlCase{"TabAtTheRowEndWraps", 37, "\t", 6, 1, "e           "},
        ControlCase{"LineFeed", 3, "a\nb", 6, 2, "e a         "},
        ControlCase{"CarriageReturn", 3, "a\rb", 6, 2, "e a         "},
        ControlCase{"Home", 3, "a\x0b", 1, 1, "e a         "},
        ControlCase{"Right", 3, "\x1c\x1cz", 5, 6, "e   z       "},
        ControlCase{"Left", 5, "\x1dz", 5, 5, "e  z        "},
        ControlCase{"Up", 5, "\x1ez", 4, 6, "e           "},
        ControlCase{"Down", 5, "\x1fz", 6, 6, "e           "},
        ControlCase{"GlyphCodesShow", 2, std::string("\x16\xcd\x00\x1b", 4), 5,
                    6, std::string("e\x16\xcd\x00\x1b       ", 12)}),
    [](const testing::TestParamInfo<ControlCase>& info) {
      return std::string(info.param.name);
    });

TEST(ScreenTest, AnItemActsAsItsCharactersOneByOneAfterItsWrap) {
  // An item that needs no wrap first is the same as its characters printed
  // as items of one, wherever it starts and whatever codes it holds.
  const std::string texts[] = {"ab",      "0123456789",  item(39),   item(40),
                               "a\tb\nc", "xy\x1d\x1dz", "\x16\xcd "};
  // These rows end differently when filled: row 5 goes on to the next row, row 24 holds its
  // scroll, and row 25 scrolls the window at once. The columns and lengths put item ends before,
  // on and past column 40, so both the direct store and the character path are used.
  for (int row : {5, 24, 25}) {
    for (int column : {1, 2, 30, 38, 39, 40}) {
      for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << row << ", " << column << ", "
                                        << testing::PrintToString(text));
        MarkedScreen whole;
        MarkedScreen single;
        whole.screen.moveTo(row, column);
        whole.screen.printText(text);
        single.screen.moveTo(row, column);
        int length = static_cast<int>(text.size());
        // Single characters always fit, so the wrap that the whole item makes first has to be made
        // by hand, under the same condition as in printText.
        if (column + length - 1 > 40 && length <= 40) single.screen.endLine();
        for (char c : text) single.screen.printText(std::string(1, c));
        ASSERT_EQ(whole.screen.row(), single.screen.row());
        ASSERT_EQ(whole.screen.column(), single.screen.column());
        for (int r = 1; r <= Screen::kRows; ++r) {
          ASSERT_EQ(whole.screen.rowText(r), single.screen.rowText(r)) << r;
        }
        // The held-back scroll is the same too.
        whole.screen.printText("!");
        // A held scroll shows in no cell and in no position, so one more character on both screens
        // brings it out.
        single.screen.printText("!");
        ASSERT_EQ(whole.screen.rowText(24), single.screen.rowText(24));
        ASSERT_EQ(whole.screen.row(), single.screen.row());
      }
    }
  }
}

TEST(ScreenTest, PrintAtIsMoveToItemAndLineEnd) {
  const std::string texts[] = {"",       "ab",   item(11),  item(12),
                               item(40), "a\nb", "\x16\xcd"};
  for (int row : {1, 19, 23, 24, 25}) {
    // Columns 28 to 30 surround the limit for 12 letters: from 28 they end at column 39, from 29
    // at exactly 40, and from 30 they would reach 41 and so move to the next row.
    for (int column : {1, 28, 29, 30, 40}) {
      for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << row << ", " << column << ", "
                                        << testing::PrintToString(text));
        MarkedScreen one;
        MarkedScreen three;
        one.screen.setColours(14, 1, 1);
        three.screen.setColours(14, 1, 1);
        // Counted after setColours, whose new border has already been told to the display.
        int changes = one.display.changes;
        one.screen.printAt(row, column, text);
        three.screen.moveTo(row, column);
        three.screen.printText(text);
        three.screen.endLine();
        ASSERT_EQ(one.screen.row(), three.screen.row());
        ASSERT_EQ(one.screen.column(), three.screen.column());
        for (int r = 1; r <= Screen::kRows; ++r) {
          for (int c = 1; c <= 40; ++c) {
            ASSERT_EQ(one.screen.cell(r, c), three.screen.cell(r, c))
                << r << ", " << c;
          }
        }
        // An empty text is told only if the line end scrolled, as from rows 24 and 25. The marker
        // count is read only for empty texts, since a printed one may have overwritten the marker
        // in row 1.
        EXPECT_EQ(one.display.changes > changes,
                  !text.empty() || one.scrolls() > 0);
      }
    }
  }
  MarkedScreen m;
  // The failure carries the step "moveTo", not "printAt", because it comes from the inner call,
  // before anything is printed.
  expectKind5([&] { m.screen.printAt(10, 41, "x"); }, "moveTo");
  expectKind5([&] { m.screen.printAt(0, 1, "x"); }, "moveTo");
  EXPECT_EQ(m.scrolls(), 0);
}

TEST(ScreenTest, FormFeedClearsTheScreen) {
  MarkedScreen m;
  m.screen.moveTo(5, 5);
  // After the clear, 'z' lands at row 1, column 1. A hex escape takes in every hex digit that
  // follows it, so the next letter must not be one of a to f.
  m.screen.printText("\x0cz");
  EXPECT_EQ(m.screen.rowText(1), "z" + std::string(39, ' '));
  EXPECT_EQ(m.screen.rowText(25), std::string(40, ' '));
}

TEST(ScreenTest, CursorControlsStayInsideTheWindow) {
  MarkedScreen m;
  m.screen.moveTo(1, 1);
  // Left and up at row 1, column 1 have nowhere to go and leave the position alone.
  m.screen.printText("\x1d\x1e");
  EXPECT_EQ(m.screen.row(), 1);
  EXPECT_EQ(m.screen.column(), 1);
  // One item each: a two-code item would not fit in column 40.
  m.screen.moveTo(24, 40);
  m.screen.printText("\x1c");
  m.screen.printText("\x1f");
  EXPECT_EQ(m.screen.row(), 24);
  EXPECT_EQ(m.screen.column(), 40);
  EXPECT_EQ(m.scrolls(), 0);
  // Left from column 1 goes to the last column of the row above, as long as there is one.
  m.screen.moveTo(6, 1);
  m.screen.printText("\x1d");
  EXPECT_EQ(m.screen.row(), 5);
  EXPECT_EQ(m.screen.column(), 40);
}

// The bell is queued as one tone of 800 for 4.5 ticks; it takes up no cell and does not move the
// position.
TEST(ScreenTest, BellQueuesATonesAndLeavesTheScreen) {
  MarkedScreen m;
  m.screen.moveTo(5, 3);
  m.screen.printText("\a");
  EXPECT_EQ(m.tones.played, (std::vector<PlayedTone>{{800, 4.5}}));
  EXPECT_EQ(m.screen.column(), 3);
  EXPECT_EQ(m.screen.cell(5, 3).code, ' ');
}

TEST(ScreenTest, PrintNumberIsOneItem) {
  MarkedScreen m;
  // The number prints as " 1 ", so the digit is in column 29, after the blank for the sign.
  m.screen.moveTo(3, 28);
  m.screen.printNumber(1);
  EXPECT_EQ(m.screen.cell(3, 29).code, '1');
  // " 12345 " is 7 characters long and would end at 38 + 7 - 1 = 44, so all of it, including the
  // leading blank, moves to row 4.
  m.screen.moveTo(3, 38);
  m.screen.printNumber(12345);
  EXPECT_EQ(m.screen.row(), 4);
  EXPECT_EQ(m.screen.rowText(4).substr(0, 8), " 12345  ");
}

TEST(ScreenTest, EveryVisibleChangeTellsTheDisplay) {
  MarkedScreen m;
  struct Step {
    const char* name;
    std::function<void(Screen&)> run;
  };
  // The order matters, as all steps run on one screen. The line end is reached on row 25 and
  // therefore scrolls; after clearScreen it would only move from row 1 to row 2 and tell nothing.
  // The border and the width each differ from the current value, as an equal one is no change.
  const Step steps[] = {
      {"printText", [](Screen& s) { s.printText("a"); }},
      {"printNumber", [](Screen& s) { s.printNumber(5); }},
      {"endLine", [](Screen& s) { s.endLine(); }},
      {"clearScreen", [](Screen& s) { s.clearScreen(); }},
      {"border", [](Screen& s) { s.setColours(7, 0, 3); }},
      {"width", [](Screen& s) { s.setScreenWidth(80); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    int changes = m.display.changes;
    step.run(m.screen);
    EXPECT_GT(m.display.changes, changes);
  }
}

TEST(ScreenTest, LineEndThatOnlyMovesThePositionIsNoChange) {
  MarkedScreen m;
  m.screen.moveTo(10, 5);
  int changes = m.display.changes;
  m.screen.endLine();
  EXPECT_EQ(m.screen.row(), 11);
  EXPECT_EQ(m.display.changes, changes);
  m.screen.moveTo(24, 5);
  m.screen.endLine();
  EXPECT_EQ(m.scrolls(), 1);
  EXPECT_GT(m.display.changes, changes);
}

// Late text that counts its writes.
struct CountedLateText : LateText {
  void writeLate() override { ++writes; }
  int writes = 0;
};

TEST(ScreenTest, APacedDisplayIsToldOfLateTextOnceUntilItIsWritten) {
  MarkedScreen m;
  m.display.paced = true;
  CountedLateText late;
  const int before = m.display.changes;
  // Only the first call tells the display; the others find the same text already told and return.
  for (int n = 0; n < 3; ++n) m.screen.lateTextChanged(&late);
  EXPECT_EQ(m.display.changes, before + 1);
  EXPECT_EQ(late.writes, 0);
  // The frame writes it; the next change is told again.
  m.screen.writeLateText();
  EXPECT_EQ(late.writes, 1);
  for (int n = 0; n < 3; ++n) m.screen.lateTextChanged(&late);
  EXPECT_EQ(m.display.changes, before + 2);
  // Ending writes once more and forgets the text, so the next one differs from the stored pointer
  // and is told without delay.
  m.screen.endLateText();
  EXPECT_EQ(late.writes, 2);
  // A late text that follows an ended one is told of at once.
  CountedLateText next;
  m.screen.lateTextChanged(&next);
  EXPECT_EQ(m.display.changes, before + 3);

  m.display.paced = false;
  // Without paced frames each call writes directly and tells the display nothing itself, so the
  // count goes from 2 to 2 + 3 = 5.
  for (int n = 0; n < 3; ++n) m.screen.lateTextChanged(&late);
  EXPECT_EQ(late.writes, 5) << "written at once by a display without frames";
}

TEST(FormatNumberTest, SignPlaceDigitsAndOneBlank) {
  struct Case {
    int64_t number;
    const char* text;
  };
  // The smallest value has no positive counterpart in 64 bits, so it shows that the digits are
  // made without negating the number. With its sign and the closing blank it is also the longest
  // text, 21 characters.
  for (Case c :
       {Case{0, " 0 "}, Case{1, " 1 "}, Case{7, " 7 "}, Case{120, " 120 "},
        Case{-5, "-5 "}, Case{16777217, " 16777217 "},
        Case{std::numeric_limits<int64_t>::max(), " 9223372036854775807 "},
        Case{std::numeric_limits<int64_t>::min(), "-9223372036854775808 "}}) {
    EXPECT_EQ(formatNumber(c.number), c.text) << c.number;
  }
}

TEST(RepeatCharTest, CopiesOrFailsOutOfRange) {
  EXPECT_EQ(repeatChar(0, 65), "");
  EXPECT_EQ(repeatChar(3, 205), "\xcd\xcd\xcd");
  // The expected string needs an explicit length, because a literal of null characters would
  // compare as empty.
  EXPECT_EQ(repeatChar(2, 0), std::string(2, '\0'));
  EXPECT_EQ(repeatChar(32767, 32).size(), 32767u);
  struct Case {
    int count, code;
  };
  // Each case breaks one limit by one while the other argument is valid; 32767, just inside, is
  // accepted above.
  for (Case c : {Case{-1, 65}, Case{32768, 65}, Case{1, 256}, Case{1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.count << "," << c.code);
    expectKind5([&] { repeatChar(c.count, c.code); }, "repeatChar");
  }
}

}  // namespace
}  // namespace lf
