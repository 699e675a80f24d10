/*
 * Checks that a failure keeps its kind and file number and joins step, kind number and reason into
 * one message, which leaves the file number out.
 */
#include "console/run_failure.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

TEST(RunFailureTest, MessageNamesStepKindAndReason) {
  RunFailure failure(FailureKind::FileNotFound, "openForReading", 1,
                     "No such file or directory");
  EXPECT_EQ(failure.kind, FailureKind::FileNotFound);
  EXPECT_EQ(failure.fileNumber, 1);
  EXPECT_STREQ(failure.what(),
               "openForReading failed with kind 53: No such file or directory");
}

}  // namespace
}  // namespace lf
