/*
 * Runs one job of the engine wholly in memory. The input string is opened as a stream of the file
 * table, the engine reads it from there, and one collecting object serves it as both output stage
 * and progress listener. The collected bytes become the result, even when a word too long ends the
 * job early.
 */
#include "support/host_layout_run.h"

#include <memory>

#include "console/text_file.h"
#include "host/system_files.h"
#include "reformat/engine.h"
#include "reformat/input_progress.h"
#include "reformat/output_stage.h"
#include "support/fake_console.h"
#include "support/memory_input.h"

namespace lf::test {
namespace {

// Collects the lines as the output file would hold them.
class CollectingStage : public OutputStage, public InputProgress {
 public:
  void countInputLine() override {}
  void emitLine(std::string_view outLine) override {
    // An empty line adds nothing unless parts are pending, so it then only ends the line they
    // began: the part "ab" and then "" give "ab" and one line feed, while a second "" gives
    // nothing. Blank lines come through emitEmptyLine.
    if (outLine.empty() && !midLine_) return;
    bytes.append(outLine).push_back('\n');
    midLine_ = false;
  }
  void emitEmptyLine() override {
    bytes.push_back('\n');
    midLine_ = false;
  }
  void emitLinePart(std::string_view part) override {
    bytes.append(part);
    midLine_ = true;
  }
  std::string bytes;

 private:
  bool midLine_ = false;
};

}  // namespace

LayoutRun runLayout(std::string_view input, const EngineSettings& settings,
                    const FormatChoice& format) {
  // MemoryInput holds a pointer to this string, so it is declared before the file table and
  // outlives it.
  const std::string bytes(input);
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
  FileTableSettings tableSettings;
  tableSettings.format = format;
  FileTable files(&devices, &hostFiles, ".", tableSettings);
  files.openStream(FileTable::kInputFile, "input",
                   std::make_unique<MemoryInput>(&bytes));
  CollectingStage stage;
  Engine engine(&files, &stage, &stage);
  LayoutRun run;
  try {
    engine.reformatJob(settings);
    engine.finishInput();
  } catch (const WordTooLong& failure) {
    // The throw skips whatever was left of the job, but lines emitted before it stay in the stage.
    run.wordTooLong = failure.wordLength;
  }
  files.closeAllFiles();
  run.output = std::move(stage.bytes);
  return run;
}

EngineSettings hostSettings(int margin) {
  EngineSettings settings;
  settings.marginWidth = margin;
  settings.layout = Layout::Host;
  return settings;
}

}  // namespace lf::test
