// Faults of the host's file calls, met by whole interactive jobs: each is
// reported as a file failure of its kind, both files are closed, the lines
// counted are in the output, and the next job runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "frontend/driver.h"
#include "host/system_files.h"
#include "support/fake_console.h"
#include "support/fake_host_calls.h"
#include "support/test_support.h"

namespace lf {
namespace {

constexpr int kLines = 200;
constexpr size_t kLineBytes = 22;  // 20 characters and CR LF

// What the program showed and held each time it asked "Do Another?".
struct AtQuestion {
  std::string statusRow19;
  bool inputOpen = true;
  bool outputOpen = true;
  int64_t savedLineCount = -1;
  // The saved count that row 21 showed last during the job; 0 when it
  // showed none.
  int64_t shownSavedCount = 0;
  std::optional<FailureKind> failureKind;
  std::string output;
};

class QuestionWatch : public Display {
 public:
  bool hasTextMode(int) override { return true; }
  void screenChanged(const Screen& screen) override {
    const std::string row21 = screen.rowText(21);
    if (row21.starts_with(kSavingLabel) && row21.size() > kCountAt &&
        row21[kCountAt] != ' ') {
      shownSaved_ = std::stoll(row21.substr(kCountAt));
    }
    bool asking = row21.find("Do Another?") != std::string::npos;
    if (asking && !asking_) {
      seen.push_back({screen.rowText(19).substr(0, 39), files->isOpen(1),
                      files->isOpen(2), driver->counters().savedLineCount,
                      shownSaved_, driver->lastFailureKind(),
                      dir->read("out.txt")});
      shownSaved_ = 0;
    }
    asking_ = asking;
  }

  const FileTable* files = nullptr;
  const Driver* driver = nullptr;
  const test::TempDir* dir = nullptr;
  std::vector<AtQuestion> seen;

 private:
  // Row 21 during a job: the label, and the count's digits from column 29.
  static constexpr std::string_view kSavingLabel = "           * Saving Line #";
  static constexpr size_t kCountAt = 28;

  bool asking_ = false;
  int64_t shownSaved_ = 0;
};

struct FaultCase {
  const char* name;
  void (*arm)(FaultyHostCalls*);
  const char* message;  // on row 19
  std::optional<FailureKind> kind;
  int64_t saved;       // lines counted as saved
  size_t outputBytes;  // of the output when the job ended
};

class HostFaultsTest : public testing::TestWithParam<FaultCase> {
 protected:
  test::TempDir dir;
  FaultyHostCalls calls;
  FakeClock clock;
  QuestionWatch display;
  FakeTones tones;
  FakeKeySource keys{&clock};
  FakeConsoleDevices devices;
  Screen screen{&display, &tones};
  Keyboard keyboard{&keys};
  SystemFiles hostFiles{HostAccess{&calls, nullptr}};
  FileTable files{&devices, &hostFiles, dir.path()};
  Console console{&screen, &keyboard, &tones, &files};
  Driver driver{&console};
};

TEST_P(HostFaultsTest, IsAFileFailureOfItsKindAndTheNextJobRuns) {
  const FaultCase& c = GetParam();
  const std::string input = test::marginLines(kLines, 20);
  dir.write("in.txt", input);
  display.files = &files;
  display.driver = &driver;
  display.dir = &dir;
  c.arm(&calls);

  keys.type(scanKey(scan::kF1));
  keys.typeText("in.txt\rout.txt\r20\rN\r");
  // The same job again: every answer is kept.
  keys.typeText("Y\r\r\r\r");
  try {
    driver.run();
  } catch (const ScriptExhausted&) {
  }

  ASSERT_EQ(display.seen.size(), 2u);
  const AtQuestion& failed = display.seen[0];
  std::string message(39, ' ');
  message.replace(c.kind ? 7 : 15, std::string(c.message).size(), c.message);
  EXPECT_EQ(failed.statusRow19, message);
  EXPECT_EQ(failed.failureKind, c.kind);
  EXPECT_FALSE(failed.inputOpen);
  EXPECT_FALSE(failed.outputOpen);
  EXPECT_EQ(failed.savedLineCount, c.saved);
  EXPECT_EQ(failed.output, input.substr(0, c.outputBytes));
  // Every line that the screen showed as saved is whole in the file.
  EXPECT_EQ(failed.shownSavedCount,
            static_cast<int64_t>(c.outputBytes / kLineBytes));
  // Opening, reading, writing and closing were each interrupted.
  if (calls.interruptEveryCall) {
    EXPECT_GE(calls.interruptions, 8);
  }

  const AtQuestion& again = display.seen[1];
  EXPECT_EQ(again.failureKind, std::nullopt);
  EXPECT_EQ(again.savedLineCount, kLines);
  EXPECT_EQ(again.shownSavedCount, kLines);
  EXPECT_EQ(again.output, input);
  EXPECT_FALSE(again.inputOpen);
  EXPECT_FALSE(again.outputOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HostFaultsTest,
    testing::Values(
        // Line 51 is read in part, then the read fails: 50 lines are out.
        FaultCase{"ReadFaultInMidFile",
                  [](FaultyHostCalls* c) { c->readFaultAt = 50 * 22 + 5; },
                  "* Drive/File Name Error *", FailureKind::MediaFault, 50,
                  50 * kLineBytes},
        // The first block is read while opening.
        FaultCase{"ReadFaultInTheFirstBlock",
                  [](FaultyHostCalls* c) { c->readFaultAt = 0; },
                  "* Drive/File Name Error *", FailureKind::MediaFault, 0, 0},
        // The failing line is counted, and not in the file.
        FaultCase{"NoSpaceAtTheThirdWrite",
                  [](FaultyHostCalls* c) { c->writeFaultAt = 3; },
                  "* Drive/File Name Error *", FailureKind::DiskFull, 3,
                  2 * kLineBytes},
        // The part of the line that the disk took is cut off again, so
        // that the file ends at a line end.
        FaultCase{"ShortThirdWrite",
                  [](FaultyHostCalls* c) {
                    c->writeFaultAt = 3;
                    c->shortWrite = true;
                  },
                  "* Drive/File Name Error *", FailureKind::DiskFull, 3,
                  2 * kLineBytes},
        // Interrupted calls are made again: nothing fails.
        FaultCase{"InterruptedCalls",
                  [](FaultyHostCalls* c) { c->interruptEveryCall = true; },
                  "Finished!", std::nullopt, kLines, kLines* kLineBytes}),
    [](const testing::TestParamInfo<FaultCase>& info) {
      return info.param.name;
    });

}  // namespace
}  // namespace lf
