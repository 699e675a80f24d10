// Every folder under tests/golden is one case: `input` (raw bytes),
// `settings` ("margin N", "mode plain|marked", and where the case needs
// them "line-ends crlf|lf", "encoding cp437|utf-8", "output-line-ends
// crlf|lf", "long-words keep|stop"; the format is detected otherwise, and
// "reads-as crlf|lf cp437|utf-8" is the format the input must be read in;
// "layout auto|pc|host", pc where not given, and the host layout's "prefix
// TEXT", "uniform-spacing yes", "split-only yes", "crown-margin yes",
// "tagged-paragraph yes", "goal N" and "fill greedy|optimal"),
// `expected` (the exact output bytes) and, for a job that ends with a word
// longer than the margin, `expected_failure` ("word N").

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/text_file.h"
#include "host/system_files.h"
#include "reformat/engine.h"
#include "reformat/engine_settings.h"
#include "reformat/file_output_stage.h"
#include "support/fake_console.h"
#include "support/test_support.h"

namespace lf {
namespace {

// Runs the engine over the input of each case folder and compares the bytes it writes with the
// stored ones. The folder names become test parameters, and each test turns its settings into a
// job and a format choice, then sends input and output through one file table and one output
// stage. A word that is too long is caught and kept as a result, so the output written up to then
// is compared as well.
const std::filesystem::path kGoldenDir =
    std::filesystem::path(LINEFITTER_SOURCE_DIR) / "tests" / "golden";

// Plain files beside the folders are skipped. The names are sorted because a directory iterator
// gives no fixed order, and the tests are to be listed alike on every run.
std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kGoldenDir)) {
    if (entry.is_directory()) names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct CaseSettings {
  EngineSettings job;
  FormatChoice format;
  // The format the opened input must report; when unset, the test leaves that check out.
  std::optional<std::pair<LineEnds, Encoding>> readsAs;
};

Encoding encodingNamed(const std::string& value) {
  // A failed EXPECT does not stop the test, so an unknown name is reported and then read as cp437.
  EXPECT_TRUE(value == "cp437" || value == "utf-8") << value;
  return value == "utf-8" ? Encoding::Utf8 : Encoding::Cp437;
}

LineEnds lineEndsNamed(const std::string& value) {
  EXPECT_TRUE(value == "crlf" || value == "lf") << value;
  return value == "lf" ? LineEnds::Unix : LineEnds::Pc;
}

// Reads pairs of a key and a value split at white space, in any order; a key given twice keeps its
// last value.
CaseSettings readSettings(const std::filesystem::path& file) {
  CaseSettings settings;
  EngineSettings& job = settings.job;
  job.layout = Layout::Pc;
  std::ifstream in(file);
  std::string key;
  std::string value;
  while (in >> key) {
    // A prefix may end in blanks: the rest of its line after one blank.
    if (key == "prefix") {
      // `>>` stops right after the key, so getline still gets the separating blank, which
      // substr(1) drops: "prefix   * " gives "  * ". The line needs at least that blank, since
      // substr(1) throws on an empty string.
      std::getline(in, value);
      job.host.prefix = value.substr(1);
      continue;
    }
    in >> value;
    if (key == "margin") {
      job.marginWidth = std::stoi(value);
    } else if (key == "mode") {
      EXPECT_TRUE(value == "plain" || value == "marked") << value;
      job.mode = value == "marked" ? MarkMode::Marked : MarkMode::Plain;
    } else if (key == "line-ends") {
      settings.format.lineEnds = lineEndsNamed(value);
    } else if (key == "output-line-ends") {
      settings.format.outputLineEnds = lineEndsNamed(value);
    } else if (key == "encoding") {
      settings.format.encoding = encodingNamed(value);
    } else if (key == "reads-as") {
      // This key takes two values: the line ends are already in `value`, the encoding comes next.
      std::string encoding;
      in >> encoding;
      settings.readsAs = {lineEndsNamed(value), encodingNamed(encoding)};
    } else if (key == "long-words") {
      EXPECT_TRUE(value == "keep" || value == "stop") << value;
      job.longWords = value == "keep" ? LongWords::Keep : LongWords::Stop;
    } else if (key == "layout") {
      EXPECT_TRUE(value == "auto" || value == "pc" || value == "host") << value;
      job.layout = value == "auto" ? Layout::Auto
                   : value == "pc" ? Layout::Pc
                                   : Layout::Host;
    } else if (key == "uniform-spacing") {
      job.host.uniformSpacing = value == "yes";
    } else if (key == "split-only") {
      job.host.splitOnly = value == "yes";
    } else if (key == "crown-margin") {
      job.host.crownMargin = value == "yes";
    } else if (key == "tagged-paragraph") {
      job.host.taggedParagraph = value == "yes";
    } else if (key == "goal") {
      job.host.goal = std::stoi(value);
    } else if (key == "fill") {
      EXPECT_TRUE(value == "greedy" || value == "optimal") << value;
      job.host.fill =
          value == "optimal" ? FillMethod::Optimal : FillMethod::Greedy;
    } else {
      ADD_FAILURE() << "unknown setting " << key << " in " << file;
    }
  }
  return settings;
}

// No file means that the job must run to its end, which nullopt stands for.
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
  const CaseSettings caseSettings = readSettings(dir / "settings");
  const EngineSettings& settings = caseSettings.job;
  // ASSERT leaves the test here, before any file is opened.
  ASSERT_GE(settings.marginWidth, 2);
  const std::optional<size_t> expectedFailure =
      readExpectedFailure(dir / "expected_failure");

  test::TempDir out;
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
  FileTableSettings tableSettings;
  tableSettings.format = caseSettings.format;
  FileTable files(&devices, &hostFiles, out.path(), tableSettings);
  files.openForReading(FileTable::kInputFile, (dir / "input").string());
  files.openForWriting(FileTable::kOutputFile,
                       (out.path() / "output").string());
  // Checked after opening and before the engine runs. A format choice the settings leave out is
  // detected, so this tests the detection itself.
  if (caseSettings.readsAs) {
    const TextFormat& format = files.format(FileTable::kInputFile);
    EXPECT_EQ(format.lineEnds, caseSettings.readsAs->first);
    EXPECT_EQ(format.encoding, caseSettings.readsAs->second);
  }
  FileOutputStage stage(&files);
  Engine engine(&files, &stage, &stage);

  std::optional<size_t> failure;
  try {
    engine.reformatJob(settings, stage, stage);
    engine.finishInput();
  } catch (const WordTooLong& e) {
    // The throw skips the rest of the job, including finishInput if reformatJob threw.
    failure = e.wordLength;
  }
  // The files are closed before the output is read back below.
  files.closeAllFiles();

  // Comparing the optionals catches an unexpected failure, a missing one and a wrong length alike.
  EXPECT_EQ(failure, expectedFailure);
  const std::string expected = test::readFile(dir / "expected");
  const std::string actual = out.read("output");
  EXPECT_EQ(actual, expected);
  // Each saved line must match one '\n', whichever line ends are written: "a\r\nb\r\n" counts as
  // 2.
  EXPECT_EQ(stage.counters().savedLineCount,
            std::count(expected.begin(), expected.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenCase, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // The folder name becomes part of the test's name, so GoogleTest
                           // accepts only letters, digits and underscores in it.
                           return info.param;
                         });

}  // namespace
}  // namespace lf
