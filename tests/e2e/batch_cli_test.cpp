// The built program as scripts run it: standard input a pipe, a regular
// file or a device, standard output and error read back after it exits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace lf::e2e {
namespace {

enum class Stdin { Pipe, File, NullDevice };

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class BatchCliTest : public testing::Test {
 protected:
  // Runs the program with `input` on standard input of the kind `stdinKind`
  // and waits for its end.
  Outcome run(const std::vector<std::string>& args, Stdin stdinKind,
              const std::string& input = "") {
    const std::string inPath = (dir.path() / "stdin").string();
    const std::string outPath = (dir.path() / "stdout").string();
    const std::string errPath = (dir.path() / "stderr").string();
    dir.write("stdin", input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (stdinKind == Stdin::Pipe) {
      // The whole input is in the pipe before the program starts, so no
      // write can meet a program that has already gone.
      EXPECT_EQ(::pipe(pipeFds), 0);
      EXPECT_LT(input.size(), 4096u) << "must fit in the pipe";
      EXPECT_EQ(::write(pipeFds[1], input.data(), input.size()),
                static_cast<ssize_t>(input.size()));
      ::close(pipeFds[1]);
      posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
      posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
      posix_spawn_file_actions_addopen(
          &actions, 0, stdinKind == Stdin::File ? inPath.c_str() : "/dev/null",
          O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned =
        test::spawnProgram(&pid, LINEFITTER_BINARY, args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (stdinKind == Stdin::Pipe) ::close(pipeFds[0]);
    Outcome outcome;
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return outcome;
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    outcome.status = WEXITSTATUS(status);
    outcome.out = dir.read("stdout");
    outcome.err = dir.read("stderr");
    return outcome;
  }

  // Runs a job of in.txt to out.txt at margin `margin` with the loader
  // listing every library it loads on standard error, and, where
  // `notLibraries` names files, those files on the library path, holding no
  // library at all.
  Outcome runListingLibraries(const std::string& margin,
                              const std::vector<std::string>& notLibraries) {
    test::TempDir libraries;
    for (const std::string& name : notLibraries) {
      libraries.write(name, "not a library");
    }
    if (!notLibraries.empty()) {
      setenv("LD_LIBRARY_PATH", libraries.path().c_str(), 1);
    }
    setenv("LD_DEBUG", "files", 1);
    Outcome o = run({"-m", margin, (dir.path() / "in.txt").string(),
                     (dir.path() / "out.txt").string()},
                    Stdin::NullDevice);
    unsetenv("LD_DEBUG");
    unsetenv("LD_LIBRARY_PATH");
    // The loader's own lines prove that it listed them.
    EXPECT_NE(o.err.find("file=libc.so"), std::string::npos) << o.err;
    return o;
  }

  // Expects that none of `libraries` appears in the loader's list.
  static void expectNoneLoaded(const Outcome& o,
                               const std::vector<std::string>& libraries) {
    for (const std::string& library : libraries) {
      EXPECT_EQ(o.err.find("file=" + library), std::string::npos)
          << library << " loaded:\n"
          << o.err;
    }
  }

  test::TempDir dir;
};

const std::string kText =
    "Line one of text\r\ncontinues here.\r\n\r\nSecond paragraph.\r\n";
const std::string kAt20 =
    "Line one of text\r\ncontinues here.\r\n   Second paragraph.\r\n";
const std::string kAt60 =
    "Line one of text continues here.\r\n   Second paragraph.\r\n";

struct StdinCase {
  const char* name;
  std::vector<std::string> args;
  Stdin stdinKind;
  std::string expected;
  std::string input = kText;
};

class BatchStdinTest : public BatchCliTest,
                       public testing::WithParamInterface<StdinCase> {};

// A piped or redirected standard input is the batch command's INPUT, with or
// without options.
TEST_P(BatchStdinTest, ReformatsStandardInput) {
  const StdinCase& c = GetParam();
  Outcome o = run(c.args, c.stdinKind, c.input);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchStdinTest,
    testing::Values(
        StdinCase{"Pipe", {"-m", "20"}, Stdin::Pipe, kAt20},
        StdinCase{"Redirected", {"-m", "20"}, Stdin::File, kAt20},
        StdinCase{"PipeNoArguments", {}, Stdin::Pipe, kAt60},
        StdinCase{"RedirectedNoArguments", {}, Stdin::File, kAt60},
        StdinCase{"RedirectedDash", {"-w20", "-"}, Stdin::File, kAt20},
        StdinCase{"OptionOfBoth", {"--line-ends=crlf"}, Stdin::Pipe, kAt60},
        StdinCase{"PipeUnixText",
                  {"-m", "20"},
                  Stdin::Pipe,
                  "Line one of text\ncontinues here.\n"
                  "\nSecond paragraph.\n",
                  "Line one of text\ncontinues here.\n\n"
                  "Second paragraph.\n"}),
    [](const testing::TestParamInfo<StdinCase>& info) {
      return info.param.name;
    });

TEST_F(BatchCliTest, BatchOptionWithADeviceOnStandardInput) {
  Outcome o = run({"-P"}, Stdin::NullDevice);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
}

// Help and version answer whatever else is given, on any standard input.
TEST_F(BatchCliTest, HelpAndVersion) {
  Outcome help = run({"--help"}, Stdin::NullDevice);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(
      help.out.starts_with("usage: linefitter [OPTION]... [INPUT [OUTPUT]]\n"))
      << help.out;
  EXPECT_EQ(help.err, "");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-P", "-h"},
                                             {"--sound=off", "--help"}}) {
    EXPECT_EQ(run(args, Stdin::Pipe).out, help.out) << args[0];
  }
  Outcome version = run({"in.txt", "--version"}, Stdin::Pipe);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "linefitter 3.0\n");
}

// A batch run of ASCII text loads none of the window's or the sound's
// libraries, nor ICU: mapping them would cost every run many times the job
// of a small file. The loader lists every library it loads on request.
TEST_F(BatchCliTest, AnAsciiJobLoadsNoLibraryOfTheWindowTheSoundOrUnicode) {
  dir.write("in.txt", kText);
  Outcome o = runListingLibraries("20", {});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(dir.read("out.txt"), kAt20);
  expectNoneLoaded(o, {"libSDL2", "libX11", "libasound", "libpulse", "libicu"});
}

// The text rules of UTF-8 text are the program's own: a job that breaks
// lines next to wide characters loads no ICU, and runs where the library
// on the library path is no library at all.
TEST_F(BatchCliTest, AUnicodeJobLoadsNoIcu) {
  dir.write("in.txt",
            "caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87\xe3\x80\x82"
            "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88\n");
  Outcome o = runListingLibraries("9", {"libicuuc.so.72"});
  EXPECT_EQ(o.status, 0) << o.err;
  // "café 中文" fits in 9 columns, but the full stop may not start a
  // line: it stays with the ideograph before it.
  EXPECT_EQ(dir.read("out.txt"),
            "caf\xc3\xa9 \xe4\xb8\xad\n\xe6\x96\x87\xe3\x80\x82"
            "\xe3\x83\x86\xe3\x82\xb9\n\xe3\x83\x88\n");
  expectNoneLoaded(o, {"libicu"});
}

// The batch command never draws on a terminal, so it maps no curses
// library: a job runs where the libraries on the library path are no
// libraries at all, and the loader lists neither.
TEST_F(BatchCliTest, AJobMapsNoCursesLibrary) {
  dir.write("in.txt", kText);
  Outcome o = runListingLibraries("20", {"libncursesw.so.6", "libtinfo.so.6"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(dir.read("out.txt"), kAt20);
  expectNoneLoaded(o, {"libncursesw", "libtinfo"});
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  Stdin stdinKind;
  std::string message;
};

class BatchUsageTest : public BatchCliTest,
                       public testing::WithParamInterface<UsageCase> {};

// A usage error says why in one line and where help is, and nothing runs.
TEST_P(BatchUsageTest, ExitsWith64) {
  const UsageCase& c = GetParam();
  Outcome o = run(c.args, c.stdinKind, kText);
  EXPECT_EQ(o.status, 64);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "linefitter: " + c.message + "\nTry 'linefitter --help'.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchUsageTest,
    testing::Values(
        UsageCase{
            "BadMargin",
            {"-m", "1", "-"},
            Stdin::Pipe,
            "-m/--margin takes a whole number from 2 to 10000, not \"1\""},
        UsageCase{
            "UnknownOption", {"-x"}, Stdin::NullDevice, "unknown option -x"},
        UsageCase{"InteractiveOptionOnAPipe",
                  {"--sound=off"},
                  Stdin::Pipe,
                  "--sound is an option of the interactive program, not of "
                  "the batch command"},
        UsageCase{"TooManyNames",
                  {"-", "out.txt", "more"},
                  Stdin::Pipe,
                  "too many arguments: more"}),
    [](const testing::TestParamInfo<UsageCase>& info) {
      return info.param.name;
    });

}  // namespace
}  // namespace lf::e2e
