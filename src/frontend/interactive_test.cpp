/*
 * Checks how parseInteractiveOptions sorts argument lists into three outcomes. It returns true
 * with the options filled in, false with an error text, or false with no error when the arguments
 * are not for the interactive program. Each table row names the outcome expected and, for the
 * first kind, the values of the options.
 */
#include "frontend/interactive.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

// The two flags are separate because a false result alone does not tell a faulty option from
// arguments meant for the other program. The last two fields have defaults, so only rows about the
// front or the pixels need to give them.
struct OptionCase {
  std::vector<std::string> args;
  bool interactive;
  bool error;
  SoundMode sound;
  std::string recordTonesPath;
  FrontRequest front = FrontRequest::Either;
  bool squarePixels = false;
};

class InteractiveOptionsTest : public testing::TestWithParam<OptionCase> {};

TEST_P(InteractiveOptionsTest, SortsArgumentsBetweenTheTwoPrograms) {
  const OptionCase& c = GetParam();
  InteractiveOptions options;
  std::string error;
  EXPECT_EQ(parseInteractiveOptions(c.args, &options, &error), c.interactive);
  EXPECT_EQ(!error.empty(), c.error) << error;
  // Options are compared only after a true result; in the other rows the sound and path are there
  // just to fill the fields.
  if (c.interactive) {
    EXPECT_EQ(options.sound, c.sound);
    EXPECT_EQ(options.recordTonesPath, c.recordTonesPath);
    EXPECT_EQ(options.front, c.front);
    EXPECT_EQ(options.squarePixels, c.squarePixels);
  }
}

// When options compete the last one wins: off then auto gives Auto, and --window then --terminal
// gives Terminal. A known sound option with a bad or absent value is an error, while the unknown
// --soundx=off is refused without one. A file name turns the whole list away, even after valid
// interactive options.
INSTANTIATE_TEST_SUITE_P(
    Cases, InteractiveOptionsTest,
    testing::Values(
        OptionCase{{}, true, false, SoundMode::Auto, ""},
        OptionCase{{"--sound=bell"}, true, false, SoundMode::Bell, ""},
        OptionCase{{"--sound=off", "--record-tones=out.wav"},
                   true,
                   false,
                   SoundMode::Off,
                   "out.wav"},
        OptionCase{
            {"--sound=off", "--sound=auto"}, true, false, SoundMode::Auto, ""},
        OptionCase{{"--sound=loud"}, false, true, SoundMode::Auto, ""},
        OptionCase{{"--sound"}, false, true, SoundMode::Auto, ""},
        OptionCase{{"--record-tones="}, false, true, SoundMode::Auto, ""},
        OptionCase{{"--record-tones"}, false, true, SoundMode::Auto, ""},
        OptionCase{{"in.txt"}, false, false, SoundMode::Auto, ""},
        OptionCase{{"--sound=off", "-m", "40", "in.txt"},
                   false,
                   false,
                   SoundMode::Auto,
                   ""},
        OptionCase{{"--soundx=off"}, false, false, SoundMode::Auto, ""},
        OptionCase{{"--window"},
                   true,
                   false,
                   SoundMode::Auto,
                   "",
                   FrontRequest::Window},
        OptionCase{{"--window", "--sound=bell", "--terminal"},
                   true,
                   false,
                   SoundMode::Bell,
                   "",
                   FrontRequest::Terminal},
        OptionCase{{"--square-pixels", "--window"},
                   true,
                   false,
                   SoundMode::Auto,
                   "",
                   FrontRequest::Window,
                   true},
        OptionCase{{"--window=yes"}, false, false, SoundMode::Auto, ""},
        OptionCase{{"--window", "in.txt"}, false, false, SoundMode::Auto, ""}));

}  // namespace
}  // namespace lf
