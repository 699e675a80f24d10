/*
 * Types scripted keys into collectJobSettings on a fake console, then checks the stored answers,
 * the engine settings, the alerts and the text left on the screen. SettingsRig holds everything
 * one run touches, so each test starts afresh. The table tests add a correction to the script when
 * an entry should be refused, and the check that the script is exhausted shows that no key was
 * left over.
 */
#include "frontend/settings_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontend/form_answers.h"
#include "support/fake_console.h"
#include "support/fake_key_script.h"

namespace lf {
namespace {

struct SettingsRig {
  SettingsRig() {
    fake.screen.setScreenWidth(40);
    fake.screen.setColours(14, 1, 1);
  }

  // The whole script is queued before the call. Since collectJobSettings returns only once all is
  // accepted, a script has to end with an accepted margin and answer.
  void collect(std::string_view script) {
    typeScript(&fake.keys, script);
    settings = collectJobSettings(&fake.console, &answers);
  }

  /// Alerts sounded; no other sound of the settings entry uses 1000 Hz.
  long alerts() const {
    return std::count(fake.tones.played.begin(), fake.tones.played.end(),
                      PlayedTone{1000, 1});
  }

  FakeConsole fake;
  FormAnswers answers;
  EngineSettings settings;
};

struct MarginCase {
  std::string entry;
  bool accepted;
  int width;  // when accepted
};

class SettingsMarginCases : public testing::TestWithParam<MarginCase> {};

// A refused entry is corrected by typing 45 over it.
TEST_P(SettingsMarginCases, CheckedInTextOrder) {
  const MarginCase& c = GetParam();
  SettingsRig rig;
  // The first two Enters keep the empty paths. A refused "19" makes the script
  // "[Enter][Enter]19[Enter]45[Enter]Y[Enter]", where 45 covers both characters of the refused
  // text.
  rig.collect("[Enter][Enter]" + c.entry + "[Enter]" +
              (c.accepted ? "" : "45[Enter]") + "Y[Enter]");
  EXPECT_EQ(rig.alerts(), c.accepted ? 0 : 1);
  EXPECT_EQ(rig.answers.marginEntry, c.accepted ? c.entry : "45");
  EXPECT_EQ(rig.settings.marginWidth, c.accepted ? c.width : 45);
  // Scanning for a break starts one past the margin, so a width of 45 gives 46.
  EXPECT_EQ(rig.settings.breakScanStart(), rig.settings.marginWidth + 1);
  EXPECT_TRUE(rig.fake.keys.exhausted());
}

// The accepted widths run from 2 to 80, not from 20, because only the text is compared. " 5" is
// refused as a space sorts before the digits, and the empty case relies on a fresh FormAnswers
// having an empty margin.
INSTANTIATE_TEST_SUITE_P(
    Entries, SettingsMarginCases,
    testing::Values(MarginCase{"20", true, 20}, MarginCase{"45", true, 45},
                    MarginCase{"80", true, 80}, MarginCase{"3", true, 3},
                    MarginCase{"8", true, 8}, MarginCase{"2A", true, 2},
                    MarginCase{"2z", true, 2}, MarginCase{"5x", true, 5},
                    MarginCase{"7.", true, 7}, MarginCase{"8-", true, 8},
                    MarginCase{"19", false, 0}, MarginCase{"81", false, 0},
                    MarginCase{"99", false, 0}, MarginCase{"2", false, 0},
                    MarginCase{"9", false, 0}, MarginCase{"1", false, 0},
                    MarginCase{" 5", false, 0}, MarginCase{"", false, 0}));

struct AnswerCase {
  std::string answer;
  bool accepted;
  MarkMode mode;  // after a refusal, that of the "n" typed over it
};

class SettingsAnswerCases : public testing::TestWithParam<AnswerCase> {};

TEST_P(SettingsAnswerCases, ExactlyYesOrNo) {
  const AnswerCase& c = GetParam();
  SettingsRig rig;
  // The margin 60 is accepted at once, so any alert counted below comes from the answer field.
  rig.collect("[Enter][Enter]60[Enter]" + c.answer + "[Enter]" +
              (c.accepted ? "" : "n[Enter]"));
  EXPECT_EQ(rig.alerts(), c.accepted ? 0 : 1);
  EXPECT_EQ(rig.answers.pagefitterAnswer, c.accepted ? c.answer : "n");
  EXPECT_EQ(rig.settings.mode, c.mode);
  EXPECT_TRUE(rig.fake.keys.exhausted());
}

// Each accepted letter must be stored in the case it was typed in, though both cases give the same
// mode. The lone space shows that blanks are not trimmed into an empty or valid answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, SettingsAnswerCases,
    testing::Values(AnswerCase{"Y", true, MarkMode::Marked},
                    AnswerCase{"y", true, MarkMode::Marked},
                    AnswerCase{"N", true, MarkMode::Plain},
                    AnswerCase{"n", true, MarkMode::Plain},
                    AnswerCase{"", false, MarkMode::Plain},
                    AnswerCase{"x", false, MarkMode::Plain},
                    AnswerCase{"Q", false, MarkMode::Plain},
                    AnswerCase{" ", false, MarkMode::Plain}));

TEST(SettingsEntryTest, RefusalAsksOnlyThatFieldAgainFromTheRefusedText) {
  SettingsRig rig;
  // Three refusals are scripted: 19 twice, then the empty Pagefitter answer that the Enter before
  // N submits. The paths are typed only once, which shows that a refusal does not go back to them.
  rig.collect(
      "in.txt[Enter]out.txt[Enter]19[Enter][Enter]4[Enter]"
      "[Enter]N[Enter]");
  // The second Enter refuses 19 again; typing 4 over it gives 49.
  EXPECT_EQ(rig.alerts(), 3);
  EXPECT_EQ(rig.answers.inputPath, "in.txt");
  EXPECT_EQ(rig.answers.outputPath, "out.txt");
  EXPECT_EQ(rig.answers.marginEntry, "49");
  EXPECT_EQ(rig.settings.marginWidth, 49);
  EXPECT_EQ(rig.answers.pagefitterAnswer, "N");
  EXPECT_EQ(rig.settings.breakScanStart(), 50);
  EXPECT_TRUE(rig.fake.keys.exhausted());

  // Each read takes one column more than the text, to show that the cell behind it is blank.
  EXPECT_EQ(rig.fake.textAt(9, 4, 7), "in.txt ");
  EXPECT_EQ(rig.fake.textAt(13, 4, 8), "out.txt ");
  EXPECT_EQ(rig.fake.textAt(15, 17, 3), "49 ");
  EXPECT_EQ(rig.fake.textAt(17, 31, 2), "N ");
  // These are the first cells of the four fields. They keep the editor's foreground 15, while the
  // current colours checked below are back at 14 on 1.
  for (auto [row, column] : {std::pair{9, 4}, {13, 4}, {15, 17}, {17, 31}}) {
    EXPECT_EQ(rig.fake.screen.cell(row, column).foreground, 15) << row;
  }
  Cell colours = rig.fake.screen.currentColours();
  EXPECT_EQ(colours.foreground, 14);
  EXPECT_EQ(colours.background, 1);
}

TEST(SettingsEntryTest, PathTakesAtMostTwentyEightCharacters) {
  SettingsRig rig;
  // Thirty characters for a field of 28. Once the field is full, each further key replaces the
  // last character: '1' lands in place 28, then '2' and '3' overwrite it, leaving the first 27 and
  // "3". The second path is exactly 28 long and stays whole.
  std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
  rig.collect(typed + "[Enter]" + typed.substr(0, 28) +
              "[Enter]60[Enter]y[Enter]");
  EXPECT_EQ(rig.answers.inputPath, typed.substr(0, 27) + "3");
  EXPECT_EQ(rig.answers.outputPath, typed.substr(0, 28));
}

TEST(SettingsEntryTest, NextJobKeepsEveryAnswerOnEnter) {
  SettingsRig rig;
  // Stands for the answers an earlier job left behind. "7." must pass the check again and still
  // give a width of 7, with no alert.
  rig.answers = {"C:\\IN.TXT", "out.txt", "7.", "y"};
  rig.collect("[Enter][Enter][Enter][Enter]");
  EXPECT_EQ(rig.answers.inputPath, "C:\\IN.TXT");
  EXPECT_EQ(rig.answers.outputPath, "out.txt");
  EXPECT_EQ(rig.answers.marginEntry, "7.");
  EXPECT_EQ(rig.answers.pagefitterAnswer, "y");
  EXPECT_EQ(rig.settings.marginWidth, 7);
  EXPECT_EQ(rig.settings.breakScanStart(), 8);
  EXPECT_EQ(rig.settings.mode, MarkMode::Marked);
  EXPECT_TRUE(rig.fake.tones.played.empty());
}

}  // namespace
}  // namespace lf
