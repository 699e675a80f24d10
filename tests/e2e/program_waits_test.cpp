// The interactive program waiting on files that give nothing or take
// nothing: a key or an exit signal still ends the wait, and a write that the
// host refuses is a file failure like any other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "program_session.h"

namespace lf::e2e {
namespace {

const std::string kBlankRow(39, ' ');

class ProgramWaitsTest : public testing::Test {
 protected:
  void SetUp() override {
    session.start();
    ASSERT_TRUE(session.passNotice()) << term.screenText();
  }

  std::filesystem::path makeFifo(const std::string& name) {
    std::filesystem::path path = session.folder() / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  // Whether the program holds `path` open.
  bool programHolds(const std::filesystem::path& path) {
    // With the error_code overloads, a process whose folder cannot be opened gives an empty
    // listing and so false. A descriptor closed between listing and reading its link gives an
    // empty path, which matches nothing.
    std::error_code error;
    std::filesystem::path fds = "/proc/" + std::to_string(term.pid()) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
      if (std::filesystem::read_symlink(entry.path(), error) == path) {
        return true;
      }
    }
    return false;
  }

  bool showsFileError() {
    // Polls instead of looking once, so a message drawn shortly after the question still counts.
    return term.waitFor([&] {
      return session.statusRow(19) ==
             ProgramSession::rowWith(8, "* Drive/File Name Error *");
    });
  }

  void endProgram() {
    term.type("n");
    ASSERT_TRUE(term.waitForExit()) << term.screenText();
    EXPECT_EQ(term.exitCode(), 0);
    EXPECT_TRUE(term.restored());
  }

  ProgramSession session;
  PtyTerminal& term = session.term;
};

struct WaitCase {
  const char* name;
  const char* input;
  const char* output;
  const char* fifo;  // the pipe with nobody on its other end
  int signal;        // 0: the key "x"
};

class ProgramWaitEndsTest : public ProgramWaitsTest,
                            public testing::WithParamInterface<WaitCase> {};

// A wait on an input pipe without a writer (in its first read) or on an
// output pipe without a reader (in its opening): a key ends the job as a
// key between two lines does, an exit signal ends the program.
TEST_P(ProgramWaitEndsTest, AKeyEndsTheJobASignalTheProgram) {
  const WaitCase& c = GetParam();
  session.writeFile("in.txt", "Some text.\r\n");
  std::filesystem::path fifo = makeFifo(c.fifo);
  session.answer({c.input, c.output, "60", "N"});
  // The input is open while the job waits for either pipe.
  std::filesystem::path input = session.folder() / c.input;
  ASSERT_TRUE(term.waitFor([&] { return programHolds(input); }))
      << term.screenText();
  if (c.signal != 0) {
    term.sendSignal(c.signal);
    ASSERT_TRUE(term.waitForExit()) << term.screenText();
    EXPECT_EQ(term.exitCode(), 128 + c.signal);
    EXPECT_TRUE(term.restored());
    return;
  }
  term.type("x");
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  EXPECT_EQ(session.statusRow(19), kBlankRow);
  EXPECT_EQ(session.statusRow(20), kBlankRow);
  EXPECT_FALSE(programHolds(input));
  EXPECT_FALSE(programHolds(fifo));
  endProgram();
  EXPECT_EQ(session.recordedAlerts(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramWaitEndsTest,
    testing::Values(
        WaitCase{"InputPipeAndKey", "in.fifo", "out.txt", "in.fifo", 0},
        WaitCase{"InputPipeAndSigterm", "in.fifo", "out.txt", "in.fifo",
                 SIGTERM},
        WaitCase{"OutputPipeAndKey", "in.txt", "out.fifo", "out.fifo", 0},
        WaitCase{"OutputPipeAndSighup", "in.txt", "out.fifo", "out.fifo",
                 SIGHUP}),
    [](const testing::TestParamInfo<WaitCase>& info) {
      return info.param.name;
    });

TEST_F(ProgramWaitsTest, AnOutputPipeWhoseReaderQuitsIsAFileFailure) {
  session.writeFile("in.txt", test::marginLines(20000, 60));
  std::filesystem::path fifo = makeFifo("out.fifo");
  // O_NONBLOCK lets this open return at once although nobody writes yet. With a reader in place
  // before the job starts, the program can open its end for writing.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int pipeSize = ::fcntl(reader, F_GETPIPE_SZ);
  session.answer({"in.txt", "out.fifo", "60", "N"});
  // The pipe fills, and the job waits on it.
  int queued = 0;
  // With a pipe of 65,536 bytes and a PIPE_BUF of 4096, more than 61,440 bytes must be queued. The
  // input is far larger than that, so the job still has lines to write when the reader closes, and
  // its next write to the pipe fails.
  ASSERT_TRUE(term.waitFor([&] {
    return ::ioctl(reader, FIONREAD, &queued) == 0 &&
           queued > pipeSize - PIPE_BUF;
  })) << term.screenText();
  ::close(reader);
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  EXPECT_TRUE(showsFileError()) << term.screenText();
  endProgram();
  EXPECT_EQ(session.recordedAlerts(), 2);
}

TEST(ProgramFileSizeLimitTest, ReachingTheLimitIsAFileFailure) {
  ProgramSession session;
  PtyTerminal& term = session.term;
  const std::string input = test::marginLines(40000, 60);  // about 2.5 MB
  session.writeFile("in.txt", input);
  // The program inherits the limit; this process gets its own back at once.
  const rlim_t limit = 1 << 20;
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit lowered{limit, saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
  session.start();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_TRUE(session.passNotice()) << term.screenText();
  session.answer({"in.txt", "out.txt", "60", "N"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  EXPECT_EQ(session.statusRow(19),
            ProgramSession::rowWith(8, "* Drive/File Name Error *"));
  // The part of a line that the limit let through is cut off again.
  EXPECT_EQ(session.readFile("out.txt"),
            input.substr(0, input.rfind('\n', limit - 1) + 1));
  term.type("n");
  ASSERT_TRUE(term.waitForExit()) << term.screenText();
  EXPECT_EQ(term.exitCode(), 0);
  EXPECT_TRUE(term.restored());
}

}  // namespace
}  // namespace lf::e2e
