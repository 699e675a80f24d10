/*
 * Closes with nothing open, with only the input open and with both, then reads the output back to
 * show its line was kept.
 */
#include "reformat/job_files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_console.h"

namespace lf {
namespace {

TEST(JobFilesTest, CloseJobFilesClosesWhicheverJobFileIsOpen) {
  FakeConsole fake;
  closeJobFiles(&fake.console);
  fake.files.openForReading(1, "NULL:");
  closeJobFiles(&fake.console);
  EXPECT_FALSE(fake.files.isOpen(1));

  fake.files.openForReading(1, "NULL:");
  fake.files.openForWriting(2, "out.txt");
  fake.files.writeLine(2, "kept");
  closeJobFiles(&fake.console);
  EXPECT_FALSE(fake.files.isOpen(1));
  EXPECT_FALSE(fake.files.isOpen(2));
  // Number 1 is free again after the close and can be reused.
  fake.files.openForReading(1, "out.txt");
  std::string line;
  fake.files.readLine(1, &line);
  EXPECT_EQ(line, "kept");
}

}  // namespace
}  // namespace lf
