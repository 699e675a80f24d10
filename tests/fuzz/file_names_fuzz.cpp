// The mapping of typed names onto the host: a name without ".." that does
// not start with a host slash stays under the start folder.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/run_failure.h"
#include "fuzz_support.h"
#include "host/file_names.h"

namespace {

// A start folder with a few entries to match without regard to case, made
// once for the whole run.
const std::filesystem::path& startFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("names_fuzz." + std::to_string(getpid()));
    std::filesystem::create_directories(path / "Docs" / "SUB");
    std::ofstream(path / "Docs" / "In.Txt") << "x";
    std::ofstream(path / "plain") << "x";
    return path;
  }();
  return folder;
}

bool isUnder(const std::filesystem::path& path,
             const std::filesystem::path& folder) {
  std::filesystem::path normal = path.lexically_normal();
  auto [end, unused] =
      std::mismatch(folder.begin(), folder.end(), normal.begin(), normal.end());
  return end == folder.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Separators, drives, dots and the entries' letters are made common.
  const std::string name = lf::fuzz::biased(
      std::vector<uint8_t>(data, data + size), 0x80, "\\/:.cCdosDSu");
  if (name.find('\0') != std::string::npos) return 0;
  const std::filesystem::path& start = startFolder();
  std::filesystem::path mapped;
  try {
    mapped = lf::hostPathFor(name, start);
  } catch (const lf::RunFailure& failure) {
    lf::fuzz::check(failure.kind == lf::FailureKind::PathNotFound,
                    "a name fails only as path not found");
    return 0;
  }
  if (name.find("..") != std::string::npos || name.starts_with("/")) return 0;
  lf::fuzz::check(isUnder(mapped, start),
                  "a name without .. stays under the start folder");
  return 0;
}
