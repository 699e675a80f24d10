// The built program as scripts run it: standard input a pipe, a regular
// file or a device, standard output and error read back after it exits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frontend/version_text.h"
#include "support/test_support.h"

namespace lf::e2e {
namespace {

enum class Stdin { Pipe, File, NullDevice, Terminal };

// Starts the program on `args` with `actions`; posix_spawn's result.
int spawnWith(const posix_spawn_file_actions_t* actions,
              const std::vector<std::string>& args, pid_t* pid) {
  std::vector<std::string> strings = args;
  strings.insert(strings.begin(), LINEFITTER_BINARY);
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  return posix_spawn(pid, LINEFITTER_BINARY, actions, nullptr, argv.data(),
                     environ);
}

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
    } else if (stdinKind == Stdin::Terminal) {
      EXPECT_EQ(::openpty(&pipeFds[1], &pipeFds[0], nullptr, nullptr, nullptr),
                0);
      posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
      posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
      posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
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
    const int spawned = spawnWith(&actions, args, &pid);
    posix_spawn_file_actions_destroy(&actions);
    if (stdinKind == Stdin::Pipe || stdinKind == Stdin::Terminal) {
      ::close(pipeFds[0]);
    }
    Outcome outcome;
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return outcome;
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (stdinKind == Stdin::Terminal) ::close(pipeFds[1]);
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
    Outcome o = run({"-m", margin, (dir.path() / "in.txt").string(), "-o",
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

// As fmt does, the command reads whatever standard input is when it is not
// a terminal: here the empty input of /dev/null.
TEST_F(BatchCliTest, NothingButADeviceOnStandardInputIsABatchJob) {
  Outcome o = run({}, Stdin::NullDevice);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

/// Takes the names of a display out of the environment while it lives.
class NoDisplay {
 public:
  NoDisplay() {
    for (const char* name : kNames) {
      const char* value = getenv(name);
      saved_.push_back(value == nullptr ? std::nullopt
                                        : std::optional<std::string>(value));
      unsetenv(name);
    }
  }
  ~NoDisplay() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
    }
  }

 private:
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY",
                                           "SDL_VIDEODRIVER"};
  std::vector<std::optional<std::string>> saved_;
};

// Typed at a terminal with the output to a pipe (`linefitter | tee log`):
// the form cannot go to the pipe, and without a display the window cannot
// open; one line says so, before SDL is even loaded.
TEST_F(BatchCliTest, WithNoTerminalOutputAndNoDisplayOneLineSaysWhatIsNeeded) {
  NoDisplay noDisplay;
  Outcome o = run({}, Stdin::Terminal);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "linefitter: a terminal on standard input and output, or a "
            "display for --window, is needed\n");
}

TEST_F(BatchCliTest, BatchOptionWithADeviceOnStandardInput) {
  Outcome o = run({"-P"}, Stdin::NullDevice);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
}

// Help and version answer whatever else is given, on any standard input.
TEST_F(BatchCliTest, HelpAndVersion) {
  Outcome help = run({"--help"}, Stdin::NullDevice);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: linefitter [OPTION]... [FILE]...\n"))
      << help.out;
  EXPECT_EQ(help.err, "");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-P", "-h"},
                                             {"--sound=off", "--help"}}) {
    EXPECT_EQ(run(args, Stdin::Pipe).out, help.out) << args[0];
  }
  Outcome version = run({"in.txt", "--version"}, Stdin::Pipe);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, versionText());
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
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  dir.write("notes.txt", "precious\n");
  Outcome o = run(c.args, c.stdinKind, kText);
  EXPECT_EQ(o.status, 64);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "linefitter: " + c.message + "\nTry 'linefitter --help'.\n");
  EXPECT_EQ(dir.read("notes.txt"), "precious\n");
  std::filesystem::current_path(before);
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
        UsageCase{"RecordTonesOverAFileThatIsNoWav",
                  {"--terminal", "--record-tones=notes.txt"},
                  Stdin::NullDevice,
                  "--record-tones: notes.txt is not a WAV file; it stays as "
                  "it is"},
        UsageCase{"InPlaceAndOutput",
                  {"-i", "-o", "out.txt", "a.txt"},
                  Stdin::Pipe,
                  "-i/--in-place and -o/--output do not go together"},
        UsageCase{"InPlaceWithoutAFile",
                  {"-i"},
                  Stdin::Pipe,
                  "-i/--in-place needs a FILE"},
        UsageCase{"InPlaceOnStandardInput",
                  {"-i", "a.txt", "-"},
                  Stdin::Pipe,
                  "-i/--in-place cannot replace standard input"}),
    [](const testing::TestParamInfo<UsageCase>& info) {
      return info.param.name;
    });

// Starts the program on `args` with standard input /dev/null, standard
// output `outFd` and standard error /dev/null; returns its process id.
pid_t spawnProgram(const std::vector<std::string>& args, int outFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  EXPECT_EQ(spawnWith(&actions, args, &pid), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// `count` short paragraphs: a few megabytes that take the job a while.
std::string paragraphs(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "paragraph " + std::to_string(i) + " of words\n\n";
  }
  return text;
}

// As fmt and cat do, the command ends quietly as a SIGPIPE death when the
// reader of its standard output has gone (`linefitter big.txt | head`).
TEST_F(BatchCliTest, AClosedPipeOnStandardOutputEndsItAsSigpipe) {
  dir.write("big.txt", paragraphs(100000));
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const pid_t pid = spawnProgram({(dir.path() / "big.txt").string()}, ends[1]);
  ::close(ends[1]);
  char first[16];
  EXPECT_GT(::read(ends[0], first, sizeof first), 0);
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

// SIGKILL in mid-job with -i: the old file is whole; the new file beside
// it is all that may be left.
TEST_F(BatchCliTest, SigkillInMidJobWithInPlaceLeavesTheOldFileWhole) {
  const std::string text = paragraphs(1000000);
  dir.write("big.txt", text);
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid =
      spawnProgram({"-i", (dir.path() / "big.txt").string()}, devNull);
  ::close(devNull);
  // The new file is made before the input is read, and the job on some
  // thirty megabytes takes many times as long as a look at the folder.
  bool newFile = false;
  int status = 0;
  while (!newFile) {
    for (const std::string& name : test::folderEntries(dir.path())) {
      newFile = newFile || name.starts_with(".big.txt.linefitter-");
    }
    ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "ended unkilled";
    if (!newFile) ::sched_yield();
  }
  ::kill(pid, SIGKILL);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(dir.read("big.txt"), text);
  for (const std::string& name : test::folderEntries(dir.path())) {
    EXPECT_TRUE(name == "big.txt" || name.starts_with(".big.txt.linefitter-") ||
                name == "stdin")
        << name;
  }
}

// Whether the main thread of `pid` waits in a poll, as the job does for
// more of its standard input.
bool waitsInPoll(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  file >> number;
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// A stopping signal while the job waits for more input leaves every line
// finished so far in a standard output that is a regular file, though
// they fill no block that would have been written behind the job yet.
TEST_F(BatchCliTest, SignalInMidJobLeavesEveryFinishedLineInStandardOutput) {
  const std::string text = paragraphs(2000);
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ASSERT_LT(text.size(), static_cast<size_t>(::fcntl(ends[1], F_GETPIPE_SZ)));
  ASSERT_EQ(::write(ends[1], text.data(), text.size()),
            static_cast<ssize_t>(text.size()));
  const std::string outPath = (dir.path() / "stdout").string();
  const std::string errPath = (dir.path() / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(spawnWith(&actions, {"-m", "60"}, &pid), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Every byte taken from the pipe and the job back in its wait: all the
  // text but what more input could still change is fitted.
  int status = 0;
  for (int unread = 1; unread != 0 || !waitsInPoll(pid);) {
    ASSERT_EQ(::ioctl(ends[0], FIONREAD, &unread), 0);
    ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "ended unsignalled";
    ::sched_yield();
  }
  ::kill(pid, SIGTERM);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(ends[0]);
  ::close(ends[1]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_EQ(dir.read("stderr"), "linefitter: stopped by SIGTERM\n");
  EXPECT_TRUE(dir.read("stdout") == text) << "lines are missing";
}

// Short of descriptors at any point, a job into -o fails before its target
// is touched, leaves no new file behind and says what it could not make.
TEST_F(BatchCliTest, TooFewDescriptorsLeaveTheOutputAsItWas) {
  dir.write("in.txt", paragraphs(1000));
  bool failedOnce = false;
  for (int limit = 3; limit <= 12; ++limit) {
    SCOPED_TRACE(limit);
    dir.write("out.txt", "precious\n");
    const std::string command = "ulimit -n " + std::to_string(limit) +
                                "; exec " LINEFITTER_BINARY " -o '" +
                                (dir.path() / "out.txt").string() + "' '" +
                                (dir.path() / "in.txt").string() + "' 2>'" +
                                (dir.path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string err = dir.read("err");
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(dir.read("out.txt").substr(0, 11), "paragraph 0") << err;
      continue;
    }
    failedOnce = true;
    EXPECT_EQ(WEXITSTATUS(status), 2) << err;
    EXPECT_EQ(dir.read("out.txt"), "precious\n") << err;
    EXPECT_EQ(err.find("out.txt: Too many open files"), std::string::npos)
        << err;
    for (const std::string& name : test::folderEntries(dir.path())) {
      EXPECT_FALSE(name.starts_with(".out.txt.")) << name;
    }
  }
  EXPECT_TRUE(failedOnce);
}

// Two jobs writing one output at once each replace it whole: the output
// is the one or the other, never a mix of both.
TEST_F(BatchCliTest, TwoJobsIntoOneOutputLeaveOneWholeResult) {
  dir.write("a.txt", paragraphs(200000));
  std::string other;
  for (int i = 0; i < 200000; ++i)
    other += "other words " + std::to_string(i) + "\n";
  dir.write("b.txt", other);
  const std::string out = (dir.path() / "out.txt").string();
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t first =
      spawnProgram({(dir.path() / "a.txt").string(), "-o", out}, devNull);
  const pid_t second =
      spawnProgram({(dir.path() / "b.txt").string(), "-o", out}, devNull);
  ::close(devNull);
  for (const pid_t pid : {first, second}) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::string written = dir.read("out.txt");
  const bool fromA = written.starts_with("paragraph 0 of words\n");
  const bool fromB = written.starts_with("other words 0 other words 1");
  ASSERT_TRUE(fromA || fromB) << written.substr(0, 80);
  EXPECT_EQ(written.find(fromA ? "other" : "paragraph"), std::string::npos);
  EXPECT_TRUE(written.ends_with(fromA ? "\nparagraph 199999 of words\n\n"
                                      : "other words 199999\n"));
}

}  // namespace
}  // namespace lf::e2e
