/*
 * Checks the writing against a real pipe, and the terminal tests against /dev/null put in place of
 * standard input.
 */
#include "host/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace lf {
namespace {

TEST(WriteAllToTest, WritesEveryByteAndDropsWhatCannotBeWritten) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  // Small enough for the pipe's buffer: nothing reads until the write has returned, so a larger
  // text could block here.
  const std::string text(3000, 'x');
  writeAllTo(ends[1], text);
  ::close(ends[1]);
  std::string read;
  char bytes[512];
  ssize_t n;
  while ((n = ::read(ends[0], bytes, sizeof bytes)) > 0) read.append(bytes, n);
  ::close(ends[0]);
  EXPECT_EQ(read, text);
  // A closed descriptor: the report is dropped, and the call returns.
  writeAllTo(ends[1], text);
}

TEST(StandardStreamsTest, AStreamThatIsNoTerminalIsToldSo) {
  int saved = ::dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(none, 0);
  ASSERT_EQ(::dup2(none, STDIN_FILENO), STDIN_FILENO);
  EXPECT_FALSE(standardInputIsTerminal());
  // False whatever standard output is, since both must be terminals.
  EXPECT_FALSE(standardStreamsAreTerminal());
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  ::close(none);
}

}  // namespace
}  // namespace lf
