/*
 * Checks both ways of ending the program on a FakeConsole, then the fakes themselves. The ending
 * calls throw ProgramExit, so those tests catch it first and inspect the fakes after the catch.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_console.h"

namespace lf {
namespace {

TEST(ConsoleTest, EndProgramWaitsForTonesAndClosesFiles) {
  FakeConsole fake;
  fake.files.openForWriting(2, "OUT.TXT");
  try {
    fake.console.endProgram();
    // Reached only when the call comes back without throwing.
    FAIL() << "endProgram returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.report, "");
  }
  EXPECT_EQ(fake.tones.waits, 1);
  EXPECT_FALSE(fake.files.isOpen(2));
}

TEST(ConsoleTest, FailureReportShowsKindAndPlaceOnANewWhiteOnBlackLine) {
  FakeConsole fake;
  fake.screen.setScreenWidth(40);
  fake.screen.setColours(14, 1, 1);
  // Text left on row 24 makes the report end that line first. That line end and the report's own
  // scroll twice, taking "last line" from row 24 to 22.
  fake.screen.moveTo(24, 1);
  fake.screen.printText("last line");
  fake.files.openForWriting(2, "OUT.TXT");
  try {
    fake.console.reportFailure(
        RunFailure(FailureKind::ArgumentOutOfRange, "setScreenWidth"), 3);
    FAIL() << "reportFailure returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(exit.report, "Error 5  at pgm-ctr: 3");
  }
  // The report's own line end scrolls it up to row 23.
  EXPECT_EQ(fake.textAt(22, 1, 9), "last line");
  // "Error", " 5 ", " at pgm-ctr:" and " 3 " make 5 + 3 + 12 + 3 = 23 characters. The two blanks
  // after the 5 come from two neighbouring parts.
  EXPECT_EQ(fake.textAt(23, 1, 23), "Error 5  at pgm-ctr: 3 ");
  EXPECT_EQ(fake.screen.cell(23, 1), (Cell{'E', 7, false, 0}));
  EXPECT_EQ(fake.screen.border(), 1);
  EXPECT_EQ(fake.tones.waits, 1);
  EXPECT_FALSE(fake.files.isOpen(2));
}

TEST(FakeConsoleTest, OwnFolderIsRemovedAndAGivenOneKept) {
  std::filesystem::path own;
  {
    FakeConsole fake;
    // Copied out, as the path must outlive the fake that removes the folder. File 2 is still open
    // when the fake goes.
    own = fake.directory;
    EXPECT_TRUE(std::filesystem::is_directory(own));
    fake.files.openForWriting(2, "OUT.TXT");
    fake.files.writeLine(2, "x");
  }
  EXPECT_FALSE(std::filesystem::exists(own));

  FakeConsole holder;
  { FakeConsole borrowed(holder.directory); }
  EXPECT_TRUE(std::filesystem::is_directory(holder.directory));
}

TEST(FakeConsoleTest, FakeTonesRecordAndCheckLikeThePlayer) {
  FakeTones tones;
  tones.playTone(1000, 1);
  tones.playTone(1500, 2);
  // The refused tone must leave no record, so `played` holds two entries below.
  EXPECT_THROW(tones.playTone(30, 1), RunFailure);
  tones.waitForTones();
  EXPECT_EQ(tones.played, (std::vector<PlayedTone>{{1000, 1}, {1500, 2}}));
  EXPECT_EQ(tones.waits, 1);
}

TEST(FakeConsoleTest, DevicesReadAndCollectBytes) {
  FakeConsoleDevices devices;
  devices.keyboardBytes = "abc";
  auto in = devices.openKeyboard();
  char buffer[8];
  EXPECT_EQ(in->read(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  // Only "c" is left, so a read with room for 8 gives 1 byte, and the next gives 0 for the end.
  EXPECT_EQ(in->read(buffer, 8), 1u);
  EXPECT_EQ(in->read(buffer, 8), 0u);
  auto out = devices.openScreen();
  out->write("x\r\n");
  out->write("y");
  EXPECT_EQ(devices.screenBytes, "x\r\ny");
}

}  // namespace
}  // namespace lf
