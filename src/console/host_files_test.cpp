/*
 * Tests gathered output over an inner output that refuses writes, then streams over real
 * descriptors and files in a temporary folder. The host tests check what a borrowed stream reports
 * and leaves open, and that opening for writing discards old content.
 */
#include "console/host_files.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/host_errors.h"
#include "console/run_failure.h"
#include "test_support.h"

namespace lf {
namespace {

using ::testing::ElementsAre;

// Refuses its first `failures` writes with "no space", then records.
class RefusingOutput : public ByteOutput {
 public:
  RefusingOutput(std::vector<std::string>* writes, int failures)
      : writes_(writes), failures_(failures) {}
  void write(std::string_view bytes) override {
    // Only the first `failures` calls throw; the count then stays at or below zero and each later
    // write is recorded.
    if (failures_-- > 0) raiseHostError(ENOSPC);
    writes_->emplace_back(bytes);
  }
  void close() override { ++*closes; }

  int* closes = nullptr;

 private:
  std::vector<std::string>* writes_;
  int failures_;
};

TEST(GatheredOutputTest, AFailedHandOverIsNeverWrittenAgain) {
  std::vector<std::string> writes;
  int closes = 0;
  auto inner = std::make_unique<RefusingOutput>(&writes, 1);
  inner->closes = &closes;
  GatheredOutput output(std::move(inner), 16);
  output.write("lost\r\n");
  EXPECT_THROW(output.flush(), RunFailure);
  // What was held is dropped before the hand-over is tried, so "lost" cannot come out again in
  // front of this line.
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
    output.close();
    FAIL() << "the failed flush was not raised";
  } catch (const RunFailure& failure) {
    // The kind that `raiseHostError` gives ENOSPC, so the caller sees the flush's failure and not
    // a later one.
    EXPECT_EQ(failure.kind, 61);
  }
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(writes.empty());
}

TEST(HostFilesTest, BorrowedRegularFileCountsFromItsOffset) {
  test::TempDir dir;
  std::filesystem::path path = dir.write("in.txt", "0123456789");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The size counts what is still to be read: 10 bytes less the offset 3 gives the 7 expected
  // below.
  ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
  auto input = borrowDescriptorInput(fd);
  EXPECT_EQ(input->sizeAtOpening(), 7u);
  EXPECT_TRUE(input->identity().has_value());
  input->close();
  // F_GETFD fails on a closed descriptor, so this shows that closing the stream left the borrowed
  // one open; the test closes it itself.
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  ::close(fd);

  // A pipe is not a regular file, so it has neither a size to report nor an identity to compare.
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
  // The old text is longer than the new, so bytes left from it would show behind "new" if the file
  // were not emptied.
  std::filesystem::path path = dir.write("out.txt", "old old old");
  auto output = openHostOutput(path, {});
  output->write("new");
  output->close();
  EXPECT_EQ(dir.read("out.txt"), "new");
}

}  // namespace
}  // namespace lf
