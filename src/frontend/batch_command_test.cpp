#include "frontend/batch_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace lf {
namespace {

struct BatchRun {
  int status = -1;
  std::string out;
  std::string err;
};

class BatchCommandTest : public testing::Test {
 protected:
  std::string path(const std::string& name) const {
    return (dir.path() / name).string();
  }

  // Runs the command with `stdinBytes` on a pipe as standard input and files
  // as standard output and error.
  BatchRun run(const std::vector<std::string>& args,
               const std::string& stdinBytes = "") {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    EXPECT_LT(stdinBytes.size(), 4096u) << "must fit in the pipe";
    EXPECT_EQ(::write(pipeFds[1], stdinBytes.data(), stdinBytes.size()),
              static_cast<ssize_t>(stdinBytes.size()));
    ::close(pipeFds[1]);
    int out =
        ::open(path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err =
        ::open(path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    BatchRun result;
    result.status = runBatchCommand(args, {pipeFds[0], out, err});
    ::close(pipeFds[0]);
    ::close(out);
    ::close(err);
    result.out = dir.read("stdout");
    result.err = dir.read("stderr");
    return result;
  }

  test::TempDir dir;
};

TEST_F(BatchCommandTest, FileToFile) {
  dir.write("in.txt",
            "Line one of text\r\ncontinues here.\r\n\r\nSecond "
            "paragraph.\r\n");
  BatchRun r = run({"-m", "20", path("in.txt"), path("out.txt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("out.txt"),
            "Line one of text\r\ncontinues here.\r\n   Second paragraph.\r\n");
}

struct OptionCase {
  const char* name;
  std::vector<std::string> options;
  std::string expected;
};

class BatchOptionTest : public BatchCommandTest,
                        public testing::WithParamInterface<OptionCase> {};

// The margin and mode options in each spelling, over standard input and
// output.
TEST_P(BatchOptionTest, ReformatsStandardInput) {
  std::vector<std::string> args = GetParam().options;
  args.push_back("-");
  BatchRun r =
      run(args, "one two three four five six seven\r\n\r\neight nine\r\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, GetParam().expected);
}

const std::string kMarked12 =
    "one two\r\nthree four\r\nfive six\r\n+seven\r\n   eight\r\nnine\r\n";

INSTANTIATE_TEST_SUITE_P(
    Spellings, BatchOptionTest,
    testing::Values(
        OptionCase{"Default60",
                   {},
                   "one two three four five six seven\r\n   eight nine\r\n"},
        OptionCase{"ShortOptions", {"-m", "12", "-p"}, kMarked12},
        OptionCase{
            "LongOptions", {"--pagefitter", "--margin", "12"}, kMarked12},
        OptionCase{"AttachedValues", {"-m12", "-p"}, kMarked12},
        OptionCase{"EqualsValue", {"--margin=12", "-p"}, kMarked12},
        OptionCase{"PlainMode",
                   {"-m", "12"},
                   "one two\r\nthree four\r\nfive six\r\nseven\r\n   "
                   "eight\r\nnine\r\n"}),
    [](const testing::TestParamInfo<OptionCase>& info) {
      return info.param.name;
    });

TEST_F(BatchCommandTest, StandardStreamsByNameAndDevice) {
  const std::string input = "a b\r\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"-", "-"}, {"KYBD:", "SCRN:"}, {"kybd:", "scrn:"}}) {
    BatchRun r = run(args, input);
    EXPECT_EQ(r.status, 0) << args[0] << " " << r.err;
    EXPECT_EQ(r.out, "a b\r\n") << args[0];
  }
}

TEST_F(BatchCommandTest, StandardInputToFile) {
  BatchRun r = run({"-", path("out.txt")}, "x\r\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("out.txt"), "x\r\n");
}

TEST_F(BatchCommandTest, MissingInput) {
  BatchRun r = run({path("missing.txt"), path("out.txt")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "linefitter: * Drive/File Name Error *: " + path("missing.txt") +
                ": No such file or directory (kind 53)\n");
}

// Standard output on the input file (as "1<>in.txt" gives it) is refused
// like a named output, whichever way the input was opened.
TEST_F(BatchCommandTest, StandardOutputThatIsTheInputIsRefused) {
  const std::string text = "some words that must stay as they are\r\n";
  for (bool inputByName : {true, false}) {
    dir.write("in.txt", text);
    int input = ::open(path("in.txt").c_str(), O_RDONLY | O_CLOEXEC);
    int output = ::open(path("in.txt").c_str(), O_RDWR | O_CLOEXEC);
    int err = ::open(path("stderr").c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int status =
        runBatchCommand({"-m", "10", inputByName ? path("in.txt") : "-", "-"},
                        {input, output, err});
    ::close(input);
    ::close(output);
    ::close(err);
    EXPECT_EQ(status, 2) << inputByName;
    EXPECT_EQ(dir.read("in.txt"), text) << inputByName;
    EXPECT_EQ(dir.read("stderr"),
              "linefitter: * Drive/File Name Error *: standard output: the "
              "file is open for reading (kind 75)\n")
        << inputByName;
  }
}

// A reader that has gone and a file size limit fail the write, reported
// like any other file failure; neither signal ends the command.
TEST_F(BatchCommandTest, BrokenPipeAndFileSizeLimitAreFileErrors) {
  struct sigaction ignore {
  }, savedPipe{}, savedSize{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &savedPipe);
  sigaction(SIGXFSZ, &ignore, &savedSize);
  dir.write("in.txt", std::string(8000, 'w') + "\r\n");

  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);
  int err = ::open(path("stderr").c_str(),
                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_EQ(
      runBatchCommand({"-m", "255", path("in.txt"), "-"}, {0, ends[1], err}),
      2);
  ::close(ends[1]);
  ::close(err);
  EXPECT_EQ(dir.read("stderr"),
            "linefitter: * Drive/File Name Error *: standard output: Broken "
            "pipe (kind 57)\n");

  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lowered{1000, saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &lowered);
  BatchRun r = run({"-m", "255", path("in.txt"), path("out.txt")});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "linefitter: * Drive/File Name Error *: " + path("out.txt") +
                       ": File too large (kind 61)\n");
  EXPECT_EQ(dir.read("out.txt").size(), 1000u);

  sigaction(SIGPIPE, &savedPipe, nullptr);
  sigaction(SIGXFSZ, &savedSize, nullptr);
}

struct FileFailureCase {
  const char* name;
  std::string output;  // relative to the test's folder, or absolute
  int kind;
};

class BatchFileFailureTest
    : public BatchCommandTest,
      public testing::WithParamInterface<FileFailureCase> {};

// Output failures report the output's name and kind, and every line
// finished before them is kept.
TEST_P(BatchFileFailureTest, ReportsTheOutput) {
  const FileFailureCase& c = GetParam();
  std::filesystem::create_directory(dir.path() / "folder");
  dir.write("in.txt", "text\r\n");
  std::string output = c.output.starts_with("/") ? c.output : path(c.output);
  BatchRun r = run({path("in.txt"), output});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with(
      "linefitter: * Drive/File Name Error *: " + output + ": "))
      << r.err;
  EXPECT_TRUE(r.err.ends_with("(kind " + std::to_string(c.kind) + ")\n"))
      << r.err;
  EXPECT_EQ(dir.read("in.txt"), "text\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchFileFailureTest,
    testing::Values(FileFailureCase{"MissingFolder", "nofolder/out.txt", 76},
                    FileFailureCase{"Folder", "folder", 75},
                    FileFailureCase{"SameAsInput", "IN.TXT", 75},
                    FileFailureCase{"FullDevice", "/dev/full", 61}),
    [](const testing::TestParamInfo<FileFailureCase>& info) {
      return info.param.name;
    });

TEST_F(BatchCommandTest, WordTooLongKeepsTheLinesBefore) {
  dir.write("in.txt", "ab cd\r\n.dot\r\n\r\nefghijklmno pq\r\n");
  BatchRun r = run({"-m", "10", path("in.txt"), path("out.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "linefitter: * Word Greater Than Margin *: " + path("in.txt") +
                ": line 4: a word of 11 characters is longer than the "
                "margin 10\n");
  // The indented paragraph's long first word left a line of two blanks.
  EXPECT_EQ(dir.read("out.txt"), "ab cd\r\n  \r\n");
}

TEST_F(BatchCommandTest, WordTooLongOnStandardStreams) {
  BatchRun r = run({"-m", "5", "-"}, "ab\r\ncd efghij\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "ab cd\r\n");
  EXPECT_EQ(r.err,
            "linefitter: * Word Greater Than Margin *: standard input: line "
            "2: a word of 6 characters is longer than the margin 5\n");
}

TEST_F(BatchCommandTest, WordTooLongWithAFullOutputIsAFileError) {
  // The gathered lines cannot be handed over: both are reported, and the
  // status says the output is incomplete.
  dir.write("in.txt", "ab\r\ncd efghijklmnop\r\n");
  BatchRun r = run({"-m", "5", path("in.txt"), "/dev/full"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("* Word Greater Than Margin *"), std::string::npos);
  EXPECT_TRUE(r.err.ends_with("(kind 61)\n")) << r.err;
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

class BatchUsageTest : public BatchCommandTest,
                       public testing::WithParamInterface<UsageCase> {};

TEST_P(BatchUsageTest, RejectsWithUsage) {
  const UsageCase& c = GetParam();
  dir.write("in.txt", "text\r\n");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) {
    args.push_back(arg == "IN"    ? path("in.txt")
                   : arg == "OUT" ? path("out.txt")
                                  : arg);
  }
  BatchRun r = run(args);
  EXPECT_EQ(r.status, 64);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("linefitter: " + c.message + "\nusage: "))
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.txt"));
}

const char* kBadMargin = "the margin must be a whole number from 2 to 255";

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchUsageTest,
    testing::Values(
        UsageCase{"Margin1",
                  {"-m", "1", "IN", "OUT"},
                  std::string(kBadMargin) + ", not \"1\""},
        UsageCase{"Margin256",
                  {"-m", "256", "IN", "OUT"},
                  std::string(kBadMargin) + ", not \"256\""},
        UsageCase{"MarginNotANumber",
                  {"--margin=x", "IN", "OUT"},
                  std::string(kBadMargin) + ", not \"x\""},
        UsageCase{"MarginSigned",
                  {"-m", "+20", "IN", "OUT"},
                  std::string(kBadMargin) + ", not \"+20\""},
        UsageCase{"MarginEmpty",
                  {"-m", "", "IN", "OUT"},
                  std::string(kBadMargin) + ", not \"\""},
        UsageCase{"MarginMissing", {"IN", "OUT", "-m"}, "-m needs a WIDTH"},
        UsageCase{"UnknownOption", {"-x", "IN", "OUT"}, "unknown option -x"},
        UsageCase{"TooManyArguments",
                  {"IN", "OUT", "more"},
                  "too many arguments: more"},
        UsageCase{"NoInput", {"-p"}, "no INPUT given"}),
    [](const testing::TestParamInfo<UsageCase>& info) {
      return info.param.name;
    });

TEST_F(BatchCommandTest, HelpAndVersion) {
  BatchRun help = run({"-p", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(
      help.out.starts_with("usage: linefitter [-m WIDTH] [-p] INPUT "
                           "[OUTPUT]\n"));
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(run({"-h"}).out, help.out);
  BatchRun version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "linefitter 3.0\n");
}

// Relative names start from the current folder, a drive letter stands for
// it, and "--" lets a name begin with "-".
TEST_F(BatchCommandTest, RelativeNamesAndDoubleDash) {
  dir.write("-p", "a b\r\n");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  BatchRun r = run({"-m", "2", "--", "C:-P", "-x"});
  std::filesystem::current_path(before);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("-x"), "a\r\nb\r\n");
}

// The built program, as a script would run it: the exit status and the
// standard streams of a real process.
TEST_F(BatchCommandTest, BuiltProgramAsASubprocess) {
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() /
      "linefitter";
  if (!std::filesystem::exists(program)) {
    GTEST_SKIP() << program << " is not built";
  }
  dir.write("in.txt", "ab cd efghijk\r\n");
  struct Expectation {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  for (const Expectation& e : std::vector<Expectation>{
           {{"-m", "7", "-"}, 0, "ab cd\r\nefghijk\r\n"},
           {{"-m", "6", "-"}, 1, "ab cd\r\n"},
           {{"-m", "1", "-"}, 64, ""},
           {{"-", "SCRN:"}, 0, "ab cd efghijk\r\n"},
       }) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, path("in.txt").c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, path("stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> strings = e.args;
    strings.insert(strings.begin(), program.string());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                          environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), e.status) << e.args[1];
    EXPECT_EQ(dir.read("stdout"), e.out) << e.args[1];
  }
}

}  // namespace
}  // namespace lf
