/*
 * Runs the output stage against real files in a temporary directory and compares the bytes on disk
 * with the two counters. The tests open the output as file number 2 and read it back only once it
 * is closed. One test makes the write itself fail, and one gives the stage a check that throws, to
 * see where a line may be stopped.
 */
#include "reformat/file_output_stage.h"

#include <gtest/gtest.h>

#include <atomic>

#include "console/line_check.h"
#include "console/run_failure.h"
#include "console/text_file.h"
#include "host/system_files.h"
#include "reformat/counters.h"
#include "support/fake_console.h"
#include "support/test_support.h"

namespace lf {
namespace {

class FileOutputStageTest : public testing::Test {
 protected:
  // The order matters: `files` is built from the three members above it and `stage` from `files`,
  // and members are initialised as declared.
  test::TempDir dir;
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
  FileTable files{&devices, &hostFiles, dir.path()};
  FileOutputStage stage{&files};
};

TEST_F(FileOutputStageTest, WritesAndCountsLinesThatAreNotEmpty) {
  files.openForWriting(2, (dir.path() / "out.txt").string());
  stage.countInputLine();
  stage.emitLine("first");
  stage.countInputLine();
  stage.emitLine("");
  stage.countInputLine();
  stage.emitLine("  ends in blanks  ");
  files.closeFile(2);
  EXPECT_EQ(stage.counters().inputLineCount, 3);
  EXPECT_EQ(stage.counters().savedLineCount, 2);
  EXPECT_EQ(dir.read("out.txt"), "first\r\n  ends in blanks  \r\n");
}

TEST_F(FileOutputStageTest, AFailedWriteIsAlreadyCounted) {
  // A Linux device that opens normally and refuses every write for lack of space.
  files.openForWriting(2, "/dev/full");
  try {
    stage.emitLine("line");
    FAIL() << "the write succeeded";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.kind, FailureKind::DiskFull);
    EXPECT_EQ(failure.fileNumber, 2);
  }
  EXPECT_EQ(stage.counters().savedLineCount, 1);
}

// An event is always due: counts the check points and stops the job at
// every one after `allowed`.
class StoppingCheck : public LineCheck {
 public:
  // `raised_` is read only at check points, once it is set.
  StoppingCheck() : LineCheck(&raised_) {}
  void due() const override {
    // Counts first, then compares: with `allowed` at 1 the first check passes and the second
    // throws.
    if (++checks > allowed) throw RunFailure(FailureKind::DeviceFault, "stop");
  }
  int allowed = 0;
  mutable int checks = 0;

 private:
  std::atomic<unsigned> raised_{1};
};

TEST_F(FileOutputStageTest, PartsMakeOneLineThatNoCheckStopsInside) {
  StoppingCheck check;
  check.allowed = 1;
  FileOutputStage checked(&files, &check);
  files.openForWriting(2, (dir.path() / "out.txt").string());
  checked.emitLine("before");
  checked.emitLinePart("a long ");
  checked.emitLinePart("word");
  // Ends the line begun by the parts; outside a line an empty text would return uncounted.
  checked.emitLine("");
  EXPECT_EQ(checked.counters().savedLineCount, 2);
  EXPECT_THROW(checked.emitLine("after"), RunFailure);
  files.closeFile(2);
  // One check for "before" and one for "after", which threw before anything was counted or
  // written.
  EXPECT_EQ(check.checks, 2);
  EXPECT_EQ(dir.read("out.txt"), "before\r\na long word\r\n");
}

}  // namespace
}  // namespace lf
