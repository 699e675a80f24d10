// The README's and the manual page's examples, run as they stand: every
// indented block of the README whose first line starts with "$ " is a
// shell command (continued by a trailing backslash) followed by the exact
// lines it writes; and the messages the documents quote are the program's.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace lf::e2e {
namespace {

std::string sourceFile(const std::string& name) {
  return test::readFile(std::filesystem::path(LINEFITTER_SOURCE_DIR) / name);
}

/// The file's text with its lines joined by blanks, as a reader reads a
/// quotation that the line ends break.
std::string joinedLines(const std::string& name) {
  std::string text = sourceFile(name);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

struct Example {
  std::string command;
  std::string output;
};

/// The README's shell examples.
std::vector<Example> readmeExamples() {
  std::istringstream readme(sourceFile("README.md"));
  std::vector<Example> examples;
  std::string line;
  bool inExample = false;
  bool continued = false;
  while (std::getline(readme, line)) {
    const bool indented = line.starts_with("    ");
    if (!indented) {
      inExample = false;
      continue;
    }
    const std::string text = line.substr(4);
    if (!inExample && text.starts_with("$ ")) {
      examples.push_back({text.substr(2), ""});
      inExample = true;
    } else if (inExample && continued) {
      examples.back().command += "\n" + text;
    } else if (inExample) {
      examples.back().output += text + "\n";
    }
    continued = inExample && text.ends_with("\\");
  }
  return examples;
}

/// What `command` writes on standard output, run by the shell in `folder`
/// with the built program first on the path.
std::string shellOutput(const std::string& command,
                        const std::filesystem::path& folder) {
  const std::string bin =
      std::filesystem::path(LINEFITTER_BINARY).parent_path().string();
  const std::string line = "cd '" + folder.string() + "' && PATH='" + bin +
                           "':\"$PATH\"; " + command;
  FILE* shell = popen(line.c_str(), "r");
  EXPECT_NE(shell, nullptr);
  if (shell == nullptr) return "";
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, shell)) > 0) {
    output.append(buffer, n);
  }
  const int status = pclose(shell);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return output;
}

TEST(DocumentationExamplesTest, EveryReadmeExampleWritesWhatTheReadmeShows) {
  const std::vector<Example> examples = readmeExamples();
  ASSERT_GE(examples.size(), 2u) << "the README's examples were not found";
  for (const Example& example : examples) {
    test::TempDir dir;
    EXPECT_EQ(shellOutput(example.command, dir.path()), example.output)
        << example.command;
  }
}

// The messages that both documents quote, with the runs that bring them.
TEST(DocumentationExamplesTest, TheQuotedMessagesAreTheProgramsOwn) {
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"printf 'a word of twenty-three: abcdefghijklmnopqrstuvw\\n' | "
       "linefitter -m 20 --long-words=stop 2>&1 >/dev/null || true",
       "a word of 23 columns is wider than the margin 20"},
      {"linefitter -x 2>&1 || true", "Try 'linefitter --help'."},
      {"linefitter --version", "There is NO WARRANTY"},
      {"printf 'one two three' | linefitter -w 8", "one two\nthree\n"},
  };
  const std::string readme = joinedLines("README.md");
  const std::string manual = joinedLines("docs/linefitter.1");
  for (const auto& c : cases) {
    test::TempDir dir;
    const std::string output = shellOutput(c.command, dir.path());
    EXPECT_NE(output.find(c.message), std::string::npos)
        << c.command << " wrote " << output;
  }
  for (const char* quoted : {"a word of 23 columns is wider than the margin 20",
                             "Try 'linefitter \\-\\-help'."}) {
    EXPECT_NE(manual.find(quoted), std::string::npos) << quoted;
  }
  for (const char* quoted : {"a word of 23 columns is wider than the margin 20",
                             "Try 'linefitter --help'.",
                             "printf 'one two three' | linefitter -w 8"}) {
    EXPECT_NE(readme.find(quoted), std::string::npos) << quoted;
  }
}

}  // namespace
}  // namespace lf::e2e
