/*
 * Calls a failure handler with no, one or both job files open and checks what it leaves behind:
 * tones, status rows, colours, border and closed files. The table at the end supplies the handler,
 * its expected message and column, and the number of files to open. Old text is put in the status
 * rows first, so that a row left uncleared would show.
 */
#include "reformat/job_failures.h"

#include <gtest/gtest.h>

#include "support/fake_console.h"
#include "support/test_support.h"

namespace lf {
namespace {

struct HandlerCase {
  std::string name;
  void (*handler)(Console*);
  int column;
  std::string message;
  int openFiles;  // 0 none, 1 the input, 2 both
};

class JobFailuresTest : public testing::TestWithParam<HandlerCase> {};

TEST_P(JobFailuresTest, ReportsInTheStatusAreaAndClosesTheOpenFiles) {
  const HandlerCase& c = GetParam();
  test::TempDir dir;
  dir.write("in.txt", "text\r\n");
  FakeConsole fake;
  fake.startForm();
  for (int row = 19; row <= 21; ++row) {
    fake.screen.moveTo(row, 1);
    fake.screen.printText("old status text");
    fake.screen.endLine();
  }
  if (c.openFiles >= 1) {
    fake.files.openForReading(1, (dir.path() / "in.txt").string());
  }
  // The two conditions build on each other: 2 opens the input above and then the output here.
  if (c.openFiles >= 2) {
    fake.files.openForWriting(2, (dir.path() / "out.txt").string());
    fake.files.writeLine(2, "written before");
  }

  c.handler(&fake.console);

  const std::vector<PlayedTone> alert = {{1000, 1}, {1500, 2}, {1500, 1}};
  EXPECT_EQ(fake.tones.played, alert);
  // Columns count from 1: column 8 gives 7 blanks, then the 25 characters of the message, then 7
  // blanks up to 39.
  std::string row19 = std::string(c.column - 1, ' ') + c.message;
  row19.resize(39, ' ');
  EXPECT_EQ(fake.screen.rowText(19).substr(0, 39), row19);
  EXPECT_EQ(fake.screen.rowText(20).substr(0, 39), std::string(39, ' '));
  EXPECT_EQ(fake.screen.rowText(21).substr(0, 39), std::string(39, ' '));
  EXPECT_EQ(fake.screen.cell(19, c.column).foreground, 15);
  EXPECT_EQ(fake.screen.cell(19, c.column).background, 1);
  // The message cell keeps foreground 15, while whatever is printed next gets 14.
  EXPECT_EQ(fake.screen.currentColours(), (Cell{32, 14, false, 1}));
  EXPECT_EQ(fake.screen.border(), 1);
  EXPECT_FALSE(fake.files.isOpen(1));
  EXPECT_FALSE(fake.files.isOpen(2));
  if (c.openFiles >= 2) {
    // A line written before the failure stays in the output.
    EXPECT_EQ(dir.read("out.txt"), "written before\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobFailuresTest,
    testing::Values(HandlerCase{"FileFailureNothingOpen", onFileFailure, 8,
                                "* Drive/File Name Error *", 0},
                    HandlerCase{"FileFailureInputOpen", onFileFailure, 8,
                                "* Drive/File Name Error *", 1},
                    HandlerCase{"FileFailureBothOpen", onFileFailure, 8,
                                "* Drive/File Name Error *", 2},
                    HandlerCase{"WordTooLong", onWordTooLong, 7,
                                "* Word Greater Than Margin *", 2}),
    [](const testing::TestParamInfo<HandlerCase>& info) {
      // GoogleTest builds the test's name from this, so names must be unique and hold no blanks or
      // punctuation.
      return info.param.name;
    });

}  // namespace
}  // namespace lf
