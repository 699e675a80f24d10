/*
 * Runs two lines from one pipe to another through a file table on these devices, then checks both
 * descriptors and the bytes written.
 */
#include "host/stdio_devices.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/text_file.h"
#include "host/system_files.h"
#include "support/test_support.h"

namespace lf {
namespace {

TEST(StdioDevicesTest, KeyboardAndScreenAreTheDescriptors) {
  int in[2];
  int out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  // The last line has no line end, so end of input must finish it; the output still ends it with
  // "\r\n".
  ASSERT_EQ(::write(in[1], "one\r\ntwo", 8), 8);
  ::close(in[1]);

  test::TempDir dir;
  StdioDevices devices(in[0], out[1]);
  SystemFiles hostFiles;
  FileTable files(&devices, &hostFiles, dir.path(), OutputBuffering::Gathered);
  files.openForReading(1, "KYBD:");
  files.openForWriting(2, "scrn:");
  std::string line;
  while (!files.atEndOfInput(1)) {
    files.readLine(1, &line);
    files.writeLine(2, "<" + line + ">");
  }
  files.closeAllFiles();

  // F_GETFD fails with -1 on a closed descriptor.
  EXPECT_NE(::fcntl(in[0], F_GETFD), -1);
  EXPECT_NE(::fcntl(out[1], F_GETFD), -1);
  ::close(in[0]);
  ::close(out[1]);
  char buffer[64];
  ssize_t n = ::read(out[0], buffer, sizeof buffer);
  ::close(out[0]);
  // Two lines of 7 bytes each, 14 in all, fit the buffer.
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "<one>\r\n<two>\r\n");
}

}  // namespace
}  // namespace lf
