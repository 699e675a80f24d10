#include "frontend/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <optional>

namespace lf {
namespace {

constexpr std::string_view kLineEndsChoices[] = {"auto", "crlf", "lf"};
constexpr std::string_view kOutputLineEndsChoices[] = {"crlf", "lf"};
constexpr std::string_view kEncodingChoices[] = {"auto", "cp437", "utf-8"};
constexpr std::string_view kLongWordsChoices[] = {"stop", "keep"};
constexpr std::string_view kSoundChoices[] = {"auto", "bell", "off"};

// Digits only: no sign, no blank, nothing after.
std::optional<int> wholeNumber(std::string_view text, int least, int most) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > most) return std::nullopt;
  }
  if (value < least) return std::nullopt;
  return value;
}

bool applyMargin(std::string_view value, CommandLine* line) {
  std::optional<int> margin =
      wholeNumber(value, CommandLine::kMinMargin, CommandLine::kMaxMargin);
  if (margin) line->margin = *margin;
  return margin.has_value();
}

template <bool CommandLine::*flag>
bool setFlag(std::string_view, CommandLine* line) {
  line->*flag = true;
  return true;
}

LineEnds lineEndsNamed(std::string_view value) {
  return value == "crlf" ? LineEnds::Pc : LineEnds::Unix;
}

// The apply functions of the choices see only values from their option's
// choices: the parser refuses the others first.
constexpr std::array kTable = {
    OptionSpec{
        .longName = "margin",
        .shortName = 'm',
        .argument = OptionArgument::Number,
        .valueName = "WIDTH",
        .expected = "a whole number from 2 to 255",
        .program = OptionProgram::Batch,
        .help = "greatest length of an output line, a whole\n"
                "number from 2 to 255 (default 60)",
        .apply = applyMargin,
    },
    OptionSpec{
        .longName = "width",
        .shortName = 'w',
        .argument = OptionArgument::Number,
        .valueName = "WIDTH",
        .expected = "a whole number from 2 to 255",
        .program = OptionProgram::Batch,
        .help = "the same as --margin, as fmt and fold say",
        .apply = applyMargin,
    },
    OptionSpec{
        .longName = "pagefitter",
        .shortName = 'p',
        .program = OptionProgram::Batch,
        .help = "marked mode: \"+\" before the last line of a\n"
                "paragraph ended by an empty line",
        .apply = setFlag<&CommandLine::marked>,
    },
    OptionSpec{
        .longName = "long-words",
        .argument = OptionArgument::Choice,
        .choices = kLongWordsChoices,
        .program = OptionProgram::Batch,
        .help = "a word wider than the margin ends the job\n"
                "with exit status 1 (stop, the default) or\n"
                "stands on a line of its own (keep)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              line->longWords =
                  value == "keep" ? LongWords::Keep : LongWords::Stop;
              return true;
            },
    },
    OptionSpec{
        .longName = "dos-names",
        .program = OptionProgram::Batch,
        .help = "names the PC way: drive letters, backslashes,\n"
                "any letter case, devices (NULL:, SCRN:, ...);\n"
                "without it names are host paths as given",
        .apply = setFlag<&CommandLine::dosNames>,
    },
    OptionSpec{
        .longName = "line-ends",
        .argument = OptionArgument::Choice,
        .choices = kLineEndsChoices,
        .program = OptionProgram::Both,
        .help = "how the input's lines end (default auto)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              line->format.lineEnds = value == "auto"
                                          ? std::nullopt
                                          : std::optional(lineEndsNamed(value));
              return true;
            },
    },
    OptionSpec{
        .longName = "encoding",
        .argument = OptionArgument::Choice,
        .choices = kEncodingChoices,
        .program = OptionProgram::Both,
        .help = "how the input's bytes stand for characters\n"
                "(default auto)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              line->format.encoding = value == "auto" ? std::nullopt
                                      : value == "cp437"
                                          ? std::optional(Encoding::Cp437)
                                          : std::optional(Encoding::Utf8);
              return true;
            },
    },
    OptionSpec{
        .longName = "output-line-ends",
        .argument = OptionArgument::Choice,
        .choices = kOutputLineEndsChoices,
        .program = OptionProgram::Both,
        .help = "the output's line ends (default: the input's)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              line->format.outputLineEnds = lineEndsNamed(value);
              return true;
            },
    },
    OptionSpec{
        .longName = "help",
        .shortName = 'h',
        .program = OptionProgram::Both,
        .help = "print this help and exit",
        .apply = setFlag<&CommandLine::help>,
    },
    OptionSpec{
        .longName = "version",
        .program = OptionProgram::Both,
        .help = "print the version and exit",
        .apply = setFlag<&CommandLine::version>,
    },
    OptionSpec{
        .longName = "sound",
        .argument = OptionArgument::Choice,
        .choices = kSoundChoices,
        .program = OptionProgram::Interactive,
        .help = "tones through the audio device, else the\n"
                "terminal bell (auto, the default), through\n"
                "the bell only (bell) or not at all (off)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              line->sound = value == "bell"  ? SoundMode::Bell
                            : value == "off" ? SoundMode::Off
                                             : SoundMode::Auto;
              return true;
            },
    },
    OptionSpec{
        .longName = "record-tones",
        .argument = OptionArgument::Text,
        .valueName = "FILE.wav",
        .expected = "a file name",
        .program = OptionProgram::Interactive,
        .help = "write every tone to FILE.wav instead of\n"
                "sounding it",
        .apply =
            [](std::string_view value, CommandLine* line) {
              line->recordTonesPath = value;
              return true;
            },
    },
    OptionSpec{
        .longName = "terminal",
        .program = OptionProgram::Interactive,
        .help = "run in the terminal",
        .apply =
            [](std::string_view, CommandLine* line) {
              line->front = FrontRequest::Terminal;
              return true;
            },
    },
    OptionSpec{
        .longName = "window",
        .program = OptionProgram::Interactive,
        .help = "run in a window of its own (the default\n"
                "when standard input and output are not a\n"
                "terminal)",
        .apply =
            [](std::string_view, CommandLine* line) {
              line->front = FrontRequest::Window;
              return true;
            },
    },
    OptionSpec{
        .longName = "square-pixels",
        .program = OptionProgram::Interactive,
        .help = "in the window, square pixels instead of the\n"
                "PC screen's 4:3 shape",
        .apply =
            [](std::string_view, CommandLine* line) {
              line->squarePixels = true;
              return true;
            },
    },
};

// getopt_long's code for an option without a short letter: above every
// character, so that it cannot be taken for one.
constexpr int kLongOnlyCode = 256;

int codeOf(size_t index) {
  const OptionSpec& spec = kTable[index];
  return spec.shortName != '\0' ? spec.shortName
                                : kLongOnlyCode + static_cast<int>(index);
}

const OptionSpec* specWithCode(int code) {
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (codeOf(i) == code) return &kTable[i];
  }
  return nullptr;
}

// "-m/--margin" or "--line-ends", as usage errors name an option.
std::string nameOf(const OptionSpec& spec) {
  std::string name;
  if (spec.shortName != '\0') name = std::string{'-', spec.shortName, '/'};
  return name + "--" + std::string(spec.longName);
}

// "auto, crlf or lf".
std::string choiceList(const OptionSpec& spec) {
  std::string list;
  for (size_t i = 0; i < spec.choices.size(); ++i) {
    if (i > 0) list += i + 1 == spec.choices.size() ? " or " : ", ";
    list += spec.choices[i];
  }
  return list;
}

std::string expectedOf(const OptionSpec& spec) {
  return spec.argument == OptionArgument::Choice ? choiceList(spec)
                                                 : std::string(spec.expected);
}

bool valueFits(const OptionSpec& spec, std::string_view value) {
  switch (spec.argument) {
    case OptionArgument::Choice:
      return std::ranges::find(spec.choices, value) != spec.choices.end();
    case OptionArgument::Text:
      return !value.empty();
    case OptionArgument::None:
    case OptionArgument::Number:
      break;
  }
  return true;
}

// The option in `arg` ("--name" or "--name=value") that getopt_long did not
// take: unknown, or the beginning of more than one name.
std::string longOptionError(std::string_view arg) {
  std::string_view name = arg.substr(2, arg.find('=') - 2);
  std::string matches;
  size_t count = 0;
  for (const OptionSpec& spec : kTable) {
    if (spec.longName.starts_with(name)) {
      matches += (count++ > 0 ? " or --" : "--") + std::string(spec.longName);
    }
  }
  if (count > 1) {
    return "option --" + std::string(name) + " is ambiguous: " + matches;
  }
  return "unknown option --" + std::string(name);
}

struct GetoptTables {
  std::string shortOptions;
  std::vector<option> longOptions;
};

GetoptTables getoptTables() {
  // The leading ':' keeps getopt_long quiet and tells a missing value from
  // an unknown option.
  GetoptTables tables{":", {}};
  for (size_t i = 0; i < kTable.size(); ++i) {
    const OptionSpec& spec = kTable[i];
    const bool takesValue = spec.argument != OptionArgument::None;
    if (spec.shortName != '\0') {
      tables.shortOptions += spec.shortName;
      if (takesValue) tables.shortOptions += ':';
    }
    // The table's names are string literals, ended as getopt_long needs.
    tables.longOptions.push_back({spec.longName.data(),
                                  takesValue ? required_argument : no_argument,
                                  nullptr, codeOf(i)});
  }
  tables.longOptions.push_back({nullptr, 0, nullptr, 0});
  return tables;
}

// Notes the first option of each program given: the batch command's
// choose it, the interactive program's do not go with it.
void record(const OptionSpec& spec, CommandLine* line) {
  std::string* first = spec.program == OptionProgram::Batch ? &line->batchOption
                       : spec.program == OptionProgram::Interactive
                           ? &line->interactiveOption
                           : nullptr;
  if (first != nullptr && first->empty()) *first = spec.longName;
}

}  // namespace

std::span<const OptionSpec> optionTable() { return kTable; }

std::variant<CommandLine, UsageError> parseCommandLine(
    const std::vector<std::string>& args) {
  // getopt_long reorders its array, so it gets a copy.
  std::vector<std::string> strings = args;
  strings.insert(strings.begin(), "linefitter");
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(strings.size());
  const GetoptTables tables = getoptTables();

  CommandLine line;
  optind = 0;  // a fresh scan, for every call
  for (;;) {
    const int code = getopt_long(argc, argv.data(), tables.shortOptions.c_str(),
                                 tables.longOptions.data(), nullptr);
    if (code == -1) break;
    if (code == ':') {
      const OptionSpec& spec = *specWithCode(optopt);
      return UsageError{nameOf(spec) + " needs " + expectedOf(spec)};
    }
    if (code == '?') {
      if (optopt == 0) return UsageError{longOptionError(argv[optind - 1])};
      if (const OptionSpec* spec = specWithCode(optopt)) {
        return UsageError{nameOf(*spec) + " takes no value"};
      }
      return UsageError{"unknown option -" + std::string{char(optopt)}};
    }
    const OptionSpec& spec = *specWithCode(code);
    const std::string_view value = optarg != nullptr ? optarg : "";
    if (!valueFits(spec, value) || !spec.apply(value, &line)) {
      return UsageError{nameOf(spec) + " takes " + expectedOf(spec) +
                        ", not \"" + std::string(value) + "\""};
    }
    record(spec, &line);
  }
  // The names, in their order, are what getopt_long moved behind the
  // options.
  line.names.assign(argv.begin() + optind, argv.end() - 1);
  if (line.names.size() > 2) {
    return UsageError{"too many arguments: " + line.names[2]};
  }
  return line;
}

namespace {

constexpr size_t kHelpColumn = 35;

// "  -m, --margin=WIDTH" or "      --line-ends=auto|crlf|lf".
std::string optionColumn(const OptionSpec& spec) {
  std::string text = spec.shortName != '\0'
                         ? std::string{' ', ' ', '-', spec.shortName, ','}
                         : std::string(5, ' ');
  text += " --" + std::string(spec.longName);
  if (spec.argument == OptionArgument::Choice) {
    text += '=';
    for (size_t i = 0; i < spec.choices.size(); ++i) {
      if (i > 0) text += '|';
      text += spec.choices[i];
    }
  } else if (spec.argument != OptionArgument::None) {
    text += "=" + std::string(spec.valueName);
  }
  return text;
}

void appendOption(const OptionSpec& spec, std::string* help) {
  std::string left = optionColumn(spec);
  if (left.size() + 2 > kHelpColumn) {
    *help += left + "\n";
    left.clear();
  }
  std::string_view lines = spec.help;
  for (;;) {
    const size_t end = lines.find('\n');
    left.resize(kHelpColumn, ' ');
    *help += left + std::string(lines.substr(0, end)) + "\n";
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
    left.clear();
  }
}

}  // namespace

std::string helpText() {
  std::string help =
      "usage: linefitter [OPTION]... [INPUT [OUTPUT]]\n"
      "Re-flows the paragraphs of INPUT into lines no longer than the margin\n"
      "and writes them to OUTPUT. INPUT \"-\" or none is standard input;\n"
      "OUTPUT \"-\" or none is standard output.\n"
      "The batch command runs when INPUT or a batch option is given or\n"
      "standard input is a pipe or a file; otherwise the interactive program\n"
      "runs on the terminal.\n";
  const std::pair<OptionProgram, const char*> groups[] = {
      {OptionProgram::Batch, "Batch command:"},
      {OptionProgram::Both, "Both programs:"},
      {OptionProgram::Interactive, "Interactive program:"},
  };
  for (const auto& [program, title] : groups) {
    help += std::string("\n") + title + "\n";
    for (const OptionSpec& spec : kTable) {
      if (spec.program == program) appendOption(spec, &help);
    }
  }
  help +=
      "\n"
      "auto detection: lf if line feeds come without carriage returns, else "
      "crlf;\n"
      "  utf-8 after a byte order mark, with lf or valid UTF-8, else cp437.\n";
  return help;
}

}  // namespace lf
