#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/sound_mode.h"
#include "console/text_format.h"
#include "frontend/front_choice.h"
#include "reformat/engine_settings.h"

namespace lf {

/// Everything the arguments ask for, with the defaults for what they leave
/// out.
struct CommandLine {
  static constexpr int kDefaultMargin = 60;
  static constexpr int kMinMargin = 2;
  /// The PC layout's widest margin, and the host layout's.
  static constexpr int kMaxPcMargin = 255;
  static constexpr int kMaxMargin = 10000;

  int margin = kDefaultMargin;
  bool marked = false;
  Layout layout = Layout::Auto;
  /// The host layout's fmt options; the fill is greedy unless --fill or
  /// --goal asks otherwise.
  HostLayoutSettings host;
  bool fillGiven = false;
  /// Nothing: the layout's own default.
  std::optional<LongWords> longWords;
  /// The batch command takes its names by the PC's rules, not as host paths.
  bool dosNames = false;
  FormatChoice format;
  SoundMode sound = SoundMode::Auto;
  std::string recordTonesPath;  // empty: the tones are sounded
  /// The front asked for; the last of --terminal and --window counts.
  FrontRequest front = FrontRequest::Either;
  /// The window's pixels square instead of the PC's 4:3 shape.
  bool squarePixels = false;
  /// The FILEs, every one an input, read in turn; none: standard input.
  std::vector<std::string> names;
  /// -o/--output: the file the results go to instead of standard output
  /// ("-" is standard output too); empty: standard output.
  std::string outputPath;
  /// -i/--in-place: every FILE is replaced by its own result.
  bool inPlace = false;
  bool help = false;
  bool version = false;
  /// The long name of the first option of each program given; empty: none.
  std::string batchOption;
  std::string interactiveOption;
};

/// The programs an option belongs to.
enum class OptionProgram { Batch, Both, Interactive };

/// What follows an option.
enum class OptionArgument {
  None,
  /// A whole number.
  Number,
  /// One of the option's `choices`.
  Choice,
  /// Any text but the empty one.
  Text,
};

/// One option the program accepts. The table of them is the only place
/// options are declared: the parser and the help text are made from it.
struct OptionEntry {
  std::string_view longName;
  char shortName = '\0';  // '\0': a long name only
  OptionArgument argument = OptionArgument::None;
  /// The argument's name in the help text ("WIDTH"); choices are listed.
  std::string_view valueName = {};
  std::span<const std::string_view> choices = {};
  /// What a bad value should have been, for the usage error.
  std::string_view expected = {};
  OptionProgram program = OptionProgram::Both;
  /// The help text's lines, separated by '\n'.
  std::string_view help = {};
  /// Records the option with `value` (empty for an option without
  /// argument); false when the value is not one the option takes.
  bool (*apply)(std::string_view value, CommandLine* line) = nullptr;
};

/// Every option, in the order of the help text within each program's group.
std::span<const OptionEntry> optionTable();

/// Why the arguments cannot run, as a sentence for "linefitter: ...".
struct UsageError {
  std::string message;
};

/// Parses the arguments after the program name with getopt_long: clustered
/// short options, values attached or in the next argument, names and
/// options in any order, "--" ending the options and "-" alone a name.
/// -i/--in-place goes with neither -o/--output nor standard input, and needs
/// a FILE.
std::variant<CommandLine, UsageError> parseCommandLine(
    const std::vector<std::string>& args);

/// The text of --help: every option of the table by program, how the text
/// formats are detected, the form's keys and the way out, the exit statuses
/// and the environment.
std::string helpText();

}  // namespace lf
