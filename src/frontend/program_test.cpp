/*
 * Checks chooseProgram on command lines that went through the real parser, so the option fields it
 * reads are filled as in a real run. Each case gives arguments and a kind of standard input, and
 * expects either a program or the exact text of a usage error. The kind of input is passed as a
 * value, so the results do not depend on where the tests run.
 */
#include "frontend/program.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

struct ChoiceCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters and
  // digits.
  const char* name;
  std::vector<std::string> args;
  StandardInput input;
  // Not compared when error is set, as the test returns before reaching it.
  ProgramChoice choice;
  std::string error;  // empty: none
};

class ChooseProgramTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseProgramTest, PicksTheProgram) {
  const ChoiceCase& c = GetParam();
  auto parsed = parseCommandLine(c.args);
  // Arguments the parser itself refuses stop the test here; the std::get below would throw on
  // them.
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
  auto choice = chooseProgram(std::get<CommandLine>(parsed), c.input);
  if (!c.error.empty()) {
    ASSERT_TRUE(std::holds_alternative<UsageError>(choice));
    EXPECT_EQ(std::get<UsageError>(choice).message, c.error);
    return;
  }
  // The streamed message is evaluated only on failure, when the variant does hold a UsageError.
  ASSERT_TRUE(std::holds_alternative<ProgramChoice>(choice))
      << std::get<UsageError>(choice).message;
  EXPECT_EQ(std::get<ProgramChoice>(choice), c.choice);
}

constexpr StandardInput kTerminal = StandardInput::Terminal;
// A pipe, a file or a device such as /dev/null.
constexpr StandardInput kPipe = StandardInput::NotTerminal;
constexpr ProgramChoice kBatch = ProgramChoice::Batch;
constexpr ProgramChoice kInteractive = ProgramChoice::Interactive;

// The terminal cases with a single batch option show that each such option is enough by itself to
// pick batch. RecordTonesOnAPipe has neither a name nor a batch option: the pipe alone makes it
// batch, as --record-tones asks for no front, and the interactive option is then refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseProgramTest,
    testing::Values(
        ChoiceCase{"NothingOnATerminal", {}, kTerminal, kInteractive, ""},
        ChoiceCase{"NothingOnAPipe", {}, kPipe, kBatch, ""},
        ChoiceCase{"WindowOnAPipe", {"--window"}, kPipe, kInteractive, ""},
        ChoiceCase{"TerminalOnAPipe", {"--terminal"}, kPipe, kInteractive, ""},
        ChoiceCase{"WindowWithInput",
                   {"--window", "in.txt"},
                   kPipe,
                   kBatch,
                   "--window is an option of the interactive program, not of "
                   "the batch command"},
        ChoiceCase{"InteractiveOptions",
                   {"--sound=off", "--record-tones=t.wav"},
                   kTerminal,
                   kInteractive,
                   ""},
        ChoiceCase{"OptionsOfBoth",
                   {"--line-ends=lf", "--encoding=utf-8",
                    "--output-line-ends=crlf", "--sound=bell"},
                   kTerminal,
                   kInteractive,
                   ""},
        ChoiceCase{"OptionsOfBothOnAPipe",
                   {"--output-line-ends=lf"},
                   kPipe,
                   kBatch,
                   ""},
        ChoiceCase{"Input", {"in.txt"}, kTerminal, kBatch, ""},
        ChoiceCase{"DashInput", {"-"}, kTerminal, kBatch, ""},
        ChoiceCase{"Margin", {"-m", "40"}, kTerminal, kBatch, ""},
        ChoiceCase{"Width", {"-w40"}, kTerminal, kBatch, ""},
        ChoiceCase{"Pagefitter", {"-P"}, kTerminal, kBatch, ""},
        ChoiceCase{"LongWords", {"--long-words=stop"}, kTerminal, kBatch, ""},
        ChoiceCase{"DosNames", {"--dos-names"}, kTerminal, kBatch, ""},
        ChoiceCase{"SoundWithInput",
                   {"--sound=off", "in.txt"},
                   kTerminal,
                   kBatch,
                   "--sound is an option of the interactive program, not of "
                   "the batch command"},
        ChoiceCase{"RecordTonesOnAPipe",
                   {"--record-tones=t.wav"},
                   kPipe,
                   kBatch,
                   "--record-tones is an option of the interactive program, "
                   "not of the batch command"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) {
      return info.param.name;
    });

}  // namespace
}  // namespace lf
