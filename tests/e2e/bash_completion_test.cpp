// The bash completion in a real bash with bash-completion loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "support/test_support.h"

namespace lf::e2e {
namespace {

// Taken from the source tree, so that an installed copy of the script is not what gets tested.
const std::string kCompletion =
    std::string(LINEFITTER_SOURCE_DIR) + "/completion/linefitter.bash";

// Completes the line in $2 (the cursor at its end) with the script in $1,
// the words split as readline splits them, and prints one reply a line.
constexpr std::string_view kHarness = R"(
source /usr/share/bash-completion/bash_completion || exit 1
source "$1" || exit 1
COMP_LINE=$2
COMP_POINT=${#2}
read -ra COMP_WORDS <<<"${2//=/ = }"
[[ $2 == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_linefitter 2>/dev/null
printf '%s\n' "${COMPREPLY[@]}"
)";

// What `command` prints on standard output; fails the test when it does not
// exit with 0.
std::string outputOf(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  // ADD_FAILURE records the failure and lets the function go on to return a string, which a fatal
  // assertion could not do in a function that returns a value.
  if (pipe == nullptr) {
    ADD_FAILURE() << "popen: " << command;
    return output;
  }
  char buffer[4096];
  size_t count;
  // The pipe is read to its end before pclose, so that the command can finish writing. The buffer
  // has no terminating null, so the count goes along to append.
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    output.append(buffer, count);
  }
  // pclose waits for the command and returns its wait status, which is 0 only after a normal exit
  // with 0. A harness that cannot load its scripts exits with 1 and so fails here instead of
  // passing for an empty reply.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

// A set makes the order of the replies and any repeats irrelevant. Text after the last line end is
// ignored.
std::set<std::string> linesOf(const std::string& text) {
  std::set<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    // With no replies the harness's printf still prints one empty line; skipping it yields the
    // empty set that cases such as "-w " expect.
    if (end > start) lines.insert(text.substr(start, end - start));
  }
  return lines;
}

// Each test gets fresh folders, and each call of `complete` starts a new bash, so no shell state
// passes from one case to the next.
class BashCompletionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The harness has a folder of its own, or its name would turn up among the files offered.
    harness = scripts.write("harness.sh", kHarness);
    folder.write("in.txt", "");
    folder.write("tones.wav", "");
    folder.write("-dashed.txt", "");
    std::filesystem::create_directory(folder.path() / "docs");
  }

  /// The replies for `line` in the folder.
  std::set<std::string> complete(const std::string& line) {
    // The cd makes file names complete relative to the folder, and the two bash options keep the
    // user's startup files out. Single quotes preserve a blank at the end of `line`, from which
    // the harness adds an empty word to complete; `line` itself must hold no single quote.
    return linesOf(outputOf(
        "cd '" + folder.path().string() + "' && bash --norc --noprofile '" +
        harness.string() + "' '" + kCompletion + "' '" + line + "'"));
  }

  test::TempDir scripts;
  std::filesystem::path harness;
  /// The folder completed in: the names of `kNames`.
  test::TempDir folder;
};

struct CompletionCase {
  const char* line;
  std::set<std::string> replies;
};

const std::set<std::string> kNames = {"-dashed.txt", "docs", "in.txt",
                                      "tones.wav"};

TEST_F(BashCompletionTest, OptionsTheirValuesAndTheFiles) {
  // Replies after "=" are the bare value: "--sound=b" is split into "--sound", "=" and "b", and
  // only "b" is completed, to "bell". An empty set demands that nothing is offered, not even file
  // names.
  const CompletionCase cases[] = {
      {"linefitter --so", {"--sound="}},
      {"linefitter --sound=", {"auto", "bell", "off"}},
      {"linefitter --sound=b", {"bell"}},
      {"linefitter --record-tones=", {"docs", "tones.wav"}},
      {"linefitter --pa", {"--pagefitter"}},
      {"linefitter --long-words=", {"stop", "keep"}},
      {"linefitter --line-ends=", {"auto", "crlf", "lf"}},
      {"linefitter --encoding=u", {"utf-8"}},
      {"linefitter --output-line-ends=", {"crlf", "lf"}},
      {"linefitter --output-", {"--output-line-ends="}},
      {"linefitter --o", {"--output=", "--output-line-ends="}},
      {"linefitter --in", {"--in-place"}},
      {"linefitter -o ", kNames},
      {"linefitter --output=", kNames},
      {"linefitter -i in.txt ", kNames},
      {"linefitter -w ", {}},
      {"linefitter --line-ends lf in.txt ", kNames},
      {"linefitter --encoding=utf-8 -w 30 in.txt ", kNames},
      {"linefitter -m ", {}},
      {"linefitter --margin=", {}},
      {"linefitter ", kNames},
      {"linefitter -m 20 in.txt ", kNames},
      {"linefitter -pm 20 in.txt i", {"in.txt"}},
      {"linefitter --margin=20 in.txt ", kNames},
      {"linefitter - ", kNames},
      {"linefitter in.txt out.txt ", kNames},
      {"linefitter -m 20 -P in.txt out.txt ", kNames},
      {"linefitter -p // in.txt ", kNames},
      {"linefitter --layout=", {"auto", "host", "pc"}},
      {"linefitter -- -", {"-dashed.txt"}},
      {"linefitter -w 20 in.txt ", kNames},
      {"linefitter --encoding=", {"auto", "cp437", "utf-8"}},
      {"linefitter --output-line-ends=", {"crlf", "lf"}},
      {"linefitter --long-words=k", {"keep"}},
  };
  for (const CompletionCase& c : cases) {
    // Names the line in a failure, since the loop goes on to the remaining cases.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(complete(c.line), c.replies);
  }
}

// Every "-x" or "--name" that starts a word of `text` (after a blank, a
// comma or "[").
std::set<std::string> optionsNamedIn(const std::string& text) {
  auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto inName = [&](char c) {
    return isLower(c) || (c >= '0' && c <= '9') || c == '-';
  };
  std::set<std::string> named;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '-') continue;
    // Passes over dashes inside a word, such as the one in "line-ends".
    if (at > 0 && std::string_view(" \t\n,[").find(text[at - 1]) ==
                      std::string_view::npos) {
      continue;
    }
    size_t name = at + 1 < text.size() && text[at + 1] == '-' ? at + 2 : at + 1;
    // A lone dash, or one before a digit or a capital, starts no option here.
    if (name >= text.size() || !isLower(text[name])) continue;
    size_t end = name;
    while (end < text.size() && inName(text[end])) ++end;
    // The name stops before "=", so "--margin=20" would give "--margin".
    named.insert(text.substr(at, end - at));
    at = end;
  }
  return named;
}

TEST_F(BashCompletionTest, OffersEveryOptionThatTheHelpNames) {
  std::set<std::string> offered;
  for (std::string option : complete("linefitter -")) {
    // Options that take a value are offered with "=", which the names from the help lack.
    if (option.ends_with('=')) option.pop_back();
    offered.insert(option);
  }
  const std::string help = outputOf(std::string(LINEFITTER_BINARY) + " --help");
  std::set<std::string> named = optionsNamedIn(help);
  // Without this, a help text in which no option was found would pass the loop below with nothing
  // compared.
  ASSERT_TRUE(named.contains("--help")) << help;
  // Checks one direction only: an option offered but not named in the help does not fail.
  for (const std::string& option : named) {
    EXPECT_TRUE(offered.contains(option)) << option;
  }
}

}  // namespace
}  // namespace lf::e2e
