#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program_session.h"

namespace lf::e2e {
namespace {

// A README as this host writes them: a heading, prose, a list, a fence and
// an indented code block, which the host layout keeps in their places.
const std::string kMarkdown =
    "# Linefitter\n"
    "\n"
    "A reformatter for this host. It keeps every word of a file and its\n"
    "shape: blank lines, indentation, quotes and lists.\n"
    "\n"
    "- The first item of the list is long enough to be cut at the margin\n"
    "- The second\n"
    "\n"
    "```sh\n"
    "make   run     # the spacing stays as it is\n"
    "```\n"
    "\n"
    "Or, by hand:\n"
    "\n"
    "    $ make\n"
    "    $ make install\n"
    "\n"
    "> A quote that goes on for long enough to be cut in two at forty.\n";

// What the batch command writes for `file` at `margin`.
std::string batchOutput(const std::string& file, int margin) {
  std::string command = LINEFITTER_BINARY;
  command += " -w ";
  command += std::to_string(margin);
  command += " '";
  command += file;
  command += "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, n);
  }
  pclose(pipe);
  return output;
}

// The form runs the host layout on a Markdown file of Unix lines, and
// writes the same bytes as the batch command.
TEST(HostLayoutFormTest, AMarkdownFileComesOutAsTheBatchCommandWritesIt) {
  ProgramSession session;
  session.start();
  ASSERT_TRUE(session.passNotice()) << session.term.screenText();
  session.writeFile("README.md", kMarkdown);
  session.answer({"README.md", "out.md", "40", "N"});
  ASSERT_TRUE(session.waitForQuestion()) << session.term.screenText();
  ASSERT_TRUE(session.term.waitFor([&] {
    return session.statusRow(19) == ProgramSession::rowWith(16, "Finished!");
  })) << session.term.screenText();

  const std::string output = session.readFile("out.md");
  EXPECT_EQ(output, batchOutput((session.folder() / "README.md").string(), 40));
  EXPECT_NE(output.find("\n```sh\nmake   run     # the spacing stays as it "
                        "is\n```\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("\n    $ make\n    $ make install\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("\n- The first item of the list is long\n"
                        "  enough to be cut at the margin\n- The second\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("\n> A quote that goes on for long enough\n"
                        "> to be cut in two at forty.\n"),
            std::string::npos)
      << output;

  session.term.type("n");
  ASSERT_TRUE(session.term.waitForExit()) << session.term.screenText();
  EXPECT_EQ(session.term.exitCode(), 0);
}

}  // namespace
}  // namespace lf::e2e
