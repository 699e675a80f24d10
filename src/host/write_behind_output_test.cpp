#include "host/write_behind_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "console/gathered_output.h"
#include "console/run_failure.h"

namespace lf {
namespace {

using ::testing::ElementsAre;

// Records each write and each closing; fails the writes numbered in
// `failing` (from 1) with "no space", and holds every write until `open`
// while `held` is set.
class GatedOutput : public ByteOutput {
 public:
  void write(std::string_view bytes) override {
    std::unique_lock lock(mutex);
    opened.wait(lock, [this] { return !held; });
    ++count;
    if (count == failing) {
      throw RunFailure(FailureKind::DiskFull, "", 0, "no space left");
    }
    writes.emplace_back(bytes);
  }
  void close() override {
    std::lock_guard lock(mutex);
    ++closes;
  }
  void open() {
    {
      std::lock_guard lock(mutex);
      held = false;
    }
    opened.notify_all();
  }

  std::mutex mutex;
  std::condition_variable opened;
  bool held = false;
  int failing = 0;
  int count = 0;
  int closes = 0;
  std::vector<std::string> writes;
};

// Records the events of every wait; gives the first `refusals` up, and
// waits for the others by polling.
struct GaveUp {};
class RecordingWait : public HostWait {
 public:
  void waitReady(int fd, short events) override {
    waited.push_back(events);
    if (refusals-- > 0) throw GaveUp{};
    if (onWait) onWait();
    pollfd ready{fd, events, 0};
    ::poll(&ready, 1, -1);
  }
  void pause(std::chrono::milliseconds) override {}
  void interrupted(short) override {}

  int refusals = 0;
  std::function<void()> onWait;
  std::vector<short> waited;
};

class WriteBehindOutputTest : public testing::Test {
 protected:
  // A write-behind output over a new `host`, set up by `setUp` first.
  std::unique_ptr<WriteBehindOutput> makeOutput(
      const std::function<void(GatedOutput&)>& setUp = {}) {
    auto inner = std::make_unique<GatedOutput>();
    host = inner.get();
    if (setUp) setUp(*host);
    return std::make_unique<WriteBehindOutput>(std::move(inner), &wait);
  }
  // Hands `text` to `output` in a buffer of 16 bytes.
  static void hand(WriteBehindOutput& output, const std::string& text) {
    std::unique_ptr<char[]> buffer(new char[16]);
    text.copy(buffer.get(), text.size());
    output.writeBuffer(&buffer, text.size(), 16);
  }

  GatedOutput* host = nullptr;
  RecordingWait wait;
};

TEST_F(WriteBehindOutputTest, BuffersAndWritesReachTheHostInTheirOrder) {
  std::unique_ptr<WriteBehindOutput> output = makeOutput();
  std::unique_ptr<char[]> buffer(new char[16]);
  const char* given = buffer.get();
  std::string("first").copy(buffer.get(), 5);
  output->writeBuffer(&buffer, 5, 16);
  // The buffer given is the writer's until the next call: other storage
  // comes back.
  EXPECT_NE(buffer.get(), given);
  std::string("second").copy(buffer.get(), 6);
  output->writeBuffer(&buffer, 6, 16);
  EXPECT_EQ(buffer.get(), given);
  output->write("third");
  output->close();
  EXPECT_THAT(host->writes, ElementsAre("first", "second", "third"));
  EXPECT_EQ(host->closes, 1);
}

// Gathered lines are filled into other storage while a block is written:
// the writer holds the first block until the gatherer, its second block
// full, waits for it.
TEST_F(WriteBehindOutputTest, GatheredBlocksAreNotOverwrittenWhileWritten) {
  GatheredOutput output(makeOutput([](GatedOutput& h) { h.held = true; }), 8);
  wait.onWait = [this] { host->open(); };
  std::string expected;
  for (int i = 0; i < 6; ++i) {
    const std::string line = "line" + std::to_string(i);
    output.write(line, "\n");
    expected += line + "\n";
  }
  output.close();
  std::string written;
  for (const std::string& w : host->writes) written += w;
  EXPECT_EQ(written, expected);
  EXPECT_FALSE(wait.waited.empty());
}

// A failed write behind the caller is raised by the next call, once, and
// nothing given with that call is written; the output still closes.
TEST_F(WriteBehindOutputTest, AFailureBehindIsRaisedByTheNextCall) {
  for (int next = 0; next < 3; ++next) {
    std::unique_ptr<WriteBehindOutput> output =
        makeOutput([](GatedOutput& h) { h.failing = 1; });
    hand(*output, "lost");
    try {
      if (next == 0) output->write("dropped");
      if (next == 1) output->flush();
      if (next == 2) output->close();
      FAIL() << "the failed write was not raised by call " << next;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.kind, FailureKind::DiskFull);
    }
    output->write("kept");
    output->close();
    EXPECT_THAT(host->writes, ElementsAre("kept"));
    EXPECT_EQ(host->closes, 1);
  }
}

// Waiting for the writer is a write's wait, and what gives that up (an
// exit signal) gives it up: the call ends at once while the write goes on,
// and the write is done before the output is gone.
TEST_F(WriteBehindOutputTest, WaitingForTheWriterIsAWriteWaitThatCanGiveUp) {
  std::unique_ptr<WriteBehindOutput> output =
      makeOutput([](GatedOutput& h) { h.held = true; });
  wait.refusals = 1;
  hand(*output, "slow");
  EXPECT_THROW(output->flush(), GaveUp);
  EXPECT_THAT(wait.waited, ElementsAre(POLLOUT));
  host->open();
  output->flush();
  output->close();
  EXPECT_THAT(host->writes, ElementsAre("slow"));
}

}  // namespace
}  // namespace lf
