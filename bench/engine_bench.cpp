// Throughput of the reformatting engine over an in-memory corpus.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "console/byte_stream.h"
#include "console/text_file.h"
#include "host/stdio_devices.h"
#include "host/system_files.h"
#include "reformat/engine.h"
#include "reformat/engine_settings.h"
#include "reformat/file_output_stage.h"
#include "reformat/input_progress.h"
#include "reformat/output_stage.h"
#include "support/memory_input.h"

namespace lf {
namespace {

// Measures how fast the engine reformats a generated text held in memory, at several margins. Both
// benchmarks fetch the shared corpus and build the settings before the timed loop. Each iteration
// then opens the text as the input file of a new file table and runs one whole job over it. The
// first benchmark ends in a stage that only counts, so little but reading and reformatting is
// timed, while the second adds the file output stage and the closing of the files.
class DiscardingStage : public OutputStage, public InputProgress {
 public:
  void countInputLine() override { ++lines; }
  void emitLine(std::string_view outLine) override {
    benchmark::DoNotOptimize(outLine.data());
    bytes += outLine.size();
  }
  void emitEmptyLine() override {}
  void emitLinePart(std::string_view part) override { bytes += part.size(); }
  int64_t lines = 0;
  size_t bytes = 0;
};

// About 8 MB of prose-like text: paragraphs of lines of varied length,
// words of 1 to 12 letters, dot lines, occasional runs of blanks and tabs,
// CR LF line ends. The same bytes on every run.
const std::string& corpus() {
  // Built on the first call and kept until the program ends, so later calls cost nothing and
  // inputs may point into it.
  static const std::string text = [] {
    std::mt19937 random(20261222);
    std::string out;
    out.reserve(8 << 20);
    // The size is tested only between paragraphs, so the text ends slightly above 8 MB, on a
    // complete paragraph.
    while (out.size() < (8u << 20)) {
      int lines = 1 + static_cast<int>(random() % 8);
      for (int line = 0; line < lines; ++line) {
        if (random() % 20 == 0) out += ".pa\r\n";
        size_t length = 10 + random() % 110;
        std::string text;
        // `length` is 10 to 119 and is a minimum: the last word may carry the line past it.
        while (text.size() < length) {
          if (!text.empty()) text += random() % 15 == 0 ? "   " : " ";
          size_t word = 1 + random() % 12;
          for (size_t i = 0; i < word; ++i) text += 'a' + random() % 26;
          if (random() % 9 == 0) text += ',';
        }
        if (random() % 10 == 0) {
          text.insert(0, "\t  ");
          text.append("  ");
        }
        out += text;
        out += "\r\n";
      }
      out += "\r\n";
    }
    return out;
  }();
  return text;
}

EngineSettings settingsFor(int margin) {
  EngineSettings settings;
  settings.layout = Layout::Pc;
  settings.marginWidth = margin;
  return settings;
}

void BM_Engine(benchmark::State& benchState) {
  const std::string& text = corpus();
  const EngineSettings settings =
      settingsFor(static_cast<int>(benchState.range(0)));
  StdioDevices devices;
  SystemFiles hostFiles;
  DiscardingStage stage;
  for (auto _ : benchState) {
    // A job reads its input to the end, so every iteration needs a new table and input.
    FileTable files(&devices, &hostFiles, ".");
    files.openStream(FileTable::kInputFile, "corpus",
                     std::make_unique<MemoryInput>(&text));
    // One object serves as both the output stage and the input progress.
    Engine engine(&files, &stage, &stage);
    engine.reformatJob(settings);
  }
  benchState.SetBytesProcessed(static_cast<int64_t>(benchState.iterations()) *
                               static_cast<int64_t>(text.size()));
}
// The longest word is 12 letters and a comma, 13 bytes, which fits even the margin of 20.
BENCHMARK(BM_Engine)->Arg(20)->Arg(60)->Arg(80)->Unit(benchmark::kMillisecond);

// The same with the batch command's output side: every line through the
// file output stage into "NULL:", gathered as the batch command does.
void BM_EngineWithFileOutput(benchmark::State& benchState) {
  const std::string& text = corpus();
  const EngineSettings settings =
      settingsFor(static_cast<int>(benchState.range(0)));
  StdioDevices devices;
  SystemFiles hostFiles;
  for (auto _ : benchState) {
    FileTable files(&devices, &hostFiles, ".", OutputBuffering::Gathered);
    files.openStream(FileTable::kInputFile, "corpus",
                     std::make_unique<MemoryInput>(&text));
    files.openForWriting(FileTable::kOutputFile, "NULL:");
    // Declared after `files`, and so destroyed before it, because the stage and the engine point
    // to the table.
    FileOutputStage stage(&files);
    Engine engine(&files, &stage, &stage);
    engine.reformatJob(settings, stage, stage);
    // Closing inside the loop counts its cost in the time.
    files.closeAllFiles();
  }
  // The rate counts input bytes, not those written.
  benchState.SetBytesProcessed(static_cast<int64_t>(benchState.iterations()) *
                               static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EngineWithFileOutput)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lf

BENCHMARK_MAIN();
