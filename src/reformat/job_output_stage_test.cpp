#include "reformat/job_output_stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reformat/counters.h"
#include "reformat/engine.h"
#include "reformat/engine_settings.h"
#include "reformat/status_area.h"
#include "support/fake_console.h"
#include "support/test_support.h"

namespace lf {
namespace {

class JobOutputStageTest : public testing::Test {
 protected:
  JobOutputStageTest() {
    fake.screen.setScreenWidth(40);
    fake.screen.setColours(15, 1, 1);
    dir.write("in.txt", "input\r\n");
    fake.files.openForReading(1, (dir.path() / "in.txt").string());
    fake.files.openForWriting(2, (dir.path() / "out.txt").string());
  }
  std::string output() { return dir.read("out.txt"); }

  test::TempDir dir;
  FakeConsole fake;
  JobOutputStage stage{&fake.console, &engine};
  Engine engine{&fake.files, &stage, &stage};
};

TEST_F(JobOutputStageTest, ProgressLabelsAndCounts) {
  fake.screen.moveTo(20, 1);
  fake.screen.printText("left over from the last job");
  fake.screen.endLine();
  stage.showProgressLabels();
  for (int i = 0; i < 10; ++i) stage.countInputLine();
  stage.emitLine("one");
  EXPECT_EQ(fake.screen.rowText(19).substr(0, 39),
            "       * Processing Line #  10         ");
  EXPECT_EQ(fake.screen.rowText(20).substr(0, 39), std::string(39, ' '));
  EXPECT_EQ(fake.screen.rowText(21).substr(0, 39),
            "           * Saving Line #  1          ");
  EXPECT_EQ(fake.textAt(23, 8, 25), "*PRESS ANY KEY TO ESCAPE*");
  EXPECT_EQ(fake.screen.cell(19, 8).foreground, 15);
  EXPECT_EQ(fake.screen.cell(21, 12).foreground, 15);
  EXPECT_EQ(fake.screen.cell(19, 29).foreground, 14);
  EXPECT_EQ(fake.screen.cell(21, 29).foreground, 14);
  EXPECT_EQ(fake.screen.cell(23, 8).foreground, 14);
  EXPECT_EQ(fake.screen.cell(23, 8).background, 1);
  EXPECT_EQ(fake.screen.border(), 1);
  EXPECT_EQ(stage.counters().inputLineCount, 10);
}

// A stage whose counts start from `from`, with the engine it serves.
struct StageWithEngine {
  StageWithEngine(FakeConsole* fake, Counters from)
      : stage(&fake->console, &engine, from),
        engine(&fake->files, &stage, &stage) {}
  JobOutputStage stage;
  Engine engine;
};

TEST(JobOutputStageCountTest, ShowsEachCountAsAPrintStatementWould) {
  // The screen must end up as full prints of both counts would leave it,
  // also when something else changes the screen between two counts, and
  // with a display that paces its frames, at each frame.
  struct Disturbance {
    const char* name;
    std::function<void(Screen&)> apply;
  };
  const Disturbance disturbances[] = {
      {"none", [](Screen&) {}},
      {"overwritten digits",
       [](Screen& s) {
         s.moveTo(19, 29);
         s.printText("77");
         s.endLine();
       }},
      {"scroll",
       [](Screen& s) {
         s.moveTo(24, 1);
         s.endLine();
       }},
      {"colours", [](Screen& s) { s.setColours(12, 1, 1); }},
      {"colours and back",
       [](Screen& s) {
         s.setColours(12, 1, 1);
         s.setColours(14, 1, 1);
       }},
  };
  for (bool paced : {false, true}) {
    for (int64_t first :
         {int64_t{1}, int64_t{95}, int64_t{999'995}, int64_t{4'294'967'290},
          // Grows past the row's end: then the count wraps.
          int64_t{99'999'999'997}}) {
      for (const Disturbance& disturbance : disturbances) {
        SCOPED_TRACE(testing::Message() << first << ", " << disturbance.name
                                        << (paced ? ", paced" : ""));
        FakeConsole fake;
        fake.display.paced = paced;
        FakeConsole reference;
        StageWithEngine rig(&fake, Counters{first - 1, first - 1});
        JobOutputStage& stage = rig.stage;
        fake.files.openForWriting(2, "NULL:");
        for (FakeConsole* f : {&fake, &reference}) {
          f->screen.setScreenWidth(40);
          f->screen.setColours(15, 1, 1);
          // A count in other colours is left from before.
          f->screen.moveTo(19, 28);
          f->screen.printNumber(first + 7);
          f->screen.endLine();
          f->screen.setColours(14, 1, 1);
        }
        for (int64_t count = first; count < first + 10; ++count) {
          if (count == first + 5) {
            disturbance.apply(fake.screen);
            disturbance.apply(reference.screen);
          }
          stage.countInputLine();
          stage.emitLine("x");
          if (paced) {
            // Not one digit is written before the frame.
            for (int row : {19, 21}) {
              ASSERT_EQ(fake.screen.rowText(row),
                        reference.screen.rowText(row));
            }
            fake.screen.writeLateText();
          }
          for (int row : {19, 21}) {
            reference.screen.moveTo(row, 28);
            reference.screen.printNumber(count);
            reference.screen.endLine();
          }
          for (int row = 1; row <= Screen::kRows; ++row) {
            for (int column = 1; column <= 40; ++column) {
              ASSERT_EQ(fake.screen.cell(row, column),
                        reference.screen.cell(row, column))
                  << "count " << count << ", row " << row << ", column "
                  << column;
            }
          }
          ASSERT_EQ(fake.screen.row(), reference.screen.row());
          ASSERT_EQ(fake.screen.column(), reference.screen.column());
        }
      }
    }
  }
}

TEST(JobOutputStageCountTest, StoppedProgressShowsTheLastCountsAndNoMore) {
  // The job's end writes the status rows again; a later frame must not
  // bring back a count over them.
  FakeConsole fake;
  fake.display.paced = true;
  StageWithEngine rig(&fake, Counters{});
  fake.files.openForWriting(2, "NULL:");
  fake.screen.setScreenWidth(40);
  rig.stage.showProgressLabels();
  rig.stage.countInputLine();
  rig.stage.emitLine("x");
  rig.stage.countInputLine();
  EXPECT_EQ(fake.textAt(19, 28, 4), "    ");
  rig.stage.stopProgress();
  EXPECT_EQ(fake.textAt(19, 28, 4), " 2  ");
  EXPECT_EQ(fake.textAt(21, 28, 4), " 1  ");
  clearStatusRows(&fake.console);
  fake.screen.writeLateText();
  for (int row : {19, 20, 21}) {
    EXPECT_EQ(fake.screen.rowText(row).substr(0, 39), std::string(39, ' '));
  }
}

// An output that draws a frame while each write waits, as the program's
// wait on a full pipe does, and notes the saved count each frame showed
// against the lines that were in the file by then.
class FrameDuringWrite : public ByteOutput {
 public:
  explicit FrameDuringWrite(FakeConsole* fake) : fake_(fake) {}
  void write(std::string_view) override {
    fake_->screen.writeLateText();
    shown.push_back({fake_->textAt(21, 28, 4), written});
    ++written;
  }
  void close() override {}

  // What row 21 showed at a frame, and the lines written before it.
  std::vector<std::pair<std::string, int>> shown;
  int written = 0;

 private:
  FakeConsole* fake_;
};

TEST(JobOutputStageCountTest, NoFrameShowsALineThatIsNotYetWritten) {
  FakeConsole fake;
  fake.display.paced = true;
  fake.screen.setScreenWidth(40);
  StageWithEngine rig(&fake, Counters{});
  auto output = std::make_unique<FrameDuringWrite>(&fake);
  FrameDuringWrite* frames = output.get();
  fake.files.openStream(2, "out", std::move(output));
  rig.stage.showProgressLabels();
  for (int i = 0; i < 3; ++i) rig.stage.emitLine("line");
  const std::vector<std::pair<std::string, int>> expected = {
      {"    ", 0}, {" 1  ", 1}, {" 2  ", 2}};
  EXPECT_EQ(frames->shown, expected);
}

// An output that prints each line at the screen's position, as "SCRN:"
// does.
class PrintsOnScreen : public ByteOutput {
 public:
  explicit PrintsOnScreen(Screen* screen) : screen_(screen) {}
  void write(std::string_view bytes) override {
    bytes.remove_suffix(2);  // the line end
    screen_->printText(bytes);
    screen_->endLine();
  }
  void close() override {}
  bool showsOnScreen() const override { return true; }

 private:
  Screen* screen_;
};

TEST_F(JobOutputStageTest, OnTheScreenEachCountIsPrintedBeforeItsLine) {
  // A display that draws frames of its own, where the counts of any other
  // output wait for the frame.
  fake.display.paced = true;
  fake.files.closeFile(2);
  fake.files.openStream(
      2, "SCRN:", std::make_unique<PrintsOnScreen>(&fake.screen));
  stage.showProgressLabels();
  stage.countInputLine();
  EXPECT_EQ(fake.textAt(19, 28, 3), " 1 ");
  stage.emitLine("a first line here");
  stage.countInputLine();
  stage.emitLine("second");
  // Each count's line end leaves the position at row 22, column 1, where
  // the line goes; a line end follows it.
  EXPECT_EQ(fake.textAt(19, 28, 3), " 2 ");
  EXPECT_EQ(fake.textAt(21, 28, 3), " 2 ");
  EXPECT_EQ(fake.textAt(22, 1, 18), "secondt line here ");
  EXPECT_EQ(fake.textAt(23, 1, 7), "       ");
  EXPECT_EQ(fake.screen.row(), 23);
  EXPECT_EQ(fake.screen.column(), 1);
  EXPECT_EQ(fake.screen.cell(22, 1).foreground, 14);
}

TEST_F(JobOutputStageTest, WritesLinesAsTheyStandAndSkipsEmptyOnes) {
  stage.emitLine("ends in blanks  ");
  stage.emitLine("");
  stage.emitLine("x");
  EXPECT_EQ(stage.counters().savedLineCount, 2);
  EXPECT_EQ(output(), "ends in blanks  \r\nx\r\n");
}

TEST_F(JobOutputStageTest, AnyWaitingKeyAbortsBeforeTheLineIsWritten) {
  for (Key key : {charKey('a'), scanKey(scan::kF1), charKey('\r')}) {
    SCOPED_TRACE(testing::PrintToString(key));
    if (!fake.files.isOpen(1)) {
      fake.files.openForReading(1, (dir.path() / "in.txt").string());
      fake.files.openForWriting(2, (dir.path() / "out.txt").string());
    }
    stage.showProgressLabels();
    // The engine reads the one short line and holds it.
    EngineSettings settings;
    settings.marginWidth = 20;
    engine.reformatJob(settings);
    ASSERT_EQ(engine.state().carryLine, "input");
    stage.emitLine("kept");
    fake.keyboard.keyArrived(key);
    EXPECT_THROW(stage.emitLine("dropped"), JobAborted);
    EXPECT_EQ(output(), "kept\r\n");
    EXPECT_FALSE(fake.files.isOpen(1));
    EXPECT_FALSE(fake.files.isOpen(2));
    EXPECT_TRUE(engine.state().carryLine.empty());
    EXPECT_TRUE(fake.keyboard.readKey().empty());
    for (int row : {19, 20, 21}) {
      EXPECT_EQ(fake.screen.rowText(row).substr(0, 39), std::string(39, ' '));
    }
    EXPECT_EQ(fake.textAt(23, 8, 25), "*PRESS ANY KEY TO ESCAPE*");
  }
}

TEST_F(JobOutputStageTest, AKeyAbortsEvenWhenTheLineIsEmpty) {
  fake.keyboard.keyArrived(charKey('q'));
  EXPECT_THROW(stage.emitLine(""), JobAborted);
  EXPECT_EQ(stage.counters().savedLineCount, 0);
}

// A key waits until the line begun by parts has ended, so that the output
// never ends inside a line; the key then stops the job at the next line.
TEST_F(JobOutputStageTest, PartsMakeOneLineThatNoKeyStopsInside) {
  stage.emitLinePart("a long ");
  fake.keyboard.keyArrived(charKey('q'));
  stage.emitLinePart("word");
  stage.emitLine("");
  EXPECT_EQ(stage.counters().savedLineCount, 1);
  EXPECT_THROW(stage.emitLine("dropped"), JobAborted);
  EXPECT_EQ(output(), "a long word\r\n");
}

TEST_F(JobOutputStageTest, AFailedWriteIsCountedAndRaised) {
  fake.files.closeFile(2);
  fake.files.openForWriting(2, "/dev/full");
  EXPECT_THROW(stage.emitLine("line"), RunFailure);
  EXPECT_EQ(stage.counters().savedLineCount, 1);
}

}  // namespace
}  // namespace lf
