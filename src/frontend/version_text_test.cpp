#include "frontend/version_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/version.h"

namespace lf {
namespace {

std::string sourceFile(const char* name) {
  std::ifstream in(std::filesystem::path(LINEFITTER_SOURCE_DIR) / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(VersionText, NamesTheVersionTheLicenceAndNoWarrantyAsGnuToolsDo) {
  EXPECT_EQ(versionText(),
            "linefitter 3.0.0\n"
            "Copyright (C) 2026 The Linefitter developers\n"
            "License MIT: <https://opensource.org/licenses/MIT>.\n"
            "This is free software: you are free to change and redistribute "
            "it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

// The manual page, the package's changelog and the README's package name
// are written by hand; they must name the version the build was given.
TEST(VersionText, TheManualTheChangelogAndTheReadmeNameTheBuildsVersion) {
  const std::string number(version::kNumber);
  EXPECT_NE(sourceFile("docs/linefitter.1")
                .find("\"Linefitter " + number + "\" \"User Commands\""),
            std::string::npos);
  EXPECT_TRUE(sourceFile("debian/changelog")
                  .starts_with("linefitter (" + number + ") "));
  EXPECT_NE(sourceFile("README.md").find("linefitter_" + number + "_amd64.deb"),
            std::string::npos);
}

}  // namespace
}  // namespace lf
