#include "console/tones.h"

#include <gtest/gtest.h>

#include "console/run_failure.h"

namespace lf {
namespace {

// Without sound, tones are checked as ever and take no time at all: a
// thousand field-full alerts and the wait for them return at once.
TEST(SilentTonesTest, ChecksEveryToneAndKeepsNone) {
  SilentTones tones;
  EXPECT_THROW(tones.playTone(30, 1), RunFailure);
  EXPECT_THROW(tones.playTone(1000, -1), RunFailure);
  for (int i = 0; i < 1000; ++i) playAlert(&tones);
  tones.waitForTones();
}

}  // namespace
}  // namespace lf
