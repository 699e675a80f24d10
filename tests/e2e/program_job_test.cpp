#include <gtest/gtest.h>

#include <string>

#include "program_session.h"

namespace lf::e2e {
namespace {

const std::string kBlankRow(39, ' ');

class ProgramJobTest : public testing::Test {
 protected:
  void SetUp() override {
    session.start();
    ASSERT_TRUE(session.passNotice()) << term.screenText();
  }
  /// Answers "n" and checks that the program ended and gave the terminal
  /// back.
  void endProgram() {
    term.type("n");
    ASSERT_TRUE(term.waitForExit()) << term.screenText();
    EXPECT_EQ(term.exitCode(), 0);
    EXPECT_TRUE(term.restored());
  }
  bool showsInStatus(int row, int column, std::string_view text) {
    return term.waitFor([&] {
      return session.statusRow(row) == ProgramSession::rowWith(column, text);
    });
  }

  ProgramSession session;
  PtyTerminal& term = session.term;
};

TEST_F(ProgramJobTest, AWholeJobEndsInFinished) {
  session.writeFile("in.txt",
                    ".he A heading\r\nLine one of text\r\ncontinues here.\r\n"
                    "\r\nSecond paragraph.\r\n");
  session.answer({"in.txt", "out.txt", "20", "N"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(showsInStatus(19, 16, "Finished!")) << term.screenText();
  EXPECT_EQ(session.statusRow(20), kBlankRow);
  EXPECT_EQ(term.pcText(23, 1, 40), std::string(40, ' '));
  PcCell finished = term.pcCell(19, 16);
  EXPECT_EQ(finished.foreground, 15);
  EXPECT_EQ(finished.background, 1);
  EXPECT_EQ(term.pcCell(21, 12).foreground, 15);
  EXPECT_EQ(session.readFile("out.txt"),
            "Line one of text\r\ncontinues here.\r\n   Second paragraph.\r\n");
  endProgram();
  EXPECT_EQ(session.recordedAlerts(), 1);
}

TEST_F(ProgramJobTest, FileNameErrorsLeaveTheInputFreeForTheNextJob) {
  session.writeFile("in.txt", "Some text.\r\n");
  session.answer({"missing.txt", "out.txt", "20", "N"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(showsInStatus(19, 8, "* Drive/File Name Error *"))
      << term.screenText();
  EXPECT_EQ(term.pcCell(19, 8).foreground, 15);
  EXPECT_FALSE(session.exists("out.txt"));

  // Overwrites the input path, and gives an output in a missing folder.
  term.type("Y");
  ASSERT_TRUE(session.waitForNextJob()) << term.screenText();
  session.answer({"in.txt     ", "nowhere/out.txt", "", ""});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(showsInStatus(19, 8, "* Drive/File Name Error *"))
      << term.screenText();

  term.type("y");
  ASSERT_TRUE(session.waitForNextJob()) << term.screenText();
  session.answer({"", "out.txt        ", "", ""});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(showsInStatus(19, 16, "Finished!")) << term.screenText();
  EXPECT_EQ(session.readFile("out.txt"), "Some text.\r\n");
  endProgram();
  EXPECT_EQ(session.recordedAlerts(), 2 + 2 + 1);
}

TEST_F(ProgramJobTest, AWordLongerThanTheMarginEndsTheJob) {
  session.writeFile("in.txt",
                    "Short words come first,\r\nthen "
                    "an-extraordinarily-long-word\r\nand more.\r\n");
  session.answer({"in.txt", "out.txt", "20", "N"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(showsInStatus(19, 7, "* Word Greater Than Margin *"))
      << term.screenText();
  EXPECT_EQ(session.readFile("out.txt"), "Short words come\r\nfirst, then\r\n");
  endProgram();
  EXPECT_EQ(session.recordedAlerts(), 2);
}

TEST_F(ProgramJobTest, AKeyStopsALargeJobKeepingTheLinesBefore) {
  // Lines of exactly the margin are written as they stand, one per line.
  std::string input;
  for (int i = 0; i < 400000; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(60, '.');
    input += line + "\r\n";
  }
  session.writeFile("big.txt", input);
  session.answer({"big.txt", "out.txt", "60", "N"});
  ASSERT_TRUE(term.waitFor([&] {
    return term.pcText(19, 8, 19) == "* Processing Line #" &&
           term.pcText(19, 29, 4).find(' ') == std::string::npos;
  })) << term.screenText();
  term.type("x");
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(term.waitFor([&] {
    return term.pcText(23, 1, 40) == std::string(40, ' ');
  })) << term.screenText();
  EXPECT_EQ(session.statusRow(19), kBlankRow);
  EXPECT_EQ(session.statusRow(20), kBlankRow);
  const std::string output = session.readFile("out.txt");
  EXPECT_GT(output.size(), 0u);
  EXPECT_LT(output.size(), input.size());
  EXPECT_EQ(output.compare(0, output.size(), input, 0, output.size()), 0);
  EXPECT_EQ(output.size() % 62, 0u);
  endProgram();
  EXPECT_EQ(session.recordedAlerts(), 1);
}

TEST_F(ProgramJobTest, YesAndEnterInEveryFieldRunsTheSameJobAgain) {
  session.writeFile("in.txt", "Line one of text\r\ncontinues here.\r\n\r\n");
  const std::string expected = "Line one of text\r\n+continues here.\r\n";
  session.answer({"in.txt", "out.txt", "20", "Y"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_EQ(session.readFile("out.txt"), expected);

  term.type("Y");
  ASSERT_TRUE(session.waitForNextJob()) << term.screenText();
  EXPECT_EQ(term.pcText(23, 1, 40), std::string(40, ' '));
  EXPECT_EQ(term.pcText(13, 4, 7), "out.txt");
  EXPECT_EQ(term.pcText(15, 17, 2), "20");
  EXPECT_EQ(term.pcText(17, 31, 1), "Y");
  session.writeFile("out.txt", "replaced by the next job");
  session.answer({"", "", "", ""});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(showsInStatus(19, 16, "Finished!")) << term.screenText();
  EXPECT_EQ(session.readFile("out.txt"), expected);
  endProgram();
  EXPECT_EQ(session.recordedAlerts(), 2);
}

TEST(ProgramQuestionTest, OnlyYesOrNoLeaveTheQuestion) {
  ProgramSession session;
  PtyTerminal& term = session.term;
  session.start({"--sound=bell"});
  ASSERT_TRUE(session.passNotice()) << term.screenText();
  session.writeFile("in.txt", "Text.\r\n");
  session.answer({"in.txt", "out.txt", "20", "N"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  term.settle();
  const std::string before = term.screenText();
  const int bells = term.bells();

  term.type("x");
  term.press(NamedKey::Enter);
  term.press(NamedKey::Escape);
  term.press(NamedKey::Up);
  term.press(NamedKey::F1);
  term.type("1 ");
  term.settle();
  EXPECT_EQ(term.screenText(), before);
  EXPECT_EQ(term.bells(), bells);
  EXPECT_TRUE(term.running());

  term.type("N");
  ASSERT_TRUE(term.waitForExit()) << term.screenText();
  EXPECT_EQ(term.exitCode(), 0);
  EXPECT_TRUE(term.restored());
}

}  // namespace
}  // namespace lf::e2e
