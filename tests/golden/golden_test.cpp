// Every folder under tests/golden is one case: `input` (raw bytes),
// `settings` ("margin N", "mode plain|marked"), `expected` (the exact output
// bytes) and, for a job that ends with a word longer than the margin,
// `expected_failure` ("word N").

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/fake_console.h"
#include "console/text_file.h"
#include "reformat/counters.h"
#include "reformat/engine.h"
#include "reformat/file_output_stage.h"
#include "reformat/job_settings.h"
#include "test_support.h"

namespace lf {
namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(LINEFITTER_SOURCE_DIR) / "tests" / "golden";

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kGoldenDir)) {
    if (entry.is_directory()) names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

JobSettings readSettings(const std::filesystem::path& file) {
  JobSettings settings;
  settings.pagefitterAnswer = "N";
  std::ifstream in(file);
  std::string key;
  std::string value;
  while (in >> key >> value) {
    if (key == "margin") {
      settings.marginWidth = std::stoi(value);
    } else if (key == "mode") {
      EXPECT_TRUE(value == "plain" || value == "marked") << value;
      settings.pagefitterAnswer = value == "marked" ? "Y" : "N";
    } else {
      ADD_FAILURE() << "unknown setting " << key << " in " << file;
    }
  }
  settings.breakScanStart = settings.marginWidth + 1;
  return settings;
}

std::optional<size_t> readExpectedFailure(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return std::nullopt;
  std::ifstream in(file);
  std::string key;
  size_t length = 0;
  in >> key >> length;
  EXPECT_EQ(key, "word") << file;
  return length;
}

class GoldenCase : public testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, OutputMatchesExpectedBytes) {
  const std::filesystem::path dir = kGoldenDir / GetParam();
  const JobSettings settings = readSettings(dir / "settings");
  ASSERT_GE(settings.marginWidth, 2);
  const std::optional<size_t> expectedFailure =
      readExpectedFailure(dir / "expected_failure");

  test::TempDir out;
  FakeConsoleDevices devices;
  FileTable files(&devices, out.path());
  files.openForReading(FileTable::kInputFile, (dir / "input").string());
  files.openForWriting(FileTable::kOutputFile,
                       (out.path() / "output").string());
  EngineState state;
  Counters counters;
  FileOutputStage stage(&files, &counters);
  Engine engine(&settings, &state, &files, &stage);

  std::optional<size_t> failure;
  try {
    engine.reformatJob();
    engine.finishInput();
  } catch (const WordTooLong& e) {
    failure = e.wordLength;
  }
  files.closeAllFiles();

  EXPECT_EQ(failure, expectedFailure);
  const std::string expected = test::readFile(dir / "expected");
  const std::string actual = out.read("output");
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(counters.savedLineCount,
            std::count(expected.begin(), expected.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenCase, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace lf
