#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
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
  // The output is a pipe left undrained, so the job stops in mid-run once
  // the pipe is full (short of at most one atomic write) and the key surely
  // comes before its end.
  const std::string pipePath = (session.folder() / "out.txt").string();
  ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
  const int pipe = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pipe, 0);
  const int pipeSize = fcntl(pipe, F_GETPIPE_SZ);
  ASSERT_GT(pipeSize, 0);
  session.answer({"big.txt", "out.txt", "60", "N"});
  int queued = 0;
  ASSERT_TRUE(term.waitFor([&] {
    return ioctl(pipe, FIONREAD, &queued) == 0 && queued > pipeSize - PIPE_BUF;
  })) << term.screenText();
  term.type("x");
  // Drained while the terminal is read, until the job closes the pipe.
  std::string output;
  ASSERT_TRUE(term.waitFor([&] {
    char buffer[65536];
    ssize_t n;
    while ((n = read(pipe, buffer, sizeof buffer)) > 0) {
      output.append(buffer, static_cast<size_t>(n));
    }
    return n == 0;
  })) << term.screenText();
  close(pipe);
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(term.waitFor([&] {
    return term.pcText(23, 1, 40) == std::string(40, ' ');
  })) << term.screenText();
  EXPECT_EQ(session.statusRow(19), kBlankRow);
  EXPECT_EQ(session.statusRow(20), kBlankRow);
  EXPECT_GT(output.size(), 0u);
  EXPECT_GE(output.size(), static_cast<size_t>(queued));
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
  auto form = [&] {
    std::string rows;
    for (int row = 1; row <= 18; ++row) rows += term.pcText(row, 1, 80);
    return rows;
  };
  const std::string before = form();
  const int bells = term.bells();

  // Keys are handled in order: once "Y" has opened the next job, the keys
  // before it have had their effect.
  term.type("x");
  term.press(NamedKey::Enter);
  term.press(NamedKey::Escape);
  term.press(NamedKey::Up);
  term.press(NamedKey::F1);
  term.type("1 Y");
  ASSERT_TRUE(session.waitForNextJob()) << term.screenText();
  EXPECT_EQ(form(), before) << term.screenText();
  EXPECT_EQ(term.bells(), bells);
  EXPECT_TRUE(term.running());

  session.answer({"", "", "", ""});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  term.type("N");
  ASSERT_TRUE(term.waitForExit()) << term.screenText();
  EXPECT_EQ(term.exitCode(), 0);
  EXPECT_TRUE(term.restored());
  EXPECT_EQ(session.recordedAlerts(), 2);
}

}  // namespace
}  // namespace lf::e2e
