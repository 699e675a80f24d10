/*
 * Puts text through the real reader and engine for the fuzz targets, and makes that text out of
 * fuzzer bytes. A job's bytes are opened as file 1 of a FileTable, read by the engine and gathered
 * in a RecordingStage, whose lines are copied into the Job. The line helpers send the same bytes
 * through the reader alone, which gives a target the input side to hold against a job's output.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/system_files.h"
#include "support/fake_console.h"

namespace lf::fuzz {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  // The abort is what libFuzzer takes for a crash, so it keeps the input that broke the property.
  std::abort();
}

Job runJob(Engine* engine, const EngineSettings& settings, FileTable* files,
           const std::string& bytes, RecordingStage* stage) {
  stage->lines.clear();
  files->openStream(
      1, "in",
      std::make_unique<ChunkedInput>(bytes, std::vector<uint8_t>{}, true));
  Job job;
  try {
    engine->reformatJob(settings);
    engine->finishInput();
  } catch (const WordTooLong& failure) {
    // A word too long is a result that targets examine; any other exception passes through to the
    // caller.
    job.tooLong = true;
    job.wordLength = failure.wordLength;
    job.longerThanBlock = failure.longerThanBlock;
  }
  files->closeFile(1);
  job.lines = stage->lines;
  return job;
}

Job runFreshJob(const EngineSettings& settings,
                const FileTableSettings& tableSettings,
                const std::string& bytes) {
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
  FileTable files(&devices, &hostFiles, "/", tableSettings);
  RecordingStage stage;
  Engine engine(&files, &stage, &stage);
  return runJob(&engine, settings, &files, bytes, &stage);
}

EngineSettings consumeEngineSettings(FuzzedDataProvider* provider) {
  EngineSettings settings;
  settings.layout = Layout::Pc;
  settings.marginWidth = provider->ConsumeIntegralInRange(2, 80);
  settings.mode = provider->ConsumeBool() ? MarkMode::Marked : MarkMode::Plain;
  return settings;
}

std::vector<std::string> readerLines(const std::string& bytes,
                                     const FileTableSettings& settings) {
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
  FileTable files(&devices, &hostFiles, "/", settings);
  files.openStream(
      1, "in",
      std::make_unique<ChunkedInput>(bytes, std::vector<uint8_t>{}, true));
  std::vector<std::string> lines;
  std::string line;
  while (!files.atEndOfInput(1)) {
    files.readLine(1, &line);
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> textLines(const std::string& bytes,
                                   const FileTableSettings& settings) {
  std::vector<std::string> lines = readerLines(bytes, settings);
  std::erase_if(lines, [](const std::string& line) {
    // The test for an empty line comes first because front() needs a character; empty lines stay
    // in the result.
    return !line.empty() && line.front() == '.';
  });
  return lines;
}

std::string biased(const std::vector<uint8_t>& bytes, uint8_t from,
                   std::string_view common) {
  std::string text;
  text.reserve(bytes.size());
  for (uint8_t b : bytes) {
    // With `from` 0x80 and 12 common characters, byte 0x85 is 133 and picks common[1], while 0x41
    // stays 'A'.
    text.push_back(b >= from ? common[b % common.size()]
                             : static_cast<char>(b));
  }
  return text;
}

std::string consumePieces(FuzzedDataProvider* provider,
                          std::span<const std::string_view> pieces) {
  std::string text;
  for (uint8_t b : provider->ConsumeRemainingBytes<uint8_t>()) {
    // A piece listed twice comes up about twice as often; `pieces` must not be empty.
    text += pieces[b % pieces.size()];
  }
  return text;
}

}  // namespace lf::fuzz
