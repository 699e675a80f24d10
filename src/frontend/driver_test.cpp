/*
 * Runs the whole interactive program against a fake console and checks what a user would see, hear
 * and find on disk. A test writes its input file, scripts every key in advance and calls run(),
 * which comes back when the program ends or asks for a key beyond the script. The screen, tones,
 * counters and output file are then compared with the expected state. Since the script cannot time
 * a key to a moment within a job, a special display presses one when the progress counter shows a
 * chosen line.
 */
#include "frontend/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "frontend/form_screens.h"
#include "support/fake_console.h"

namespace lf {
namespace {

constexpr std::string_view kDoAnother = "Do Another? (Y/N)";
// The three tones of one alert, in playing order; alerts() searches the played tones for this run.
const std::vector<PlayedTone> kAlert = {{1000, 1}, {1500, 2}, {1500, 1}};

/// A display that, once the processing counter on row 19 shows
/// `keyAtLine`, presses a key: the key arrives after that line is counted
/// and before it is read.
class KeyAtLineDisplay : public Display {
 public:
  // Refuses only the 40-column mode, and only on request, so the 80-column screen remains
  // available for the failure report.
  bool hasTextMode(int columns) override {
    return columns != 40 || has40Columns;
  }
  void screenChanged(const Screen& screen) override {
    // Zero switches the key off, and pressed keeps later screen changes from sending it a second
    // time.
    if (keyAtLine == 0 || pressed) return;
    std::string row = screen.rowText(19);
    // Offsets count from 0, so 7 is column 8 and 27 is column 28. Three characters are compared,
    // so the number must format to exactly that length, as the one-digit lines used by the tests
    // do.
    if (row.substr(7, 19) == "* Processing Line #" &&
        row.substr(27, 3) == formatNumber(keyAtLine)) {
      pressed = true;
      // Runs inside the screen update, so the key is pending before the driver goes on with the
      // counted line.
      keyboard->keyArrived(key);
    }
  }

  bool has40Columns = true;
  Keyboard* keyboard = nullptr;
  int64_t keyAtLine = 0;
  Key key = charKey('x');
  bool pressed = false;
};

enum class Outcome { Exited, Waiting };

/// A driver on the fake console, with its own screen so that keys can be
/// pressed at a chosen input line.
struct Harness {
  // The display needs the keyboard before the driver runs, because screenChanged uses the pointer
  // without a null check once keyAtLine is set.
  Harness() { display.keyboard = &fake.keyboard; }

  // Binary mode keeps CR LF exactly as given, so tests can compare the files byte for byte.
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(fake.directory / name, std::ios::binary) << bytes;
  }
  std::string readFile(const std::string& name) {
    std::ifstream in(fake.directory / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) {
    return std::filesystem::exists(fake.directory / name);
  }
  /// The key that leaves the notice screen.
  void pressNoticeKey() { fake.keys.type(scanKey(scan::kF1)); }
  /// Types the four answers of the main form, each ended by Enter.
  void typeSettings(const std::string& input, const std::string& output,
                    const std::string& margin, const std::string& pagefitter) {
    for (const std::string& answer : {input, output, margin, pagefitter}) {
      fake.keys.typeText(answer + "\r");
    }
  }
  /// Runs the program until it ends or waits for a key that never comes.
  Outcome run() {
    // Running out of scripted keys throws from the program's wait for a key, which leaves the
    // screen just as the user would see it while being asked. That counts as Waiting, and
    // programExit stays empty.
    try {
      driver.run();
    } catch (const ProgramExit& exit) {
      programExit = exit;
      return Outcome::Exited;
    } catch (const ScriptExhausted&) {
    }
    return Outcome::Waiting;
  }
  // Rows and columns count from 1 as on the screen, while the string from rowText starts at 0,
  // hence the column - 1.
  std::string textAt(int row, int column, int length) const {
    return screen.rowText(row).substr(static_cast<size_t>(column - 1),
                                      static_cast<size_t>(length));
  }
  std::string blanks(int count) const { return std::string(count, ' '); }
  int alerts() const {
    const std::vector<PlayedTone>& played = fake.tones.played;
    int count = 0;
    // The size is added to i, not subtracted from played.size(), because the unsigned difference
    // would wrap round when fewer than three tones were played. Matches cannot overlap, as 1000
    // occurs only at the start of an alert.
    for (size_t i = 0; i + kAlert.size() <= played.size(); ++i) {
      if (std::equal(kAlert.begin(), kAlert.end(), played.begin() + i)) {
        ++count;
      }
    }
    return count;
  }
  // Checks the state at the end-of-job question. Row 19 must hold the message and blanks up to
  // column 39: "Finished!" at column 16 gives 15 blanks, 9 characters and 15 blanks. An empty
  // message at column 1 means a wholly blank row. The message must end by column 39, or the count
  // of blanks turns negative.
  void expectQuestionAfter(std::string_view row19, int column) {
    EXPECT_EQ(textAt(19, 1, 39),
              blanks(column - 1) + std::string(row19) +
                  blanks(40 - column - static_cast<int>(row19.size())));
    EXPECT_EQ(textAt(20, 1, 39), blanks(39));
    EXPECT_EQ(textAt(21, 12, 17), kDoAnother);
    EXPECT_EQ(textAt(23, 1, 40), blanks(40));
    EXPECT_EQ(screen.cell(21, 12).foreground, 15);
    EXPECT_EQ(screen.cell(21, 12).background, 1);
    EXPECT_FALSE(fake.files.isOpen(1));
    EXPECT_FALSE(fake.files.isOpen(2));
  }

  // Collects the text only; colours have to be compared separately.
  std::vector<std::string> screenRows() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= Screen::kRows; ++row) {
      rows.push_back(screen.rowText(row));
    }
    return rows;
  }

  // The order of these members matters: each is constructed with addresses of members above it,
  // and destruction runs the other way, so the driver goes before the console it uses.
  FakeConsole fake;
  KeyAtLineDisplay display;
  Screen screen{&display, &fake.tones};
  Console console{&screen, &fake.keyboard, &fake.tones, &fake.files};
  Driver driver{&console};
  std::optional<ProgramExit> programExit;
};

class DriverTest : public testing::Test, public Harness {};

// No key is scripted, so the run stops at the first wait, with the notice still on the screen.
TEST_F(DriverTest, NoticeScreenWaitsForAKey) {
  ASSERT_EQ(run(), Outcome::Waiting);
  EXPECT_EQ(screen.width(), 40);
  EXPECT_EQ(textAt(10, 12, screen_text::kPayeeName.size()),
            screen_text::kPayeeName);
  EXPECT_EQ(textAt(18, 6, 27), screen_text::kContinue);
  EXPECT_EQ(screen.cell(18, 6).foreground, 14);
  EXPECT_EQ(screen.cell(25, 40).background, 1);
  EXPECT_EQ(screen.border(), 1);
  EXPECT_EQ(textAt(2, 1, 40), blanks(40));
}

TEST_F(DriverTest, AnyKeyLeavesTheNoticeForTheFormWithEmptyFields) {
  pressNoticeKey();
  ASSERT_EQ(run(), Outcome::Waiting);
  EXPECT_EQ(textAt(2, 13, 14), "Linefitter III");
  EXPECT_EQ(textAt(9, 3, 1), ">");
  EXPECT_EQ(textAt(9, 5, 35), blanks(35));
  EXPECT_EQ(textAt(13, 3, 1), ">");
  EXPECT_EQ(textAt(13, 4, 36), blanks(36));
  EXPECT_EQ(textAt(15, 3, 37), "Margin Width?" + blanks(24));
  EXPECT_EQ(textAt(17, 3, 37), "Input For Pagefitter? (Y/N)" + blanks(10));
}

// Setting the width is the first step of start-up, so it fails before any key is read. The
// scripted key must therefore stay undelivered, and the report names the start-up place.
TEST_F(DriverTest, WithoutAFortyColumnModeTheFailureReportEndsTheProgram) {
  display.has40Columns = false;
  pressNoticeKey();
  ASSERT_EQ(run(), Outcome::Exited);
  EXPECT_NE(programExit->status, 0);
  EXPECT_EQ(programExit->report,
            "Error 5  at pgm-ctr: " + std::to_string(Driver::kStartUpPlace));
  EXPECT_EQ(screen.width(), 80);
  EXPECT_TRUE(fake.keys.delivered.empty());
}

// With margin 20, "continues" does not fit after the 16 characters of line one and starts a new
// line. The empty line ends the paragraph and the dot line is dropped, yet both count as read: 5
// lines in, 3 out. The last line, with its indent of 3, is exactly 20 wide.
TEST_F(DriverTest, AWholeJobEndsInFinishedAndOneAlert) {
  writeFile("in.txt",
            "Line one of text\r\ncontinues here.\r\n\r\n"
            ".dot\r\nSecond paragraph.\r\n");
  pressNoticeKey();
  typeSettings("in.txt", "out.txt", "20", "N");
  ASSERT_EQ(run(), Outcome::Waiting);
  EXPECT_EQ(readFile("out.txt"),
            "Line one of text\r\ncontinues here.\r\n   Second paragraph.\r\n");
  expectQuestionAfter("Finished!", 16);
  EXPECT_EQ(alerts(), 1);
  EXPECT_EQ(driver.counters().inputLineCount, 5);
  EXPECT_EQ(driver.counters().savedLineCount, 3);
  // The question is drawn highlighted, but the normal colours are set again before the wait for
  // its answer.
  EXPECT_EQ(screen.currentColours().foreground, 14);
  EXPECT_EQ(screen.currentColours().background, 1);
}

// Opening the output creates the file, so it exists even though no line is ever written to it.
TEST_F(DriverTest, AnEmptyInputFinishesAtOnceWithAnEmptyOutput) {
  writeFile("in.txt", "");
  pressNoticeKey();
  typeSettings("in.txt", "out.txt", "60", "y");
  ASSERT_EQ(run(), Outcome::Waiting);
  EXPECT_TRUE(exists("out.txt"));
  EXPECT_EQ(readFile("out.txt"), "");
  expectQuestionAfter("Finished!", 16);
}

struct FailureCase {
  std::string name;
  std::string input;  // written to in.txt unless empty
  std::string inputPath;
  std::string outputPath;
  std::string margin;
  std::string message;
  int column;
  std::optional<std::string> output;  // out.txt afterwards; none: not created
};

// Makes GoogleTest show the case's name in its messages in place of the raw contents of the
// struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DriverFailureTest : public DriverTest,
                          public testing::WithParamInterface<FailureCase> {};

// A failure sounds one alert with its message and the question adds another, so two are expected
// where a finished job has one.
TEST_P(DriverFailureTest, ReportsClosesBothFilesAndAlertsTwice) {
  const FailureCase& c = GetParam();
  if (!c.input.empty()) writeFile("in.txt", c.input);
  pressNoticeKey();
  typeSettings(c.inputPath, c.outputPath, c.margin, "N");
  ASSERT_EQ(run(), Outcome::Waiting);
  expectQuestionAfter(c.message, c.column);
  EXPECT_EQ(alerts(), 2);
  if (c.output) {
    EXPECT_EQ(readFile("out.txt"), *c.output);
  } else {
    EXPECT_FALSE(exists("out.txt"));
  }
  EXPECT_EQ(driver.answers().inputPath, c.inputPath);
  EXPECT_EQ(driver.answers().outputPath, c.outputPath);
}

// A missing input leaves no out.txt because the input is opened first. /dev/full is the Linux
// device whose writes fail for lack of space. In the last case "five" does not fit after the 18
// characters before it at margin 20, and is still written before the 26-letter word stops the job.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverFailureTest,
    testing::Values(
        FailureCase{"MissingInput", "", "missing.txt", "out.txt", "20",
                    "* Drive/File Name Error *", 8, std::nullopt},
        FailureCase{"OutputInAMissingFolder", "text\r\n", "in.txt",
                    "nowhere/out.txt", "20", "* Drive/File Name Error *", 8,
                    std::nullopt},
        FailureCase{"FullDevice", "some text\r\n", "in.txt", "/dev/full", "20",
                    "* Drive/File Name Error *", 8, std::nullopt},
        FailureCase{"WordGreaterThanMargin",
                    "one two three four\r\nfive abcdefghijklmnopqrstuvwxyz\r\n",
                    "in.txt", "out.txt", "20", "* Word Greater Than Margin *",
                    7, "one two three four\r\nfive\r\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) {
      return info.param.name;
    });

TEST_F(DriverTest, AfterAMissingOutputFolderTheNextJobOpensTheSameInput) {
  writeFile("in.txt", "some text\r\n");
  pressNoticeKey();
  typeSettings("in.txt", "nowhere/out.txt", "20", "N");
  fake.keys.typeText("Y");
  // Keeps the input path and replaces the output path's text.
  fake.keys.typeText("\r");
  // Typing replaces the old text character by character: "nowhere/out.txt" has 15 characters, so
  // "out.txt" needs 8 blanks to wipe the rest. The first Enter ends this field and the other two
  // keep the margin and the last answer.
  fake.keys.typeText("out.txt" + blanks(8) + "\r\r\r");
  ASSERT_EQ(run(), Outcome::Waiting);
  EXPECT_EQ(readFile("out.txt"), "some text\r\n");
  expectQuestionAfter("Finished!", 16);
  // Two alerts from the failed job and one from the finished one.
  EXPECT_EQ(alerts(), 3);
}

TEST_F(DriverTest, ASecondFailedJobIsReportedLikeTheFirst) {
  pressNoticeKey();
  typeSettings("missing.txt", "out.txt", "20", "N");
  fake.keys.typeText("y\r\r\r\r");
  ASSERT_EQ(run(), Outcome::Waiting);
  expectQuestionAfter("* Drive/File Name Error *", 8);
  EXPECT_EQ(alerts(), 4);
}

// The script ends with the answer, so the program is waiting in the form again before any field is
// confirmed.
TEST_F(DriverTest, AfterYesTheFormKeepsTheAnswersWithTheStatusRowsBlank) {
  writeFile("in.txt", "text\r\n");
  pressNoticeKey();
  typeSettings("in.txt", "out.txt", "20", "Y");
  fake.keys.typeText("Y");
  ASSERT_EQ(run(), Outcome::Waiting);
  for (int row : {19, 20, 21}) EXPECT_EQ(textAt(row, 1, 39), blanks(39));
  EXPECT_EQ(textAt(23, 1, 40), blanks(40));
  EXPECT_EQ(textAt(13, 4, 7), "out.txt");
  EXPECT_EQ(textAt(15, 17, 2), "20");
  EXPECT_EQ(textAt(17, 31, 1), "Y");
  EXPECT_EQ(driver.counters().inputLineCount, 0);
  EXPECT_EQ(driver.counters().savedLineCount, 0);
}

TEST_F(DriverTest, YesThenEnterInEveryFieldRunsTheSameJobAgain) {
  // Ends with an empty line: the first job leaves a paragraph ended, which
  // must not indent the second job's first line.
  writeFile("in.txt", "Line one of text\r\ncontinues here.\r\n\r\n");
  // The second run must replace the first one's output; appended text would show these two lines
  // twice.
  const std::string expected = "Line one of text\r\n+continues here.\r\n";
  pressNoticeKey();
  typeSettings("in.txt", "out.txt", "20", "Y");
  fake.keys.typeText("Y\r\r\r\r");
  ASSERT_EQ(run(), Outcome::Waiting);
  EXPECT_EQ(readFile("out.txt"), expected);
  expectQuestionAfter("Finished!", 16);
  EXPECT_EQ(alerts(), 2);
}

// Two identical programs reach the question and only one gets the extra keys. Their text, tones
// and colours must still agree, and the script must be used up, which proves that the keys were
// read and dropped, not left pending.
TEST(DriverQuestionTest, KeysOtherThanYesOrNoChangeNothing) {
  const std::vector<Key> others = {
      charKey('x'),        charKey('\r'),      charKey(27),
      charKey(' '),        scanKey(scan::kUp), scanKey(scan::kF1),
      scanKey(scan::kF12), charKey('j'),       charKey('1')};
  Harness plain, pressed;
  for (Harness* h : {&plain, &pressed}) {
    h->writeFile("in.txt", "text\r\n");
    h->pressNoticeKey();
    h->typeSettings("in.txt", "out.txt", "20", "N");
  }
  for (Key key : others) pressed.fake.keys.type(key);
  ASSERT_EQ(plain.run(), Outcome::Waiting);
  ASSERT_EQ(pressed.run(), Outcome::Waiting);
  EXPECT_TRUE(pressed.fake.keys.exhausted());
  EXPECT_EQ(pressed.screenRows(), plain.screenRows());
  EXPECT_EQ(pressed.fake.tones.played, plain.fake.tones.played);
  EXPECT_EQ(pressed.screen.currentColours(), plain.screen.currentColours());
}

class DriverExitTest : public DriverTest,
                       public testing::WithParamInterface<const char*> {};

TEST_P(DriverExitTest, NoClearsTheScreenAndEndsTheProgram) {
  writeFile("in.txt", "text\r\n");
  pressNoticeKey();
  typeSettings("in.txt", "out.txt", "20", "N");
  fake.keys.typeText(GetParam());
  ASSERT_EQ(run(), Outcome::Exited);
  EXPECT_EQ(programExit->status, 0);
  EXPECT_EQ(programExit->report, "");
  // A space in colour 14 on 1: the normal colours were in force when the answer came, and clearing
  // the screen fills it with the current ones.
  Cell blank{32, 14, false, 1};
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= 40; ++column) {
      ASSERT_EQ(screen.cell(row, column), blank) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.border(), 1);
  EXPECT_GE(fake.tones.waits, 1);
  EXPECT_EQ(readFile("out.txt"), "text\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverExitTest, testing::Values("N", "n"));

// One key press at a chosen input line. The count of lines read at the end shows how far the job
// went on before it noticed the key.
struct KeyTimingCase {
  std::string name;
  std::string input;
  std::string margin;
  std::string pagefitter;
  int64_t keyAtLine;
  std::string output;
  int64_t linesReadAtTheEnd;
};

void PrintTo(const KeyTimingCase& c, std::ostream* os) { *os << c.name; }

class DriverKeyTimingTest : public DriverTest,
                            public testing::WithParamInterface<KeyTimingCase> {
};

// The key is noticed only where the job tests the keyboard, so more lines may be read first. Text
// still held at that point is discarded, which is why carryLine must be empty, and no message
// appears above the question.
TEST_P(DriverKeyTimingTest, AKeyStopsTheJobAtTheNextOutputLine) {
  const KeyTimingCase& c = GetParam();
  writeFile("in.txt", c.input);
  display.keyAtLine = c.keyAtLine;
  pressNoticeKey();
  typeSettings("in.txt", "out.txt", c.margin, c.pagefitter);
  ASSERT_EQ(run(), Outcome::Waiting);
  ASSERT_TRUE(display.pressed);
  EXPECT_EQ(readFile("out.txt"), c.output);
  EXPECT_EQ(driver.counters().inputLineCount, c.linesReadAtTheEnd);
  EXPECT_TRUE(driver.engineState().carryLine.empty());
  expectQuestionAfter("", 1);
  EXPECT_EQ(alerts(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverKeyTimingTest,
    testing::Values(
        // Lines 2 and 3 are only carried; the paragraph end writes them.
        KeyTimingCase{"WhileCarrying", "one\r\ntwo\r\nthree\r\n\r\nfour\r\n",
                      "20", "N", 2, "", 4},
        // The dot lines do not test; the break in line 4 does.
        KeyTimingCase{"WhileDroppingDotLines",
                      "abc de fgh\r\n.x\r\n.y\r\nij klm\r\n", "5", "N", 2,
                      "abc\r\nde\r\n", 4},
        // Marked mode: empty lines with nothing held do not test.
        KeyTimingCase{"WhilePassingEmptyLinesInMarkedMode",
                      "abc\r\n\r\n\r\n\r\ndef gh\r\n", "5", "Y", 3, "+abc\r\n",
                      5},
        // Plain mode: a paragraph end tests even when it writes nothing.
        KeyTimingCase{"AtAPlainParagraphEndThatWritesNothing",
                      "abcde\r\n\r\nfghij\r\n", "5", "N", 2, "abcde\r\n", 2},
        // The held text at the end of the input is not written.
        KeyTimingCase{"DuringTheLastLine", "abc\r\ndef\r\n", "20", "N", 2, "",
                      2}),
    [](const testing::TestParamInfo<KeyTimingCase>& info) {
      return info.param.name;
    });

// "abcde" fills margin 5 and is written before the key arrives, and the dot lines after it never
// test the keyboard. The job therefore finishes normally, and the pending "n" is read by the
// question and ends the program.
TEST_F(DriverTest, AKeyDuringAJobThatWritesNoFurtherLineAnswersTheQuestion) {
  writeFile("in.txt", "abcde\r\n.x\r\n.y\r\n");
  display.keyAtLine = 2;
  display.key = charKey('n');
  pressNoticeKey();
  typeSettings("in.txt", "out.txt", "5", "N");
  ASSERT_EQ(run(), Outcome::Exited);
  EXPECT_EQ(programExit->status, 0);
  EXPECT_EQ(readFile("out.txt"), "abcde\r\n");
  EXPECT_EQ(alerts(), 1);
}

TEST_F(DriverTest, AnInputOfDotLinesNeverTestsTheKeyboard) {
  writeFile("in.txt", ".a\r\n.b\r\n\r\n.c\r\n");
  display.keyAtLine = 1;
  display.key = charKey('n');
  pressNoticeKey();
  typeSettings("in.txt", "out.txt", "20", "Y");
  ASSERT_EQ(run(), Outcome::Exited);
  EXPECT_EQ(readFile("out.txt"), "");
  EXPECT_EQ(driver.counters().inputLineCount, 4);
}

}  // namespace
}  // namespace lf
