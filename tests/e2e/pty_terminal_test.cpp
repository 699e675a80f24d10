#include "pty_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace lf::e2e {
namespace {

TEST(PtyTerminalTest, ReadsCharactersColoursAndModesBack) {
  PtyTerminal term(10, 30);
  term.start("/bin/sh", {"-c",
                         "printf '\\033[?1049h\\033[?25l\\033[94;41mA"
                         "\\033[5;1mB\\033[0;33;44m\\342\\226\\254'; exit 3"});
  ASSERT_TRUE(term.waitForExit());
  EXPECT_EQ(term.exitCode(), 3);
  EXPECT_EQ(term.termSignal(), 0);
  EXPECT_TRUE(term.altScreen());
  EXPECT_FALSE(term.cursorVisible());
  EXPECT_FALSE(term.restored());

  TermCell a = term.termCell(1, 1);
  EXPECT_EQ(a.unicode, U'A');
  EXPECT_EQ(a.foreground, 9);
  EXPECT_EQ(a.background, 4);
  EXPECT_FALSE(a.blink);
  TermCell b = term.termCell(1, 2);
  EXPECT_TRUE(b.blink);
  EXPECT_TRUE(b.bold);
  EXPECT_EQ(b.foreground, 9);
  // Palette index 3 without bold is brown, not yellow.
  TermCell bar = term.termCell(1, 3);
  EXPECT_EQ(bar.unicode, U'▬');
  EXPECT_EQ(bar.foreground, 6);
  EXPECT_EQ(bar.background, 1);
  EXPECT_EQ(term.termRow(1).substr(0, 7), "AB▬  ");
}

TEST(PtyTerminalTest, PcCoordinatesAreCentred) {
  PtyTerminal term(27, 50);
  EXPECT_EQ(term.pcTop(), 2);
  EXPECT_EQ(term.pcLeft(), 6);
  term.start("/bin/sh", {"-c", "printf '\\033[2;6H\\315X'; read x"});
  // The shell writes byte 205 as it is; the terminal decodes it as UTF-8
  // and shows no code page glyph there.
  ASSERT_TRUE(term.waitForPcText(1, 2, "X"));
  EXPECT_EQ(term.pcCell(1, 2).unicode, U'X');
  term.send("\r");
  ASSERT_TRUE(term.waitForExit());
  EXPECT_EQ(term.exitCode(), 0);
}

TEST(PtyTerminalTest, WaitsEndAtTheirLimitAndSignalsEndTheChild) {
  PtyTerminal term(5, 20);
  term.start("/bin/sh", {"-c", "printf ready; read x"});
  ASSERT_TRUE(term.waitForText("ready"));
  EXPECT_FALSE(
      term.waitFor([] { return false; }, std::chrono::milliseconds(50)));
  EXPECT_TRUE(term.running());
  term.sendSignal(SIGKILL);
  ASSERT_TRUE(term.waitForExit());
  EXPECT_EQ(term.termSignal(), SIGKILL);
  EXPECT_EQ(term.exitCode(), -1);
}

TEST(PtyTerminalTest, KeysAreSentAsXtermSendsThem) {
  PtyTerminal term(5, 40);
  // The shell echoes the bytes it reads in octal, after switching the
  // terminal to application cursor keys and keypad as the program does.
  term.start("/bin/sh", {"-c",
                         "stty raw -echo; printf '\\033[?1h\\033=ok'; "
                         "dd bs=1 count=9 2>/dev/null | od -An -c; stty sane"});
  ASSERT_TRUE(term.waitForText("ok"));
  term.press(NamedKey::Left);
  term.press(NamedKey::Keypad6);
  term.pressChar(U'c', mod::kCtrl);
  term.pressChar(U'x', mod::kAlt);
  ASSERT_TRUE(term.waitForExit());
  EXPECT_NE(term.screenText().find("033   O   D 033   O   v 003 033   x"),
            std::string::npos)
      << term.screenText();
}

}  // namespace
}  // namespace lf::e2e
