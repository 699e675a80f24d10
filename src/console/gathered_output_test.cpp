/*
 * Tests GatheredOutput over an inner output that can refuse writes. The tests follow held bytes
 * through a hand-over that works or fails, and check what reaches the inner output and how often
 * it is closed.
 */
#include "console/gathered_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/run_failure.h"

namespace lf {
namespace {

using ::testing::ElementsAre;

// Refuses its first `failures` writes with "no space", then records.
class RefusingOutput : public ByteOutput {
 public:
  RefusingOutput(std::vector<std::string>* writes, int failures)
      : writes_(writes), failures_(failures) {}
  void write(std::string_view bytes) override {
    // With `failures` at 1 the first write throws and leaves the count at 0, so later writes are
    // recorded.
    if (failures_-- > 0)
      throw RunFailure(FailureKind::DiskFull, "", 0, "no space left");
    writes_->emplace_back(bytes);
  }
  void close() override { ++*closes; }

  // Must be set before `close` is called, which counts through it without a check.
  int* closes = nullptr;

 private:
  std::vector<std::string>* writes_;
  int failures_;
};

// A joined line is taken whole when it fits exactly and refused, leaving
// what is held as it was, when one byte more would be needed.
TEST(GatheredOutputTest, AJoinedLineIsTakenWholeOrNotAtAll) {
  // "cd", a blank, "efg" and the line end take 2 + 1 + 3 + 2 = 8 bytes. Behind the 2 held they
  // fill 10 exactly and are one too many for 9.
  for (size_t capacity : {size_t{10}, size_t{9}}) {
    std::vector<std::string> writes;
    GatheredOutput output(std::make_unique<RefusingOutput>(&writes, 0),
                          capacity);
    output.write("ab");
    const bool taken = output.appendJoined("cd", "efg", "\r\n");
    output.flush();
    if (capacity == 10) {
      EXPECT_TRUE(taken);
      EXPECT_THAT(writes, ElementsAre("abcd efg\r\n"));
    } else {
      EXPECT_FALSE(taken);
      EXPECT_THAT(writes, ElementsAre("ab"));
    }
  }
}

TEST(GatheredOutputTest, AFailedHandOverIsNeverWrittenAgain) {
  std::vector<std::string> writes;
  int closes = 0;
  auto inner = std::make_unique<RefusingOutput>(&writes, 1);
  inner->closes = &closes;
  GatheredOutput output(std::move(inner), 16);
  // Six bytes fit in the 16, so nothing reaches the inner output until the flush, which is where
  // the refusal shows.
  output.write("lost\r\n");
  EXPECT_THROW(output.flush(), RunFailure);
  // The failed flush has already emptied the buffer, so this line starts at its front and goes out
  // alone.
  output.write("kept", "\r\n");
  output.close();
  EXPECT_THAT(writes, ElementsAre("kept\r\n"));
  EXPECT_EQ(closes, 1);
}

TEST(GatheredOutputTest, CloseReleasesTheHostFileWhenTheFlushFails) {
  std::vector<std::string> writes;
  int closes = 0;
  auto inner = std::make_unique<RefusingOutput>(&writes, 1);
  inner->closes = &closes;
  GatheredOutput output(std::move(inner), 16);
  output.write("held");
  try {
    // The flush inside `close` fails; the inner output must still be closed before that same
    // failure is passed on.
    output.close();
    FAIL() << "the failed flush was not raised";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.kind, FailureKind::DiskFull);
  }
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(writes.empty());
}

}  // namespace
}  // namespace lf
