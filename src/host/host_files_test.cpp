#include "host/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "console/run_failure.h"
#include "host/plain_wait.h"
#include "support/fake_host_calls.h"
#include "support/test_support.h"

namespace lf {
namespace {

TEST(HostFilesTest, BorrowedRegularFileCountsFromItsOffset) {
  test::TempDir dir;
  std::filesystem::path path = dir.write("in.txt", "0123456789");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
  auto input = borrowDescriptorInput(fd);
  // 10 bytes in the file less the offset 3 leave 7.
  EXPECT_EQ(input->sizeAtOpening(), 7u);
  EXPECT_TRUE(input->identity().has_value());
  input->close();
  // F_GETFD fails on a closed descriptor, so this shows that closing the stream left the borrowed
  // `fd` open.
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  ::close(fd);

  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  auto piped = borrowDescriptorInput(pipeEnds[0]);
  EXPECT_FALSE(piped->sizeAtOpening().has_value());
  EXPECT_FALSE(piped->identity().has_value());
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

TEST(HostFilesTest, WritingAnExistingFileEmptiesIt) {
  test::TempDir dir;
  std::filesystem::path path = dir.write("out.txt", "old old old");
  auto output = openHostOutput(path, {});
  output->write("new");
  output->close();
  EXPECT_EQ(dir.read("out.txt"), "new");
}

// A line and its end are joined for one write, without a call for the
// sizes lines mostly have: every size around the joins' block sizes, and
// a line that the joining buffer must grow for after shorter ones.
TEST(HostFilesTest, ALineAndItsEndAreWrittenWholeAtEverySize) {
  test::TempDir dir;
  const std::filesystem::path path = dir.path() / "out.txt";
  auto output = openHostOutput(path, {});
  std::string expected;
  for (const std::string_view end : {"\r\n", "\n", ""}) {
    for (size_t size = 0; size <= 140; ++size) {
      std::string line;
      // The characters run from '!' (33) to 'z' (33 + 89 = 122) and then repeat, so that bytes
      // copied to a wrong place show.
      for (size_t i = 0; i < size; ++i) line += static_cast<char>('!' + i % 90);
      output->write(line, end);
      expected.append(line).append(end);
    }
  }
  const std::string longLine(5000, 'w');
  output->write(longLine, "\r\n");
  expected.append(longLine).append("\r\n");
  output->close();
  EXPECT_EQ(dir.read("out.txt"), expected);
}

// A wait that records what the files waited for and lets a test act in
// each wait.
class ScriptedWait : public HostWait {
 public:
  // The hook runs before the real wait, so it can make `fd` ready or throw to leave the wait.
  void waitReady(int fd, short events) override {
    readies.push_back(events);
    onReady(fd);
    PlainWait().waitReady(fd, events);
  }
  // Returns without sleeping, so the retries of an output pipe cost no real time.
  void pause(std::chrono::milliseconds) override {
    ++pauses;
    onPause();
  }
  void interrupted(short) override {}

  std::function<void(int)> onReady = [](int) {};
  std::function<void()> onPause = [] {};
  std::vector<short> readies;
  int pauses = 0;
};

// Thrown by a hook to break out of a wait that would not end by itself; a type of its own cannot
// be taken for a RunFailure.
struct GaveUp {};

class PipeFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The default action of SIGPIPE would end the process; when it is ignored, a write without a
    // reader fails with EPIPE.
    ignorePipe.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignorePipe, &savedPipe);
  }
  void TearDown() override {
    sigaction(SIGPIPE, &savedPipe, nullptr);
    if (peer >= 0) ::close(peer);
  }

  test::TempDir dir;
  std::filesystem::path fifo = dir.path() / "fifo";
  ScriptedWait wait;
  // Names no system calls, so the streams use the host's own and only the wait is replaced.
  HostAccess host{nullptr, &wait};
  int peer = -1;
  struct sigaction ignorePipe {
  }, savedPipe{};
};

TEST_F(PipeFilesTest, AnInputPipeWithoutAWriterIsWaitedOnNotBlockedOn) {
  auto input = openHostInput(fifo, host);
  EXPECT_FALSE(input->sizeAtOpening().has_value());
  wait.onReady = [](int) { throw GaveUp{}; };
  char buffer[16];
  EXPECT_THROW(input->read(buffer, sizeof buffer), GaveUp);
  EXPECT_EQ(wait.readies, std::vector<short>{POLLIN});

  // A writer that comes gives the bytes, and its leaving the end.
  wait.onReady = [&](int) {
    if (peer >= 0) return;
    peer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::write(peer, "AB", 2), 2);
  };
  ASSERT_EQ(input->read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string(buffer, 2), "AB");
  ::close(peer);
  // With the last writer gone and the pipe empty, read gives 0, the end of the input.
  EXPECT_EQ(input->read(buffer, sizeof buffer), 0u);
  input->close();
}

TEST_F(PipeFilesTest, AnOutputPipeWaitsForItsReaderAndFailsWhenItQuits) {
  wait.onPause = [&] {
    // Each open without a reader fails with ENXIO and is followed by a pause. The reader comes in
    // the third pause, so the fourth open succeeds.
    if (wait.pauses == 3) peer = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  };
  auto output = openHostOutput(fifo, {}, host);
  EXPECT_EQ(wait.pauses, 3);
  output->write("line\r\n");
  char buffer[16];
  ASSERT_EQ(::read(peer, buffer, sizeof buffer), 6);

  // A full pipe is waited on; a reader that quits is a device fault.
  wait.onReady = [&](int) {
    ::close(peer);
    // Keeps TearDown from closing the descriptor a second time.
    peer = -1;
  };
  try {
    // 1 MiB is more than a pipe holds by default, so the first write is partial and the next gives
    // EAGAIN. The wait then runs the hook, and the write after it fails with EPIPE.
    output->write(std::string(1 << 20, 'x'));
    FAIL() << "the write went into a pipe without a reader";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.kind, FailureKind::DeviceFault);
  }
  EXPECT_EQ(wait.readies, std::vector<short>{POLLOUT});
  output->close();
}

TEST(HostFilesTest, BorrowedOutputKnowsItsFile) {
  test::TempDir dir;
  std::filesystem::path path = dir.write("in.txt", "text");
  int reading = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int writing = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  auto input = borrowDescriptorInput(reading);
  auto output = borrowDescriptorOutput(writing);
  EXPECT_TRUE(output->identity().has_value());
  // The descriptors come from two separate opens; the identities match because they are the device
  // and inode of the file.
  EXPECT_EQ(output->identity(), input->identity());
  ::close(reading);
  ::close(writing);
}

// A write that fails after the disk took part of it leaves the file at
// its last line end: a line's part written before, and the part of a line
// the disk took, are cut off again.
TEST(HostFilesTest, AFailedWriteLeavesTheFileAtALineEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;  // the last one fails
    std::string kept;
  };
  const Case cases[] = {
      // The disk takes half of the block, "two\nth".
      {"line then a short block", {"one\n", "two\nthree\nfo"}, "one\ntwo\n"},
      {"part of a long line", {"one\n", "long line ", "goes on\n"}, "one\n"},
      {"nothing whole", {"abc", "def\n"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    FaultyHostCalls calls;
    calls.writeFaultAt = static_cast<int>(c.writes.size());
    calls.shortWrite = true;
    auto output = openHostOutput(dir.path() / "out.txt", {}, {&calls});
    for (size_t i = 0; i + 1 < c.writes.size(); ++i) output->write(c.writes[i]);
    EXPECT_THROW(output->write(c.writes.back()), RunFailure);
    EXPECT_EQ(dir.read("out.txt"), c.kept);
  }
}

}  // namespace
}  // namespace lf
