// The real terminal console, run by the console demo in a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "demo_scenarios.h"
#include "pty_terminal.h"
#include "support/fake_console.h"
#include "support/test_support.h"

namespace lf::e2e {
namespace {

// The count must not be negative: the cast would turn it into an enormous length.
std::string repeat(int count, char c) {
  return std::string(static_cast<size_t>(count), c);
}

// Starts the demo with `args` and waits until its picture is up.
void startDemo(PtyTerminal* term, const std::vector<std::string>& args,
               std::string_view shown) {
  term->start(CONSOLE_DEMO_BINARY, args);
  // A failed assertion leaves this helper, not the test that called it, so the caller's next
  // checks still run, against whatever the terminal shows by then.
  ASSERT_TRUE(term->waitForText(shown)) << term->screenText();
}

// One run of cells to check in one scenario's picture. Rows and columns count from 1 within the
// 40-column picture, not the terminal around it, and the length of the text sets how many cells
// are read. Cases of one scenario stand together in the table, because a change of name starts a
// new demo.
struct PictureCase {
  const char* scenario;
  int row;
  int column;
  std::string text;
};

// What the screen's print, wrap and scroll rules leave on the screen.
const PictureCase kPictures[] = {
    {"fit-at-22", 1, 1, "R01"},
    {"fit-at-22", 22, 1, repeat(40, 'x')},
    {"fit-at-22", 23, 1, "R23"},
    {"fit-at-22", 24, 1, "*24"},
    {"scroll-at-23", 1, 1, "R02"},
    {"scroll-at-23", 22, 1, repeat(40, 'x')},
    {"scroll-at-23", 23, 1, "R24"},
    {"scroll-at-23", 24, 1, "*  "},
    {"scroll-at-23", 25, 1, "R25"},
    {"39-at-23", 1, 1, "R01"},
    {"39-at-23", 23, 1, repeat(39, 'x') + " "},
    {"39-at-23", 24, 1, "*24"},
    {"endline-at-24", 1, 1, "R02"},
    {"endline-at-24", 23, 1, "R24"},
    {"endline-at-24", 24, 1, "*  "},
    {"endline-at-24", 25, 1, "R25"},
    {"wrap-item", 5, 28, "   "},
    {"wrap-item", 6, 1, "ABCDEFGHIJKLMNO"},
    {"wrap-item", 10, 29, " " + repeat(11, 'w')},
    {"wrap-item", 11, 1, repeat(34, 'w') + "  "},
    {"bottom-right", 1, 1, "R01"},
    {"bottom-right", 1, 40, "*"},
    {"bottom-right", 24, 1, repeat(40, 'x')},
    {"bottom-right", 25, 1, "R25"},
};

// The first cell where the terminal shows other than `model` (character,
// colours, blink), or nothing.
std::string differenceFromModel(const PtyTerminal& term, const Screen& model) {
  // Row by row from the top left, so the difference reported is the first in reading order.
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= model.width(); ++column) {
      PcCell shown = term.pcCell(row, column);
      const Cell& cell = model.cell(row, column);
      // Codes 0 and 255 have blank glyphs in code page 437, just as the space has, so a cell
      // holding either is expected to show as 32.
      int code = cell.code == 0 || cell.code == 255 ? 32 : cell.code;
      if (shown.code != code || shown.foreground != cell.foreground ||
          shown.background != cell.background || shown.blink != cell.blink) {
        // Blink is compared above but not written out here: when both halves of the message read
        // alike, blink is what differs.
        return "row " + std::to_string(row) + ", column " +
               std::to_string(column) + ": code " + std::to_string(shown.code) +
               " " + std::to_string(shown.foreground) + " on " +
               std::to_string(shown.background) + " instead of " +
               std::to_string(code) + " " + std::to_string(cell.foreground) +
               " on " + std::to_string(cell.background);
      }
    }
  }
  // The empty string means equal; the caller's wait takes it as its sign to stop.
  return {};
}

// Two checks work together here. When a scenario comes up for the first time, its whole picture is
// compared with a Screen that drew the same scenario in this process; then each case pins a few
// cells to literal text. The literals are needed because a wrong rule shared by the model and the
// demo would pass the first check.
TEST(ConsoleTerminalTest, ScreenRulesShowThroughTheTerminal) {
  std::string scenario;
  std::unique_ptr<PtyTerminal> term;
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(std::string(c.scenario) + " row " + std::to_string(c.row));
    if (scenario != c.scenario) {
      // The name starts empty and so differs from the first case's; later cases of the same
      // scenario reuse the terminal already running.
      scenario = c.scenario;
      term = std::make_unique<PtyTerminal>(25, 80);
      // The letter R shows no more than that drawing has begun. The wait for an empty difference
      // below is what makes sure the picture is complete.
      startDemo(term.get(), {scenario}, "R");
      // Every cell as the model holds it, colours included.
      FakeDisplay display;
      FakeTones tones;
      Screen model(&display, &tones);
      ASSERT_TRUE(drawScenario(scenario, &model));
      std::string difference;
      // Each poll overwrites the difference, so after a timeout the message tells what was still
      // wrong at the last look.
      ASSERT_TRUE(term->waitFor([&] {
        difference = differenceFromModel(*term, model);
        return difference.empty();
      })) << difference
          << "\n"
          << term->screenText();
    }
    // Blanks in the expected text count too: "*  " checks that the two cells after the star have
    // been cleared.
    EXPECT_EQ(term->pcText(c.row, c.column, static_cast<int>(c.text.size())),
              c.text);
  }
}

TEST(ConsoleTerminalTest, ScreenIsCentredInAFrameOfTheBorderColour) {
  struct Size {
    int rows, columns;
  };
  // The sizes cover a height that just fits, rows to spare above or below, the smallest terminal
  // with no room for row 25, and an odd number of columns left over.
  for (Size size : {Size{25, 80}, Size{27, 80}, Size{24, 40}, Size{30, 101}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" +
                 std::to_string(size.rows));
    PtyTerminal term(size.rows, size.columns);
    startDemo(&term, {"frame"}, "TOP LEFT");
    // True once all cells outside the 40 by 25 picture have background 4, the border colour. It
    // works in terminal coordinates, so the picture's place comes from pcTop and pcLeft.
    auto frameDrawn = [&] {
      for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
          bool inside = row >= term.pcTop() && row < term.pcTop() + 25 &&
                        column >= term.pcLeft() && column < term.pcLeft() + 40;
          if (!inside && term.termCell(row, column).background != 4) {
            return false;
          }
        }
      }
      return true;
    };
    // The checks after this read the screen once without waiting, so the wait covers the frame and
    // parts from the lower half of the picture first. The rule in row 13 is compared as ten bytes
    // of code 205, since pcText gives code page bytes rather than Unicode.
    ASSERT_TRUE(term.waitFor([&] {
      return frameDrawn() && term.pcText(24, 1, 6) == "ROW 24" &&
             term.pcText(13, 15, 10) == repeat(10, static_cast<char>(205)) &&
             (size.rows < 25 || term.pcText(25, 1, 6) == "ROW 25");
    })) << term.screenText();
    // An odd column left over goes to the right: 101 columns leave 61, of which 30 stand on the
    // left, so the picture starts in column 31. With 80 columns it starts in column 21, with 40 in
    // column 1.
    EXPECT_EQ(term.pcLeft(), (size.columns - 40) / 2 + 1);
    EXPECT_EQ(term.pcText(1, 1, 8), "TOP LEFT");
    EXPECT_EQ(term.pcText(1, 31, 9), "TOP RIGHT");
    PcCell text = term.pcCell(1, 1);
    EXPECT_EQ(text.foreground, 15);
    EXPECT_EQ(text.background, 1);
    EXPECT_FALSE(text.blink);
    // The cell that blinks is checked for its colours as well, so that blink cannot be had at the
    // price of the bright yellow foreground, 14.
    PcCell blinking = term.pcCell(12, 15);
    EXPECT_EQ(blinking.unicode, U'B');
    EXPECT_TRUE(blinking.blink);
    EXPECT_EQ(blinking.foreground, 14);
    PcCell rule = term.pcCell(13, 15);
    EXPECT_EQ(rule.unicode, U'═');
    EXPECT_EQ(rule.code, 205);
    EXPECT_EQ(rule.background, 2);
    // Row 25 shows where there is room for it.
    EXPECT_EQ(term.pcText(25, 1, 6) == "ROW 25", size.rows >= 25);
  }
}

TEST(ConsoleTerminalTest, GlyphsOfCodePage437OrTheirStandIns) {
  const std::string codes = glyphCodes();
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "C locale");
    PtyTerminal term(25, 80);
    if (!utf8) {
      // A process gets its environment when it starts, so this comes before startDemo. LC_ALL
      // outranks LANG and the other locale variables.
      term.setEnvironment("LC_ALL", "C");
      term.setEnvironment("LANG", "C");
    }
    startDemo(&term, {"glyphs"}, "ABC");
    // Gives the first code shown wrongly, or -1 when all are right; no code is negative, so the
    // two cannot be confused.
    auto firstWrong = [&]() -> int {
      for (size_t i = 0; i < codes.size(); ++i) {
        // Where char is signed, code 205 would be -51; going through uint8_t keeps codes above 127
        // positive for the lookup.
        auto code = static_cast<uint8_t>(codes[i]);
        char32_t expected = utf8 ? cp437ToUnicode(code)
                                 : static_cast<char32_t>(cp437ToAscii(code));
        // Index 0 stands at row 1, column 1, index 39 at column 40 of that row, and index 40 at
        // row 2, column 1.
        int row = 1 + static_cast<int>(i) / 40;
        int column = 1 + static_cast<int>(i) % 40;
        if (term.pcCell(row, column).unicode != expected) return code;
      }
      return -1;
    };
    EXPECT_TRUE(term.waitFor([&] { return firstWrong() < 0; }))
        << "first code shown wrongly: " << firstWrong() << "\n"
        << term.screenText();
  }
}

// The terminal description xterm has eight colours and so no bright ones of its own. Bright white
// has to arrive as bold, while plain grey, colour 7, must arrive without it.
TEST(ConsoleTerminalTest, BrightColoursThroughBoldWithEightColours) {
  PtyTerminal term(25, 80);
  term.setEnvironment("TERM", "xterm");
  startDemo(&term, {"frame"}, "ROW 25");
  ASSERT_TRUE(term.waitFor([&] {
    return term.pcText(1, 1, 8) == "TOP LEFT" &&
           term.pcText(24, 1, 6) == "ROW 24";
  }));
  TermCell bright = term.termCell(term.pcTop(), term.pcLeft());
  EXPECT_TRUE(bright.bold);
  EXPECT_EQ(bright.foreground, 15);
  EXPECT_EQ(bright.background, 1);
  // termCell counts from the corner of the terminal, pcText from that of the picture: row 24 of
  // the picture lies 23 rows below pcTop.
  TermCell grey = term.termCell(term.pcTop() + 23, term.pcLeft());
  EXPECT_FALSE(grey.bold);
  EXPECT_EQ(grey.foreground, 7);
}

TEST(ConsoleTerminalTest, WithoutAUsableTerminalTheFailureIsReported) {
  struct Case {
    const char* name;
    // Rows come first here, but the message names columns first: 10, 30 is reported as 30 columns
    // and 10 rows.
    int rows, columns;
    std::vector<std::pair<std::string, std::string>> environment;
    bool noTerminalInput;
    std::string why;
  };
  const Case cases[] = {
      {"too small",
       10,
       30,
       {},
       false,
       "a terminal of at least 40 columns and 24 rows is needed; this one has "
       "30 "
       "columns and 10 rows"},
      {"too narrow", 25, 39, {}, false, "this one has 39 columns and 25 rows"},
      {"no colours",
       25,
       80,
       {{"TERM", "vt100"}},
       false,
       "a terminal with colours is needed (TERM=vt100 has none)"},
      {"unknown type",
       25,
       80,
       {{"TERM", "no-such-terminal"}},
       false,
       "known to the terminal database is needed (TERM=no-such-terminal)"},
      {"no terminal",
       25,
       80,
       {},
       true,
       "a terminal on standard input and output is needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal term(c.rows, c.columns);
    for (const auto& [name, value] : c.environment) {
      term.setEnvironment(name, value);
    }
    if (c.noTerminalInput) {
      // The shell is there for the redirection alone. Its exec puts the demo in the shell's own
      // process, so the exit code read below is the demo's.
      term.start("/bin/sh", {"-c", std::string("exec ") + CONSOLE_DEMO_BINARY +
                                       " frame </dev/null"});
    } else {
      term.start(CONSOLE_DEMO_BINARY, {"frame"});
    }
    ASSERT_TRUE(term.waitForExit());
    EXPECT_EQ(term.exitCode(), 1);
    // A failed start has to leave the terminal as it was too, even where the failure comes before
    // anything is drawn.
    EXPECT_TRUE(term.restored());
    EXPECT_NE(term.output().find("Error 5  at pgm-ctr: 1\r\n"),
              std::string::npos)
        << term.output();
    // Part of the message is enough, so a case can give just the words that tell its cause from
    // the others.
    EXPECT_NE(term.output().find(c.why), std::string::npos) << term.output();
  }
}

TEST(ConsoleTerminalTest, EveryWayOutRestoresTheTerminal) {
  struct Case {
    const char* name;
    int signal;  // sent from outside; 0: a key
    char key;
    // A signal that the program handles ends it by an ordinary exit with 128 plus the signal's
    // number: SIGTERM is 15, which gives 143. The code is -1 when the process dies of a signal
    // instead.
    int exitCode;
    // The signal the process died of, 0 for an ordinary exit. The crash must restore the terminal
    // and still end as SIGSEGV, so that whoever started the program can see that it crashed.
    int termSignal;
  };
  const Case cases[] = {
      {"q ends the program", 0, 'q', 0, 0},
      {"SIGTERM", SIGTERM, 0, 128 + SIGTERM, 0},
      {"SIGHUP", SIGHUP, 0, 128 + SIGHUP, 0},
      {"SIGINT", SIGINT, 0, 128 + SIGINT, 0},
      {"SIGQUIT", SIGQUIT, 0, 128 + SIGQUIT, 0},
      {"a crash", 0, 'c', -1, SIGSEGV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal term(25, 80);
    startDemo(&term, {"frame"}, "TOP LEFT");
    // Without these two, restored() at the end would prove little: it has to undo an alternate
    // screen and a hidden cursor that were really there.
    EXPECT_TRUE(term.altScreen());
    EXPECT_FALSE(term.cursorVisible());
    if (c.signal != 0) {
      term.sendSignal(c.signal);
    } else {
      term.send(std::string(1, c.key));
    }
    ASSERT_TRUE(term.waitForExit());
    EXPECT_EQ(term.exitCode(), c.exitCode);
    EXPECT_EQ(term.termSignal(), c.termSignal);
    EXPECT_TRUE(term.restored()) << term.output();
  }
}

TEST(ConsoleTerminalTest, StopRestoresAndContinueDrawsAgain) {
  PtyTerminal term(25, 80);
  term.setJobControl(true);
  startDemo(&term, {"frame"}, "TOP LEFT");
  term.sendSignal(SIGTSTP);
  // Both have to hold together: a stopped process writes nothing, so the terminal must be given
  // back before the stop takes effect, or the shell would be left with the program's screen.
  ASSERT_TRUE(term.waitFor([&] { return term.restored() && term.stopped(); }))
      << term.screenText();
  EXPECT_EQ(term.screenText().find("TOP LEFT"), std::string::npos);
  term.sendSignal(SIGCONT);
  // No key is sent after SIGCONT; the program has to take the terminal again and redraw the whole
  // picture by itself.
  ASSERT_TRUE(term.waitFor([&] {
    return term.altScreen() && term.pcText(1, 1, 8) == "TOP LEFT" &&
           term.pcText(25, 1, 6) == "ROW 25";
  })) << term.screenText();
  EXPECT_FALSE(term.cursorVisible());
  // A key that still works shows that input, and not just the picture, came back after the stop.
  term.send("q");
  ASSERT_TRUE(term.waitForExit());
  EXPECT_EQ(term.exitCode(), 0);
}

TEST(ConsoleTerminalTest, ResizeAsksToEnlargeAndDrawsAgain) {
  PtyTerminal term(25, 80);
  startDemo(&term, {"frame"}, "TOP LEFT");
  // Wide enough with 60 columns but short of the 24 rows needed, so the request fits on one line.
  term.resize(20, 60);
  ASSERT_TRUE(
      term.waitForText("Please enlarge the terminal to at least 40 x 24"))
      << term.screenText();
  // Narrower than the request: it goes on on the next rows.
  term.resize(20, 20);
  // The request breaks between words. "Please enlarge the" takes 18 of the 20 columns and
  // "terminal" no longer fits; "terminal to at least" fills the second row exactly. The padding
  // blanks are compared too, so nothing of the older, wider request may remain.
  ASSERT_TRUE(term.waitFor([&] {
    return term.termRow(1) == "Please enlarge the  " &&
           term.termRow(2) == "terminal to at least" &&
           term.termRow(3) == "40 x 24             ";
  })) << term.screenText();
  // Large enough for the picture and a border. With 50 columns the picture starts in column 6, so
  // the corner cell at 1, 1 belongs to the border and shows that the frame was painted again.
  term.resize(30, 50);
  ASSERT_TRUE(term.waitFor([&] {
    return term.pcText(1, 1, 8) == "TOP LEFT" &&
           term.pcText(25, 1, 6) == "ROW 25" &&
           term.termCell(1, 1).background == 4;
  })) << term.screenText();
  EXPECT_EQ(term.screenText().find("enlarge"), std::string::npos);
}

TEST(ConsoleTerminalTest, BellRingsTheTerminal) {
  PtyTerminal term(25, 80);
  startDemo(&term, {"frame"}, "TOP LEFT");
  term.send("b");
  ASSERT_TRUE(term.waitFor([&] { return term.bells() == 1; }));
}

TEST(ConsoleTerminalTest, LongJobEndsWithItsLastCount) {
  PtyTerminal term(25, 80);
  startDemo(&term, {"counter", "200000"}, "DONE");
  // Read once, without a wait: by the time DONE is on the screen, the last count must be there as
  // well. The eight cells are the six digits with a blank on either side.
  EXPECT_EQ(term.pcText(19, 10, 8), " 200000 ");
}

TEST(ConsoleTerminalTest, TheProgramReportsATerminalTooSmall) {
  PtyTerminal term(10, 30);
  // This runs the program itself rather than the demo, and without arguments, to show that it
  // reports the same failure as the demo does.
  term.start(LINEFITTER_BINARY);
  ASSERT_TRUE(term.waitForExit());
  EXPECT_EQ(term.exitCode(), 1);
  EXPECT_TRUE(term.restored());
  // The number after the colon is left out on purpose of the search, which holds whatever position
  // the program reports.
  EXPECT_NE(term.output().find("Error 5  at pgm-ctr:"), std::string::npos)
      << term.output();
  EXPECT_NE(term.output().find("a terminal of at least 40 columns and 24 "
                               "rows is needed; this one has 30 columns and "
                               "10 rows"),
            std::string::npos)
      << term.output();
}

// ncursesw and tinfo are loaded only when the terminal opens; where one
// cannot be, the report names it and its package. The loader takes the
// first file of the name on the library path, here one that is no library.
TEST(ConsoleTerminalTest, WithoutItsLibrariesTheReportSaysWhichIsNeeded) {
  const std::pair<std::string, std::string> cases[] = {
      {"libtinfo.so.6", "libtinfo6"},
      {"libncursesw.so.6", "libncursesw6"},
  };
  for (const auto& [soname, package] : cases) {
    SCOPED_TRACE(soname);
    test::TempDir libraries;
    libraries.write(soname, "not a library");
    PtyTerminal term(25, 80);
    term.setEnvironment("LD_LIBRARY_PATH", libraries.path().string());
    // With the sound off no SDL2 is loaded, as TerminalSoundLibraryTest checks, so the failure
    // comes from the terminal's own libraries.
    term.start(LINEFITTER_BINARY, {"--sound=off"});
    ASSERT_TRUE(term.waitForExit());
    EXPECT_EQ(term.exitCode(), 1);
    EXPECT_TRUE(term.restored());
    EXPECT_NE(term.output().find("Error 5  at pgm-ctr:"), std::string::npos)
        << term.output();
    // The search ends at the colon; the reason that follows it may be worded in any way. Breaking
    // one library per case shows that the report names the one that failed and not a fixed name.
    EXPECT_NE(term.output().find("the terminal needs the library " + soname +
                                 " (Debian package " + package + "): "),
              std::string::npos)
        << term.output();
  }
}

TEST(ConsoleTerminalTest, TheProgramRestoresTheTerminalAfterSigterm) {
  PtyTerminal term(25, 80);
  term.start(LINEFITTER_BINARY, {"--sound=off"});
  // The signal goes out once the notice is up, so it meets a program that has already taken over
  // the terminal and has something to restore.
  ASSERT_TRUE(term.waitForText("[Press Any Key To Continue]"))
      << term.screenText();
  EXPECT_TRUE(term.altScreen());
  term.sendSignal(SIGTERM);
  ASSERT_TRUE(term.waitForExit());
  EXPECT_EQ(term.exitCode(), 128 + SIGTERM);
  EXPECT_TRUE(term.restored());
}

struct SoundCase {
  const char* name;
  std::vector<std::string> args;
  // Compared for equality, so the test fails as well when audio is wanted and SDL2 is not loaded.
  bool loadsSdl;
};

class TerminalSoundLibraryTest : public testing::TestWithParam<SoundCase> {};

// The terminal loads SDL2 only for its audio: with the bell for the tones,
// or none, it maps neither SDL2 nor the many libraries under it. The loader
// lists every library it loads, into a file of its own beside the test's.
// Audio begins to open once the notice is up and the program waits for its
// key; the program's end waits for an opening under way, so by the main
// form the load is sure to be listed.
TEST_P(TerminalSoundLibraryTest, LoadsSdlOnlyForAudio) {
  const SoundCase& c = GetParam();
  test::TempDir folder;
  PtyTerminal term(25, 80);
  term.setEnvironment("LD_DEBUG", "files");
  // This keeps the loader's lines off the terminal, where they would spoil the screen. The loader
  // takes the path as a prefix and adds a dot and the process id to it.
  term.setEnvironment("LD_DEBUG_OUTPUT", (folder.path() / "loader").string());
  term.start(LINEFITTER_BINARY, c.args);
  ASSERT_TRUE(term.waitForText("[Press Any Key To Continue]"))
      << term.screenText();
  term.type(" ");
  ASSERT_TRUE(term.waitForText("Input Drive.Path.File Name?"))
      << term.screenText();
  term.sendSignal(SIGTERM);
  ASSERT_TRUE(term.waitForExit());
  std::string loaded;
  // The file's name depends on the process id, and a further process would get a file of its own,
  // so whatever is in the folder is read and joined.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    loaded += test::readFile(entry.path());
  }
  // The loader's own lines prove that it listed them.
  EXPECT_NE(loaded.find("file=libncursesw"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("file=libSDL2") != std::string::npos, c.loadsSdl)
      << loaded;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalSoundLibraryTest,
    testing::Values(SoundCase{"Bell", {"--sound=bell"}, false},
                    SoundCase{"Off", {"--sound=off"}, false},
                    SoundCase{"Audio", {}, true}),
    [](const testing::TestParamInfo<SoundCase>& info) {
      // The name becomes part of the test's name, so it must be unique in the list and hold just
      // letters, digits and underscores.
      return info.param.name;
    });

// One key as the terminal sends it, and the key the program reads.
struct KeyCase {
  const char* name;
  std::function<void(PtyTerminal*)> send;
  // A blank stands before each code. " 65" is a key of one code; " 0 72" is an extended key, a 0
  // followed by its second code. The events scenario echoes L or R in place of codes.
  std::string codes;  // as the demo echoes them
};

std::function<void(PtyTerminal*)> named(NamedKey key, int mods = mod::kNone) {
  // The key and modifiers are captured by value, since the function is called long after named has
  // returned.
  return [=](PtyTerminal* term) { term->press(key, mods); };
}
std::function<void(PtyTerminal*)> character(char32_t ch,
                                            int mods = mod::kNone) {
  return [=](PtyTerminal* term) { term->pressChar(ch, mods); };
}
// For input that is no single key, such as a control byte or a character followed directly by
// another.
std::function<void(PtyTerminal*)> bytes(std::string raw) {
  return [=](PtyTerminal* term) { term->send(raw); };
}

// Sends each key and waits until the demo has echoed it as expected.
void expectEchoes(PtyTerminal* term, const std::vector<KeyCase>& cases) {
  // The demo numbers its echoes from 1, so this must be called on a freshly started demo, and once
  // per start. A key that is lost or read twice shifts the number and fails the case.
  int shown = 0;
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.send(term);
    std::string line = "#" + std::to_string(++shown) + ":" + c.codes;
    // Padding to the full 40 columns catches remains of a longer echo: if "#3: 8" were written
    // over "#2: 13" without clearing, the row would read "#3: 83".
    line.resize(40, ' ');
    // The next key is not sent before this echo is up; otherwise Esc and the key after it could be
    // read together as one Alt key.
    ASSERT_TRUE(term->waitForPcText(2, 1, line)) << term->screenText();
  }
}

TEST(ConsoleTerminalTest, KeysArriveAsPcKeys) {
  using NK = NamedKey;
  // The control keys named as no interrupt, no suspend and so on are those a terminal normally
  // acts on itself; their codes arrive only if the program has switched that off. In the case of
  // the dropped character, three bytes of UTF-8 and a tilde must raise the count by one, not two.
  const std::vector<KeyCase> cases = {
      {"Enter", named(NK::Enter), " 13"},
      {"keypad Enter", named(NK::KeypadEnter), " 13"},
      {"Backspace", named(NK::Backspace), " 8"},
      {"Tab", named(NK::Tab), " 9"},
      {"Shift-Tab", named(NK::Tab, mod::kShift), " 0 15"},
      {"Esc alone", named(NK::Escape), " 27"},
      {"Ctrl-A", character(U'a', mod::kCtrl), " 1"},
      {"Ctrl-C is no interrupt", character(U'c', mod::kCtrl), " 3"},
      {"Ctrl-S is no flow control", character(U's', mod::kCtrl), " 19"},
      {"Ctrl-Q", character(U'q', mod::kCtrl), " 17"},
      {"Ctrl-V is no literal next", character(U'v', mod::kCtrl), " 22"},
      {"Ctrl-Z is no suspend", character(U'z', mod::kCtrl), " 26"},
      {"Ctrl-backslash is no quit", bytes("\x1c"), " 28"},
      {"printable", character(U'A'), " 65"},
      {"tilde", character(U'~'), " 126"},
      {"e acute", character(U'é'), " 130"},
      {"a character without a code is dropped", bytes("\xe2\x82\xac~"), " 126"},
      {"up", named(NK::Up), " 0 72"},
      {"down", named(NK::Down), " 0 80"},
      {"left", named(NK::Left), " 0 75"},
      {"right", named(NK::Right), " 0 77"},
      {"home", named(NK::Home), " 0 71"},
      {"end", named(NK::End), " 0 79"},
      {"page up", named(NK::PageUp), " 0 73"},
      {"page down", named(NK::PageDown), " 0 81"},
      {"insert", named(NK::Insert), " 0 82"},
      {"delete", named(NK::Delete), " 0 83"},
      {"F1", named(NK::F1), " 0 59"},
      {"F4", named(NK::F4), " 0 62"},
      {"F5", named(NK::F5), " 0 63"},
      {"F10", named(NK::F10), " 0 68"},
      {"F11", named(NK::F11), " 0 133"},
      {"F12", named(NK::F12), " 0 134"},
      {"Shift-F1", named(NK::F1, mod::kShift), " 0 84"},
      {"Ctrl-F1", named(NK::F1, mod::kCtrl), " 0 94"},
      {"Alt-F1", named(NK::F1, mod::kAlt), " 0 104"},
      {"Shift-F12", named(NK::F12, mod::kShift), " 0 136"},
      {"Ctrl-Left", named(NK::Left, mod::kCtrl), " 0 115"},
      {"Ctrl-Right", named(NK::Right, mod::kCtrl), " 0 116"},
      {"Alt-Left", named(NK::Left, mod::kAlt), " 0 155"},
      {"Alt-Up", named(NK::Up, mod::kAlt), " 0 152"},
      {"Ctrl-Home", named(NK::Home, mod::kCtrl), " 0 119"},
      {"Ctrl-End", named(NK::End, mod::kCtrl), " 0 117"},
      {"Ctrl-PgUp", named(NK::PageUp, mod::kCtrl), " 0 132"},
      {"Ctrl-PgDn", named(NK::PageDown, mod::kCtrl), " 0 118"},
      {"Alt-X", character(U'x', mod::kAlt), " 0 45"},
      {"Alt-1", character(U'1', mod::kAlt), " 0 120"},
      {"keypad 4 is cursor left", named(NK::Keypad4), " 0 75"},
      {"keypad 6 is cursor right", named(NK::Keypad6), " 0 77"},
      {"keypad 5 types 5", named(NK::Keypad5), " 53"},
      {"keypad 0 types 0", named(NK::Keypad0), " 48"},
  };
  PtyTerminal term(25, 80);
  startDemo(&term, {"keys"}, "KEYS");
  expectEchoes(&term, cases);
}

// A terminal that offers the kitty keyboard protocol sends Esc as a
// sequence of its own, so a letter right after it is a key of its own; the
// program takes the protocol at start and gives it back at its end.
TEST(ConsoleTerminalTest, UnderTheKittyProtocolEscAndALetterAreTwoKeys) {
  using NK = NamedKey;
  PtyTerminal term(25, 80);
  term.offerKittyKeyboard();
  startDemo(&term, {"keys"}, "KEYS");
  // Flag 1 of the protocol asks for unambiguous escape codes, the part that gives Esc its own
  // sequence.
  EXPECT_EQ(term.kittyFlags(), 1);
  expectEchoes(&term, {
                          {"Esc alone", named(NK::Escape), " 27"},
                          {"Alt-X", character(U'x', mod::kAlt), " 0 45"},
                          {"Ctrl-A", character(U'a', mod::kCtrl), " 1"},
                          {"Shift-Tab", named(NK::Tab, mod::kShift), " 0 15"},
                      });
  // Sent at once: were they one Alt key, the count would show 5.
  term.press(NK::Escape);
  term.pressChar(U'c');
  // Four keys were echoed above, so Esc is the fifth and c, code 99, the sixth. Esc's own echo is
  // not waited for, as the next one may replace it at once.
  std::string line = "#6: 99";
  line.resize(40, ' ');
  ASSERT_TRUE(term.waitForPcText(2, 1, line)) << term.screenText();
  term.sendSignal(SIGTERM);
  ASSERT_TRUE(term.waitForExit()) << term.screenText();
  // One push and no flags left at the end: what the program took it also gave back, even when
  // ended by a signal.
  EXPECT_EQ(term.kittyPushes(), 1);
  EXPECT_EQ(term.kittyFlags(), 0);
  EXPECT_TRUE(term.restored());
}

TEST(ConsoleTerminalTest, CursorKeysInEveryStateAreTheKeyEvents) {
  using NK = NamedKey;
  // In this scenario left and right become events, and modifiers make no difference: Ctrl-Left is
  // L here but 0 115 in the keys scenario. The last two cases mark the limits: other cursor keys
  // keep their codes, and a typed 4 is not the keypad's 4.
  const std::vector<KeyCase> cases = {
      {"left", named(NK::Left), " L"},
      {"right", named(NK::Right), " R"},
      {"Ctrl-Left", named(NK::Left, mod::kCtrl), " L"},
      {"Shift-Right", named(NK::Right, mod::kShift), " R"},
      {"Alt-Left", named(NK::Left, mod::kAlt), " L"},
      {"keypad 4", named(NK::Keypad4), " L"},
      {"keypad 6", named(NK::Keypad6), " R"},
      {"up stays a key", named(NK::Up), " 0 72"},
      {"the digit 4 stays a key", character(U'4'), " 52"},
  };
  PtyTerminal term(25, 80);
  startDemo(&term, {"events"}, "EVENTS");
  expectEchoes(&term, cases);
}

}  // namespace
}  // namespace lf::e2e
