#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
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
  /// Starts a job of 400,000 lines of exactly the margin (written as they
  /// stand, one per line) into a pipe that nobody drains, so that it stops
  /// in mid-run, and waits until the pipe is full (short of at most one
  /// atomic write) and `also` holds. Returns the pipe's reading end, or -1;
  /// the job's input goes to `*input`, the bytes in the pipe to `*queued`.
  int startJobIntoFullPipe(
      std::string* input, int* queued,
      const std::function<bool()>& also = [] { return true; }) {
    input->clear();
    for (int i = 0; i < 400000; ++i) {
      std::string line = "line " + std::to_string(i);
      line.resize(60, '.');
      *input += line + "\r\n";
    }
    session.writeFile("big.txt", *input);
    const std::string path = (session.folder() / "out.txt").string();
    if (mkfifo(path.c_str(), 0600) != 0) return -1;
    const int pipe = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int size = pipe < 0 ? 0 : fcntl(pipe, F_GETPIPE_SZ);
    if (size <= 0) return -1;
    session.answer({"big.txt", "out.txt", "60", "N"});
    const bool full = term.waitFor([&] {
      return ioctl(pipe, FIONREAD, queued) == 0 && *queued > size - PIPE_BUF &&
             also();
    });
    return full ? pipe : -1;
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

TEST_F(ProgramJobTest, AJobFromTheKeyboardShowsItsProgressBeforeTheFirstKey) {
  session.answer({"KYBD:", "out.txt", "20", "N"});
  // The line count waits for the first line's end test, which waits for a
  // key.
  ASSERT_TRUE(term.waitFor([&] {
    return session.statusRow(19) ==
               ProgramSession::rowWith(8, "* Processing Line #") &&
           session.statusRow(21) ==
               ProgramSession::rowWith(12, "* Saving Line #") &&
           term.pcText(23, 8, 25) == "*PRESS ANY KEY TO ESCAPE*";
  })) << term.screenText();
  term.type("Typed at the keys\r\x1a");
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  EXPECT_EQ(session.readFile("out.txt"), "Typed at the keys\r\n");
  endProgram();
}

// Each count's print ends with a line end, which leaves the position at
// column 1 of row 22: every line overwrites the last one's start there, and
// its own line end goes to row 23, so nothing scrolls.
TEST_F(ProgramJobTest, LinesToTheScreenLandBelowTheirCounts) {
  session.writeFile("in.txt",
                    "A first line of text that is wrapped at the margin of "
                    "twenty.\r\n\r\nLast.\r\n");
  const std::string rule(40, '\xcd');
  ASSERT_TRUE(term.waitFor([&] { return term.pcText(22, 1, 40) == rule; }))
      << term.screenText();
  std::vector<std::string> before;
  for (int row = 1; row <= 25; ++row) before.push_back(term.pcText(row, 1, 40));
  session.answer({"in.txt", "SCRN:", "20", "N"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(showsInStatus(19, 16, "Finished!")) << term.screenText();
  std::string rowOfLines = before[21];
  for (std::string_view line : {"A first line of text", "that is wrapped at",
                                "the margin of", "twenty.", "   Last."}) {
    rowOfLines.replace(0, line.size(), line);
  }
  // The terminal may still be drawing the frame of the last lines.
  EXPECT_TRUE(term.waitFor([&] {
    return term.pcText(22, 1, 40) == rowOfLines;
  })) << term.pcText(22, 1, 40);
  for (int row = 1; row <= 18; ++row) {
    // The fields hold the answers now.
    if (row == 9 || row == 13 || row == 15 || row == 17) continue;
    EXPECT_EQ(term.pcText(row, 1, 40), before[row - 1]) << "row " << row;
  }
  endProgram();
}

// A paste of 10 KB into each of the four fields is handled at once: what
// goes past a field's end is dropped with its tones, and the tones that
// find the queue full are dropped too instead of holding every key up.
TEST_F(ProgramJobTest, APasteOfTenKilobytesIntoEveryFieldIsHandled) {
  const size_t paste = 10 * 1024;
  session.writeFile(std::string(28, 'a'), "Some text.\r\n");
  session.answer({std::string(paste, 'a'), std::string(paste, 'b'),
                  std::string(paste, '2'), std::string(paste, 'n')});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(showsInStatus(19, 16, "Finished!")) << term.screenText();
  EXPECT_EQ(term.pcText(9, 4, 28), std::string(28, 'a'));
  EXPECT_EQ(term.pcText(13, 4, 28), std::string(28, 'b'));
  EXPECT_EQ(term.pcText(15, 17, 2), "22");
  EXPECT_EQ(session.readFile(std::string(28, 'b')), "Some text.\r\n");
  endProgram();
}

// The tone recording is the program's own file: a job may neither write
// it nor read it, and it stays a WAV file.
TEST_F(ProgramJobTest, TheToneRecordingIsNoJobsFile) {
  session.writeFile("in.txt", "Some text.\r\n");
  session.answer({"in.txt", "tones.wav", "20", "N"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  EXPECT_TRUE(showsInStatus(19, 8, "* Drive/File Name Error *"))
      << term.screenText();
  term.type("y");
  ASSERT_TRUE(session.waitForNextJob()) << term.screenText();
  session.answer({"tones.wav", "out.txt", "20", "N"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  EXPECT_TRUE(showsInStatus(19, 8, "* Drive/File Name Error *"))
      << term.screenText();
  EXPECT_FALSE(session.exists("out.txt"));
  EXPECT_TRUE(session.readFile("tones.wav").starts_with("RIFF"));
  endProgram();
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
  // The key surely comes before the job's end.
  std::string input;
  int queued = 0;
  const int pipe = startJobIntoFullPipe(&input, &queued);
  ASSERT_GE(pipe, 0) << term.screenText();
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

// The saved count on row 21 when it shows one.
std::optional<int64_t> savedCountShown(const ProgramSession& session) {
  const std::string row = session.statusRow(21);
  const size_t mark = row.find('#');
  if (mark == std::string::npos) return std::nullopt;
  const size_t digits = row.find_first_of("0123456789", mark);
  if (digits == std::string::npos) return std::nullopt;
  return std::stoll(row.substr(digits));
}

TEST_F(ProgramJobTest, AKilledJobHasWrittenEveryLineItShowedAsSaved) {
  // The saved count is the number of lines written. The job is surely
  // still running when it is killed, its last frames drawn while the pipe
  // filled.
  std::string input;
  int queued = 0;
  const int pipe = startJobIntoFullPipe(&input, &queued, [&] {
    return savedCountShown(session).value_or(0) > 0;
  });
  ASSERT_GE(pipe, 0) << term.screenText();
  term.sendSignal(SIGKILL);
  ASSERT_TRUE(term.waitForExit()) << term.screenText();
  EXPECT_EQ(term.termSignal(), SIGKILL);
  // Every frame drawn before the kill has been read.
  const int64_t shown = savedCountShown(session).value_or(0);
  std::string output;
  char buffer[65536];
  for (ssize_t n; (n = read(pipe, buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<size_t>(n));
  }
  close(pipe);
  EXPECT_GT(shown, 0);
  EXPECT_GE(output.size(), static_cast<size_t>(queued));
  EXPECT_GE(static_cast<int64_t>(output.size() / 62), shown);
  EXPECT_EQ(output.compare(0, output.size(), input, 0, output.size()), 0);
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
