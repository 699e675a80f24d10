/*
 * Maps typed names through hostPathFor in a temporary folder filled afresh for each test. The
 * folder serves as the start directory, so expected paths are built from it. The mapping cases
 * need a file system that tells upper from lower case, and the failure cases check the kind of
 * RunFailure raised.
 */
#include "host/file_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "console/run_failure.h"
#include "support/test_support.h"

namespace lf {
namespace {

class HostPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "DOCS" / "Sub");
    dir.write("DOCS/IN.TXT", "");
    // Two names that differ only in case, to tell an exact match from a choice among several.
    dir.write("Mixed.txt", "");
    dir.write("MIXED.TXT", "");
    dir.write("plain", "");
  }
  std::filesystem::path map(std::string_view name) {
    return hostPathFor(name, dir.path());
  }
  test::TempDir dir;
};

TEST_F(HostPathTest, DriveLettersBackslashesAndCase) {
  const std::filesystem::path base = dir.path();
  // "mixed.TXT" has no exact match and fits two entries; 'I' sorts before 'i', so MIXED.TXT is
  // chosen. ".." stays in the result uncollapsed, and New.Txt, which does not exist, is kept as
  // typed because it is the last part.
  const std::vector<std::pair<std::string, std::filesystem::path>> cases = {
      {"C:\\DOCS\\IN.TXT", base / "DOCS" / "IN.TXT"},
      {"c:docs\\in.txt", base / "DOCS" / "IN.TXT"},
      {"z:\\Docs\\In.Txt", base / "DOCS" / "IN.TXT"},
      {"docs/sub\\..\\in.txt", base / "DOCS" / "Sub" / ".." / "IN.TXT"},
      {"c:\\\\docs\\\\.\\in.txt", base / "DOCS" / "IN.TXT"},
      {"PLAIN", base / "plain"},
      {"c:\\docs\\New.Txt", base / "DOCS" / "New.Txt"},
      {"MIXED.TXT", base / "MIXED.TXT"},
      {"Mixed.txt", base / "Mixed.txt"},
      {"mixed.TXT", base / "MIXED.TXT"},
      {"c:", base},
      {"\\DOCS\\IN.TXT", base / "DOCS" / "IN.TXT"},
      {"\\", base},
      {base.string() + "/docs/in.txt", base / "DOCS" / "IN.TXT"},
  };
  for (const auto& [name, path] : cases) {
    EXPECT_EQ(map(name), path) << name;
  }
}

TEST_F(HostPathTest, MissingFolderOnTheWayIsPathNotFound) {
  // The first two names lack a folder on the way; the other two try to pass through a file. Both
  // raise the same kind.
  for (const char* name : {"c:\\nodir\\in.txt", "docs\\nosub\\x", "plain\\x",
                           "C:\\DOCS\\IN.TXT\\"
                           "X"}) {
    try {
      map(name);
      ADD_FAILURE() << name << " was mapped";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.kind, FailureKind::PathNotFound) << name;
    }
  }
}

TEST_F(HostPathTest, ANameTooLongForTheHostSaysSo) {
  // Each name breaks a different limit. The first has a part of 300 bytes, over the 255 Linux file
  // systems commonly allow. The second keeps its parts at 250, but 20 times 251 plus 1 is 5021
  // bytes, over the PATH_MAX of 4096.
  const std::string longPart(300, 'a');
  std::string deep;
  for (int i = 0; i < 20; ++i) deep += std::string(250, 'b') + "\\";
  for (const std::string& name : {longPart + "\\x", deep + "x"}) {
    try {
      map(name);
      ADD_FAILURE() << "mapped";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.kind, FailureKind::PathNotFound);
      EXPECT_EQ(failure.reason, std::strerror(ENAMETOOLONG));
    }
  }
}

}  // namespace
}  // namespace lf
