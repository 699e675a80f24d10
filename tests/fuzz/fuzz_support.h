#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_stream.h"
#include "console/text_file.h"
#include "reformat/engine.h"
#include "reformat/engine_settings.h"
#include "reformat/input_progress.h"
#include "reformat/output_stage.h"

namespace lf::fuzz {

/// The bytes of a string in reads of sizes a fuzzer chose (a pipe that
/// delivers what it has), with or without a size known at opening (a
/// regular file).
class ChunkedInput : public ByteInput {
 public:
  ChunkedInput(std::string bytes, std::vector<uint8_t> chunks, bool sized)
      : bytes_(std::move(bytes)), chunks_(std::move(chunks)), sized_(sized) {}

  size_t read(char* buffer, size_t size) override {
    size_t chunk = chunks_.empty() ? size : chunks_[reads_++ % chunks_.size()];
    size_t n =
        std::min({size, std::max<size_t>(chunk, 1), bytes_.size() - next_});
    std::copy_n(bytes_.data() + next_, n, buffer);
    next_ += n;
    return n;
  }
  std::optional<uint64_t> sizeAtOpening() const override {
    if (!sized_) return std::nullopt;
    return bytes_.size();
  }
  void close() override {}

 private:
  std::string bytes_;
  std::vector<uint8_t> chunks_;
  bool sized_;
  size_t next_ = 0;
  size_t reads_ = 0;
};

/// Keeps every line the engine writes, empty ones left out.
class RecordingStage : public OutputStage, public InputProgress {
 public:
  void countInputLine() override {}
  void emitLine(std::string_view outLine) override {
    if (!outLine.empty() || !partial.empty()) {
      lines.push_back(partial + std::string(outLine));
    }
    partial.clear();
  }
  void emitEmptyLine() override {
    lines.push_back(partial);
    partial.clear();
  }
  void emitLinePart(std::string_view part) override { partial += part; }
  std::vector<std::string> lines;
  /// The start of a line that the next emitLine ends.
  std::string partial;
};

/// What one job wrote, and how it ended.
struct Job {
  std::vector<std::string> lines;
  bool tooLong = false;
  size_t wordLength = 0;
  bool longerThanBlock = false;
};

/// Runs `engine` under `settings` over `bytes` opened as file 1 of `files`,
/// whose output stage is `stage`, to the end of the input or a word too
/// long.
Job runJob(Engine* engine, const EngineSettings& settings, FileTable* files,
           const std::string& bytes, RecordingStage* stage);

/// Runs one job of a fresh engine under `settings` over `bytes`, read
/// under `tableSettings`.
Job runFreshJob(const EngineSettings& settings,
                const FileTableSettings& tableSettings,
                const std::string& bytes);

/// A margin from 2 to 80 and either mode, taken from the front of the data.
EngineSettings consumeEngineSettings(FuzzedDataProvider* provider);

/// The lines the reader delivers of `bytes` under `settings`.
std::vector<std::string> readerLines(const std::string& bytes,
                                     const FileTableSettings& settings = {});

/// The lines the reader delivers of `bytes` under `settings`, dot-command
/// lines left out.
std::vector<std::string> textLines(const std::string& bytes,
                                   const FileTableSettings& settings = {});

/// Stops the fuzzer with `what` when `condition` does not hold.
void check(bool condition, const char* what);

/// `bytes` as characters, those from `from` up turned into characters of
/// `common`, so that the characters a rule turns on come often.
std::string biased(const std::vector<uint8_t>& bytes, uint8_t from,
                   std::string_view common);

/// The rest of the data as a text made of `pieces`, one for each byte.
std::string consumePieces(FuzzedDataProvider* provider,
                          std::span<const std::string_view> pieces);

}  // namespace lf::fuzz
