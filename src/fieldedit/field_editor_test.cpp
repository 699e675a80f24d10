#include "fieldedit/field_editor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/fake_console.h"
#include "support/fake_key_script.h"

namespace lf {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

constexpr int kRow = 9;
constexpr int kStart = 4;
constexpr uint8_t kGlyph = 22;

/// A display that notes every appearance of the cursor glyph on the field's
/// row, where (the editor's cursor column) and when (fake time), and the
/// changes of the field's first cell.
class GlyphWatch : public Display {
 public:
  explicit GlyphWatch(Clock* clock) : clock_(clock) {}

  bool hasTextMode(int) override { return true; }
  void screenChanged(const Screen& screen) override {
    int column = 0;
    for (int c = 1; c <= screen.width(); ++c) {
      if (screen.cell(kRow, c).code == kGlyph) column = c;
    }
    if (column != 0 && column != shownAt_) {
      columns.push_back(column);
      times.push_back(duration_cast<milliseconds>(clock_->now()));
    }
    shownAt_ = column;
    char first = static_cast<char>(screen.cell(kRow, kStart).code);
    if (firstCellTrace.empty() || firstCellTrace.back() != first) {
      firstCellTrace += first;
    }
  }

  std::vector<int> columns;
  std::vector<milliseconds> times;
  /// The codes the field's first cell has shown, one per change.
  std::string firstCellTrace;

 private:
  Clock* clock_;
  int shownAt_ = 0;
};

/// One field on the fake console, its screen seen through a GlyphWatch.
/// The row is filled with '.' first so that every cell the editor writes
/// shows.
struct FieldRig {
  FieldRig() {
    screen.setScreenWidth(40);
    screen.moveTo(kRow, 1);
    screen.printText(std::string(39, '.'));
    screen.endLine();
  }

  void edit(std::string initial, int width) {
    initialText = std::move(initial);
    watch.firstCellTrace =
        std::string(1, static_cast<char>(screen.cell(kRow, kStart).code));
    result = editField(&console, initialText, kRow, kStart, width);
  }

  /// Tones as letters: E the end-of-field set, F the field-full set.
  std::string toneSets() const {
    const std::vector<PlayedTone> endOfField = {
        {1500, 1}, {1500, 2}, {1500, 1}};
    const std::vector<PlayedTone> fieldFull = {{1000, 1}, {1500, 2}, {1500, 1}};
    std::string sets;
    const auto& played = fake.tones.played;
    for (size_t i = 0; i < played.size(); i += 3) {
      std::vector<PlayedTone> set(
          played.begin() + static_cast<long>(i),
          played.begin() + static_cast<long>(std::min(i + 3, played.size())));
      sets += set == endOfField ? 'E' : set == fieldFull ? 'F' : '?';
    }
    return sets;
  }

  /// The last column the cursor glyph was drawn in, relative to the field's
  /// first cell; -1 when it never blinked.
  int lastCursor() const {
    return watch.columns.empty() ? -1 : watch.columns.back() - kStart;
  }

  std::string cells(int count) const {
    return screen.rowText(kRow).substr(kStart - 1, static_cast<size_t>(count));
  }

  FakeConsole fake;
  GlyphWatch watch{&fake.clock};
  Screen screen{&watch, &fake.tones};
  Console console{&screen, &fake.keyboard, &fake.tones, &fake.files};
  std::string initialText;
  std::string result;
};

struct EditCase {
  const char* name;
  std::string initial;
  int width;
  std::string script;
  std::string result;
  int cursor;              // last blink column - startColumn; -1: none
  std::string cells;       // the field's cells and the one right of it
  std::string tones = "";  // E end-of-field set, F field-full set
};

class FieldEditorCases : public testing::TestWithParam<EditCase> {};

TEST_P(FieldEditorCases, ResultCursorCellsAndTones) {
  const EditCase& c = GetParam();
  FieldRig rig;
  typeScript(&rig.fake.keys, c.script);
  rig.edit(c.initial, c.width);
  EXPECT_EQ(rig.result, c.result);
  EXPECT_EQ(rig.initialText, "");
  EXPECT_EQ(rig.lastCursor(), c.cursor);
  EXPECT_EQ(rig.cells(c.width + 1), c.cells);
  EXPECT_EQ(rig.toneSets(), c.tones);
}

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name << ": \"" << c.initial << "\" width " << c.width << " keys "
       << c.script;
}

std::string caseName(const testing::TestParamInfo<EditCase>& info) {
  return info.param.name;
}

std::string pad(std::string text, int width) {
  text.resize(static_cast<size_t>(width), ' ');
  return text + ".";
}

INSTANTIATE_TEST_SUITE_P(
    Overwrite, FieldEditorCases,
    testing::Values(
        EditCase{"EnterAtOnceOnEmpty", "", 6, "[now][Enter]", "", -1,
                 "......."},
        EditCase{"EnterAtOnceKeepsOldTail", "AB", 6, "[now][Enter]", "AB", -1,
                 "AB....."},
        EditCase{"TrailingBlanksGo", "AB  ", 6, "[+1][Enter]", "AB", 0,
                 "AB    ."},
        EditCase{"LeadingAndInnerBlanksStay", "  A B", 6, "[now][Enter]",
                 "  A B", -1, "  A B.."},
        EditCase{"WidthOneStaysOnItsCell", "", 1, "Yn[Enter]", "n", 0, "n.",
                 "EE"},
        EditCase{"WidthTwoLastCellReplaced", "", 2, "650[Enter]", "60", 1,
                 "60.", "EE"},
        EditCase{"ReplacesUnderCursor", "ABC", 6, "xy[Enter]", "xyC", 2,
                 "xyC   ."},
        EditCase{"LeftStopsAtFirstCell", "ABC", 6, "[L][L]x[Enter]", "xBC", 1,
                 "xBC   ."},
        EditCase{"RightOnEmptyStays", "", 6, "[R][R]x[Enter]", "x", 1,
                 "x     ."},
        EditCase{"RightStopsPastEnd", "ABC", 28, "[R][R][R][R]D[Enter]", "ABCD",
                 4, pad("ABCD", 28)},
        EditCase{"RightStopsOnLastWhenFull", "ABC", 3, "[R][R][R][R][Enter]",
                 "ABC", 2, "ABC "},
        EditCase{"IgnoredKeys", "ABC", 6,
                 "[BS][Esc][Tab][Home][End][Up][Down][PgUp][PgDn][F1][#1]"
                 "[#127][#200][#255][Enter]",
                 "ABC", 0, "ABC   ."},
        EditCase{"CutToWidth", "ABCDEFGH", 6, "[now][Enter]", "ABCDEF", -1,
                 "ABCDEF."}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Insert, FieldEditorCases,
    testing::Values(
        EditCase{"InsertsBeforeCursorAndToggles", "ABC", 28,
                 "[R][Ins]x[Ins]y[Enter]", "AxyC", 3, pad("AxyC", 28)},
        EditCase{"FullFieldTonesThenOverwrites", "ABC", 3, "[Ins]xz[Enter]",
                 "xzC", 2, "xzC.", "F"},
        EditCase{"FullFieldLastCellSoundsBoth", "ABC", 3, "[R][R][Ins]x[Enter]",
                 "ABx", 2, "ABx.", "FE"},
        EditCase{"ParkedAfterFillingField", "AB", 3, "[R][R][Ins]C[Enter]",
                 "ABC", 3, "ABC "},
        EditCase{"ParkedDropsKeysAndStopsBlinking", "AB", 3,
                 "[R][R][Ins]CDEF[+300][Enter]", "ABC", 3, "ABC ", "F"},
        EditCase{"ParkedLeftGoesOntoLast", "AB", 3,
                 "[R][R][Ins]CD[+300][L]x[Enter]", "ABx", 2, "ABx ", "FE"},
        EditCase{"ParkedRightGoesOntoLast", "AB", 3, "[R][R][Ins]C[R]x[Enter]",
                 "ABx", 2, "ABx ", "E"},
        EditCase{"ParkedDeleteFindsNothing", "AB", 3,
                 "[R][R][Ins]C[Del][L]x[Enter]", "ABx", 2, "ABx ", "E"},
        EditCase{"DeleteDeletesAndEndsInsert", "ABC", 6, "[Ins][Del]x[Enter]",
                 "xC", 1, "xC    ."},
        EditCase{"OtherKeysEndInsertOnly", "ABC", 6,
                 "[Ins][Esc]x[Ins][Home]y[Ins][#200]z[Enter]", "xyz", 3,
                 "xyz   ."}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Delete, FieldEditorCases,
    testing::Values(EditCase{"DeletesUnderCursor", "ABC", 6, "[R][Del][Enter]",
                             "AC", 1, "AC    ."},
                    EditCase{"NothingPastEnd", "ABC", 6,
                             "[R][R][R][Del][Enter]", "ABC", 3, "ABC   ."},
                    EditCase{"NothingOnEmpty", "", 6, "[Del][Enter]", "", 0,
                             "      ."},
                    EditCase{"LastCharacterLeavesCursorPastEnd", "ABC", 6,
                             "[R][R][Del]x[Enter]", "ABx", 3, "ABx   ."}),
    caseName);

// Cursor keys are key events: they act at the next check point, whatever
// the keyboard buffer still holds.
INSTANTIATE_TEST_SUITE_P(
    CheckPoints, FieldEditorCases,
    testing::Values(
        // Typed together, the cursor key acts before the characters typed
        // earlier: it runs during the first blink, before x is read.
        EditCase{"CursorKeyOvertakesBufferedKeys", "ABC", 6,
                 "x[=]y[=][R][Enter]", "Axy", 3, "Axy   ."},
        // Here x is read in the same pass in which the cursor key's handler
        // runs, so the pass stores nothing; the key waited for the pass's
        // handlers, as no handler was installed yet.
        EditCase{"KeyReadWithCursorMoveIsDropped", "ABC", 6,
                 "[now]x[now][R]y[Enter]", "AyC", 2, "AyC   ."},
        // A cursor key during the blink of insert mode ends insert mode.
        EditCase{"CursorKeyDuringBlinkEndsInsert", "ABC", 6,
                 "[Ins][+100][R]x[Enter]", "AxC", 2, "AxC   ."},
        EditCase{"CursorKeyDuringOverwriteBlink", "ABC", 6,
                 "[+200][R][+200][R]x[Enter]", "ABx", 3, "ABx   ."}),
    caseName);

TEST(FieldEditorTest, ReturnLeavesResultColoursPositionAndKeysBack) {
  FieldRig rig;
  typeScript(&rig.fake.keys, "AB[Enter]");
  rig.edit("xyz", 6);
  EXPECT_EQ(rig.result, "ABz");
  for (int c = kStart; c < kStart + 3; ++c) {
    const Cell& cell = rig.screen.cell(kRow, c);
    EXPECT_EQ(cell.foreground, 15) << c;
    EXPECT_EQ(cell.background, 1) << c;
  }
  Cell colours = rig.screen.currentColours();
  EXPECT_EQ(colours.foreground, 14);
  EXPECT_EQ(colours.background, 1);
  EXPECT_EQ(rig.screen.border(), 1);
  EXPECT_EQ(rig.screen.row(), kRow + 1);
  EXPECT_EQ(rig.screen.column(), 1);

  rig.fake.keys.typeNow(scanKey(scan::kLeft));
  rig.fake.keys.typeNow(scanKey(scan::kRight));
  EXPECT_EQ(rig.fake.keyboard.readKey(), scanKey(scan::kLeft));
  EXPECT_EQ(rig.fake.keyboard.readKey(), scanKey(scan::kRight));
}

TEST(FieldEditorTest, CursorKeyEarlyInNextCallWaitsForItsHandlers) {
  FieldRig rig;
  typeScript(&rig.fake.keys, "[Enter]");
  rig.edit("ABC", 6);
  typeScript(&rig.fake.keys, "[now][R]x[Enter]");
  rig.edit("DEF", 6);
  EXPECT_EQ(rig.result, "DxF");
}

TEST(FieldEditorTest, IdleFieldBlinksInPauseUnitsOfTenMilliseconds) {
  FieldRig rig;
  typeScript(&rig.fake.keys, "[+1500][Enter]");
  rig.edit("AB", 6);
  // Redraw, 25 units, blank, 10 units, glyph, 10 units, blank: the glyph
  // appears 350 ms into each cycle of 450 ms. Enter ends the fourth cycle's
  // first pause, and the rest of that cycle runs without pausing.
  EXPECT_EQ(rig.watch.times, (std::vector<milliseconds>{
                                 milliseconds(350), milliseconds(800),
                                 milliseconds(1250), milliseconds(1500)}));
}

TEST(FieldEditorTest, TypingIsNotHeldUpByTheBlink) {
  FieldRig rig;
  typeScript(&rig.fake.keys, "abcdef[L][L][Ins]gh[Del][Enter]");
  rig.edit("", 8);
  EXPECT_EQ(rig.result, "abcdghf");
  EXPECT_LT(rig.fake.clock.now(), milliseconds(20));
}

TEST(FieldEditorTest, ParkedFieldNeitherRedrawsNorBlinks) {
  FieldRig rig;
  typeScript(&rig.fake.keys, "[R][R][Ins]C[+5]D[+1000][Enter]");
  rig.edit("AB", 3);
  EXPECT_EQ(rig.result, "ABC");
  EXPECT_GE(rig.fake.clock.now(), milliseconds(1000));
  ASSERT_FALSE(rig.watch.times.empty());
  EXPECT_LT(rig.watch.times.back(), milliseconds(100));
}

TEST(FieldEditorTest, BlinkShowsCharacterBlankGlyphBlank) {
  FieldRig rig;
  typeScript(&rig.fake.keys, "[+500][Enter]");
  rig.edit("AB", 6);
  // The first cell, from the '.' the row was filled with: the start writes A,
  // each cycle redraws it and blinks; the finishing write brings A back.
  EXPECT_EQ(rig.watch.firstCellTrace, ".A \x16 A \x16 A");
}

}  // namespace
}  // namespace lf
