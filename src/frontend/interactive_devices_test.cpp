/*
 * Drives both devices through a real FileTable over a fake console, opening them by name as a job
 * would. One test looks at where written lines land, the other at which typed keys come back as
 * lines.
 */
#include "frontend/interactive_devices.h"

#include <gtest/gtest.h>

#include "support/fake_console.h"

namespace lf {
namespace {

class InteractiveDevicesTest : public testing::Test {
 protected:
  InteractiveDevicesTest() { fake.startForm(); }
  FakeConsole fake;
  // Members are built in the order declared, so fake must stay ahead of devices, and devices ahead
  // of files, which take pointers to them.
  InteractiveDevices devices{&fake.screen, &fake.keyboard};
  FileTable files{&devices, &fake.hostFiles, fake.directory};
};

TEST_F(InteractiveDevicesTest, ScreenPrintsEachLineAtTheCurrentPosition) {
  files.openForWriting(2, "scrn:");
  fake.screen.moveTo(5, 10);
  files.writeLine(2, "first");
  files.writeLine(2, "");
  files.writeLine(2, "third line");
  files.closeFile(2);
  EXPECT_EQ(fake.textAt(5, 10, 5), "first");
  EXPECT_EQ(fake.screen.rowText(6), std::string(40, ' '));
  EXPECT_EQ(fake.textAt(7, 1, 10), "third line");
  EXPECT_EQ(fake.screen.row(), 8);
  EXPECT_EQ(fake.screen.column(), 1);
}

TEST_F(InteractiveDevicesTest, KeyboardDeliversTypedLinesWithoutEcho) {
  fake.keys.typeText("ab c\r");
  // The arrow key has no character and is dropped, so the Enter after it ends an empty line, the
  // second one expected below.
  fake.keys.type(scanKey(scan::kLeft));
  fake.keys.typeText("\rd\r");
  fake.keys.type(charKey(26));
  fake.keys.typeText("never");
  files.openForReading(1, "KYBD:");
  std::vector<std::string> lines;
  std::string line;
  while (!files.atEndOfInput(1)) {
    files.readLine(1, &line);
    lines.push_back(line);
  }
  files.closeFile(1);
  EXPECT_EQ(lines, (std::vector<std::string>{"ab c", "", "d"}));
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(fake.screen.rowText(row), std::string(40, ' '));
  }
  fake.keyboard.waitForActivity(std::chrono::seconds(1));
  // Reading stopped at Ctrl-Z, so the first letter of "never" must still be waiting.
  EXPECT_EQ(fake.keyboard.readKey(), charKey('n'));
}

}  // namespace
}  // namespace lf
