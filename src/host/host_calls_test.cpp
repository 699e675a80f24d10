/*
 * Runs SystemCalls::write against a real pipe, checking the count it returns, the bytes that
 * arrive and the errno that a failure leaves.
 */
#include "host/host_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace lf {
namespace {

class SystemCallsTest : public testing::Test {
 protected:
  // Non-blocking at both ends: drain() stops with EAGAIN once the pipe is empty, though the write
  // end is still open, and a write to the full pipe fails instead of hanging the test.
  void SetUp() override { ASSERT_EQ(pipe2(ends_, O_NONBLOCK | O_CLOEXEC), 0); }
  void TearDown() override {
    close(ends_[0]);
    close(ends_[1]);
  }

  std::string drain() {
    std::string taken;
    char buffer[4096];
    ssize_t n;
    while ((n = read(ends_[0], buffer, sizeof buffer)) > 0) {
      taken.append(buffer, static_cast<size_t>(n));
    }
    return taken;
  }

  SystemCalls calls_;
  int ends_[2] = {-1, -1};
};

TEST_F(SystemCallsTest, AWriteHandsOverItsBytesAndTellsHowMany) {
  EXPECT_EQ(calls_.write(ends_[1], "line\r\n", 6), 6);
  EXPECT_EQ(calls_.write(ends_[1], "", 0), 0);
  EXPECT_EQ(drain(), "line\r\n");
}

// The file layer tells a full pipe, an interruption and a fault apart by
// errno alone.
TEST_F(SystemCallsTest, AFailedWriteGivesMinusOneAndItsReasonInErrno) {
  errno = 0;
  EXPECT_EQ(calls_.write(-1, "x", 1), -1);
  EXPECT_EQ(errno, EBADF);

  const std::string block(4096, 'x');
  size_t taken = 0;
  ssize_t n;
  while ((n = calls_.write(ends_[1], block.data(), block.size())) > 0) {
    taken += static_cast<size_t>(n);
  }
  EXPECT_EQ(n, -1);
  EXPECT_EQ(errno, EAGAIN);
  // `taken` adds up what each write reported, so a wrong count for a partial write would show
  // here.
  EXPECT_EQ(drain().size(), taken);
}

}  // namespace
}  // namespace lf
