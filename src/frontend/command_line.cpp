/*
 * Turns the program's arguments into a CommandLine or a UsageError, and writes the help text. One
 * constant table of options drives both: getopt_long's tables, the value checks, the error wording
 * and the help columns are all built from its entries, so an option is added in one place. The
 * parser scans the arguments, checks each value before the entry's apply function stores it, and
 * notes which program the option belongs to. Rules between options wait until the scan is over,
 * because options may come in any order. getopt_long keeps its position in process-wide variables,
 * so two parses must not run at the same time.
 */
#include "frontend/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <optional>

#include "frontend/leading_digits.h"

namespace lf {
namespace {

// These lists are both the accepted values and the text shown in help and errors, in this order.
// Values are compared exactly, so "CRLF" is refused.
constexpr std::string_view kLineEndsChoices[] = {"auto", "crlf", "lf"};
// There is no "auto" here: lineEndsNamed would take it for Unix. Leaving the option out is what
// leaves the field unset by the parser.
constexpr std::string_view kOutputLineEndsChoices[] = {"crlf", "lf"};
constexpr std::string_view kEncodingChoices[] = {"auto", "cp437", "utf-8"};
constexpr std::string_view kLongWordsChoices[] = {"stop", "keep"};
constexpr std::string_view kSoundChoices[] = {"auto", "bell", "off"};
constexpr std::string_view kLayoutChoices[] = {"auto", "pc", "host"};
constexpr std::string_view kFillChoices[] = {"greedy", "optimal"};

// Digits only: no sign, no blank, nothing after.
std::optional<int> wholeNumber(std::string_view text, int least, int most) {
  // The upper limit is handed to leadingDigits; only the lower one is compared here.
  const LeadingDigits digits = leadingDigits(text, most);
  // An empty text has no digits, and "60x" has 2 digits in 3 characters; both give no number.
  if (digits.count == 0 || digits.count != text.size()) return std::nullopt;
  if (digits.value < least) return std::nullopt;
  return digits.value;
}

// Serves --margin, --width and the -WIDTH form alike, so the last one given wins. The wide limit
// applies here even for the PC layout, since --layout or -P may still follow; parseCommandLine
// checks the narrower one after the scan. A false return leaves the margin as it was and becomes a
// usage error.
bool applyMargin(std::string_view value, CommandLine* line) {
  std::optional<int> margin =
      wholeNumber(value, CommandLine::kMinMargin, CommandLine::kMaxMargin);
  if (margin) line->margin = *margin;
  return margin.has_value();
}

// Takes the same range as a margin. Whether the goal exceeds the margin can be told only after the
// scan, since -m may come later.
bool applyGoal(std::string_view value, CommandLine* line) {
  std::optional<int> goal =
      wholeNumber(value, CommandLine::kMinMargin, CommandLine::kMaxMargin);
  if (goal) line->host.goal = *goal;
  return goal.has_value();
}

// The field is a template argument, so each flag gets a plain function with the same signature as
// the options that take a value. The value is ignored, and repeating the flag changes nothing.
template <bool CommandLine::*flag>
bool setFlag(std::string_view, CommandLine* line) {
  line->*flag = true;
  return true;
}

// The same for the flags kept in the host layout's settings, one level further down.
template <bool HostLayoutSettings::*flag>
bool setHostFlag(std::string_view, CommandLine* line) {
  line->host.*flag = true;
  return true;
}

// Everything but "crlf" counts as Unix, so a caller whose choices include "auto" must sort that
// out first, as --line-ends does.
LineEnds lineEndsNamed(std::string_view value) {
  return value == "crlf" ? LineEnds::Pc : LineEnds::Unix;
}

// The apply functions of the choices see only values from their option's
// choices: the parser refuses the others first.
constexpr std::array kTable = {
    OptionEntry{
        .longName = "margin",
        .shortName = 'm',
        .argument = OptionArgument::Number,
        .valueName = "WIDTH",
        .expected = "a whole number from 2 to 10000",
        .program = OptionProgram::Batch,
        .help = "greatest length of an output line, a whole\n"
                "number up to 255 in the PC layout and up to\n"
                "10000 in the host's (default 60); -WIDTH\n"
                "is the same",
        .apply = applyMargin,
    },
    OptionEntry{
        .longName = "width",
        .shortName = 'w',
        .argument = OptionArgument::Number,
        .valueName = "WIDTH",
        .expected = "a whole number from 2 to 10000",
        .program = OptionProgram::Batch,
        .help = "the same as --margin, as fmt and fold say",
        .apply = applyMargin,
    },
    OptionEntry{
        .longName = "goal",
        .shortName = 'g',
        .argument = OptionArgument::Number,
        .valueName = "WIDTH",
        .expected = "a whole number from 2 to 10000",
        .program = OptionProgram::Batch,
        .help = "the width the optimal fill aims at, at most\n"
                "the margin (default the margin); implies\n"
                "--fill=optimal unless --fill is given",
        .apply = applyGoal,
    },
    OptionEntry{
        .longName = "prefix",
        .shortName = 'p',
        .argument = OptionArgument::Text,
        .valueName = "STRING",
        .expected = "a text",
        .program = OptionProgram::Batch,
        .help = "reformat only lines beginning with STRING\n"
                "(after blanks), which each line keeps; the\n"
                "others are written as they stand",
        .apply =
            [](std::string_view value, CommandLine* line) {
              // Never empty here: valueFits refuses an empty text before this runs.
              line->host.prefix = value;
              return true;
            },
    },
    OptionEntry{
        .longName = "uniform-spacing",
        .shortName = 'u',
        .program = OptionProgram::Batch,
        .help = "one blank between words, two after a\n"
                "sentence's end",
        .apply = setHostFlag<&HostLayoutSettings::uniformSpacing>,
    },
    OptionEntry{
        .longName = "split-only",
        .shortName = 's',
        .program = OptionProgram::Batch,
        .help = "split long lines, never join short ones",
        .apply = setHostFlag<&HostLayoutSettings::splitOnly>,
    },
    OptionEntry{
        .longName = "crown-margin",
        .shortName = 'c',
        .program = OptionProgram::Batch,
        .help = "keep the indentation of a paragraph's first\n"
                "two lines; later lines take the second's",
        .apply = setHostFlag<&HostLayoutSettings::crownMargin>,
    },
    OptionEntry{
        .longName = "tagged-paragraph",
        .shortName = 't',
        .program = OptionProgram::Batch,
        .help = "as --crown-margin, where the second line is\n"
                "indented unlike the first",
        .apply = setHostFlag<&HostLayoutSettings::taggedParagraph>,
    },
    OptionEntry{
        .longName = "pagefitter",
        .shortName = 'P',
        .program = OptionProgram::Batch,
        .help = "marked mode (PC layout): \"+\" begins the last\n"
                "line of a paragraph ended by an empty line",
        .apply = setFlag<&CommandLine::marked>,
    },
    OptionEntry{
        .longName = "long-words",
        .argument = OptionArgument::Choice,
        .choices = kLongWordsChoices,
        .program = OptionProgram::Batch,
        .help = "a word wider than the margin ends the job\n"
                "with exit status 1 (stop, the PC layout's\n"
                "default) or stands on a line of its own\n"
                "(keep, the host layout's default)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              // With just two choices, whatever is not "keep" must be "stop". A third choice would
              // need its own test here, or it would silently mean Stop.
              line->longWords =
                  value == "keep" ? LongWords::Keep : LongWords::Stop;
              return true;
            },
    },
    OptionEntry{
        .longName = "dos-names",
        .program = OptionProgram::Batch,
        .help = "names the PC way: drive letters, backslashes,\n"
                "any letter case, devices (NULL:, SCRN:, ...);\n"
                "without it names are host paths as given",
        .apply = setFlag<&CommandLine::dosNames>,
    },
    OptionEntry{
        .longName = "layout",
        .argument = OptionArgument::Choice,
        .choices = kLayoutChoices,
        .program = OptionProgram::Both,
        .help = "the PC's rules (pc), the host text's shape\n"
                "kept (host), or pc for PC line ends and in\n"
                "marked mode and host for Unix ones (auto,\n"
                "the default)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              line->layout = value == "pc"     ? Layout::Pc
                             : value == "host" ? Layout::Host
                                               : Layout::Auto;
              return true;
            },
    },
    OptionEntry{
        .longName = "fill",
        .argument = OptionArgument::Choice,
        .choices = kFillChoices,
        .program = OptionProgram::Both,
        .help = "how the host layout cuts a paragraph: as\n"
                "many words a line as fit (greedy, the\n"
                "default) or the least squared shortfalls\n"
                "from the goal (optimal)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              line->host.fill =
                  value == "optimal" ? FillMethod::Optimal : FillMethod::Greedy;
              // Set for greedy as well, so that "--goal=50 --fill=greedy" stays greedy. Without
              // this note the goal would switch the fill to optimal after the scan.
              line->fillGiven = true;
              return true;
            },
    },
    OptionEntry{
        .longName = "output",
        .shortName = 'o',
        .argument = OptionArgument::Text,
        .valueName = "FILE",
        .expected = "a file name",
        .program = OptionProgram::Batch,
        .help = "write to FILE instead of standard output;\n"
                "FILE is replaced only when every job succeeds",
        .apply =
            [](std::string_view value, CommandLine* line) {
              line->outputPath = value;
              return true;
            },
    },
    OptionEntry{
        .longName = "in-place",
        .shortName = 'i',
        .program = OptionProgram::Batch,
        .help = "replace every FILE with its own result, each\n"
                "only when its job succeeds",
        .apply = setFlag<&CommandLine::inPlace>,
    },
    OptionEntry{
        .longName = "line-ends",
        .argument = OptionArgument::Choice,
        .choices = kLineEndsChoices,
        .program = OptionProgram::Both,
        .help = "how the input's lines end (default auto)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              // An empty optional stands for auto. Assigning it, rather than doing nothing, lets a
              // later "--line-ends=auto" undo an earlier "--line-ends=crlf".
              line->format.lineEnds = value == "auto"
                                          ? std::nullopt
                                          : std::optional(lineEndsNamed(value));
              return true;
            },
    },
    OptionEntry{
        .longName = "encoding",
        .argument = OptionArgument::Choice,
        .choices = kEncodingChoices,
        .program = OptionProgram::Both,
        .help = "how the input's bytes stand for characters\n"
                "(default auto)",
        .apply =
            [](std::string_view value, CommandLine* line) {
              // As with the line ends, empty means auto and takes back an earlier choice.
              line->format.encoding = value == "auto" ? std::nullopt
                                      : value == "cp437"
                                          ? std::optional(Encoding::Cp437)
                                          : std::optional(Encoding::Utf8);
              return true;
            },
    },
    OptionEntry{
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
    OptionEntry{
        .longName = "help",
        .shortName = 'h',
        .program = OptionProgram::Both,
        .help = "print this help and exit",
        .apply = setFlag<&CommandLine::help>,
    },
    OptionEntry{
        .longName = "version",
        .program = OptionProgram::Both,
        .help = "print the version and licence and exit",
        .apply = setFlag<&CommandLine::version>,
    },
    OptionEntry{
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
    OptionEntry{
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
    OptionEntry{
        .longName = "terminal",
        .program = OptionProgram::Interactive,
        .help = "run in the terminal",
        .apply =
            [](std::string_view, CommandLine* line) {
              // --terminal and --window write the same field, so the last one given wins.
              line->front = FrontRequest::Terminal;
              return true;
            },
    },
    OptionEntry{
        .longName = "window",
        .program = OptionProgram::Interactive,
        .help = "run in a window of its own (the default\n"
                "when standard input is a terminal and\n"
                "standard output is not)",
        .apply =
            [](std::string_view, CommandLine* line) {
              line->front = FrontRequest::Window;
              return true;
            },
    },
    OptionEntry{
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

// Gives every entry a distinct number for getopt_long to return, as long as no two entries share a
// short letter. "margin" gives 'm'; "long-words", at index 9 and without a letter, gives 256 + 9 =
// 265. The codes follow from the table's order and are stored nowhere else, so entries may be
// moved freely.
int codeOf(size_t index) {
  const OptionEntry& entry = kTable[index];
  return entry.shortName != '\0' ? entry.shortName
                                 : kLongOnlyCode + static_cast<int>(index);
}

// The reverse of codeOf, by searching the table. It returns null only for a code that no entry
// has, such as an unknown short letter; codes that getopt_long took from our tables are always
// found.
const OptionEntry* entryWithCode(int code) {
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (codeOf(i) == code) return &kTable[i];
  }
  return nullptr;
}

// "-m/--margin" or "--line-ends", as usage errors name an option.
std::string nameOf(const OptionEntry& entry) {
  std::string name;
  // The braces make a string of the three characters listed, "-m/" for the margin.
  if (entry.shortName != '\0') name = std::string{'-', entry.shortName, '/'};
  return name + "--" + std::string(entry.longName);
}

// "auto, crlf or lf".
std::string choiceList(const OptionEntry& entry) {
  std::string list;
  for (size_t i = 0; i < entry.choices.size(); ++i) {
    // The last choice follows " or " and the ones between follow a comma: with three choices, i =
    // 1 adds ", " and i = 2 adds " or ".
    if (i > 0) list += i + 1 == entry.choices.size() ? " or " : ", ";
    list += entry.choices[i];
  }
  return list;
}

// Choice entries leave their expected text unset, because the list of choices says it and cannot
// fall out of step with what is accepted.
std::string expectedOf(const OptionEntry& entry) {
  return entry.argument == OptionArgument::Choice ? choiceList(entry)
                                                  : std::string(entry.expected);
}

// The check that needs only the table. Numbers pass here because their apply function checks the
// range, and flags have no value to check. An empty text, as in "--output=", is refused, which
// lets an empty outputPath mean that the option was not given.
bool valueFits(const OptionEntry& entry, std::string_view value) {
  switch (entry.argument) {
    case OptionArgument::Choice:
      return std::ranges::find(entry.choices, value) != entry.choices.end();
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
  // For "--line=x" the '=' is at 6, so 4 characters are taken: "line". Without a '=', find returns
  // npos, and npos - 2 is still longer than any argument, so the whole rest is taken. The argument
  // must begin with "--".
  std::string_view name = arg.substr(2, arg.find('=') - 2);
  std::string matches;
  size_t count = 0;
  for (const OptionEntry& entry : kTable) {
    // getopt_long accepts any unambiguous beginning of a long name, so the candidates are found
    // the same way. "--out" fits two entries and is reported as "--output or --output-line-ends";
    // the full "--output" is an exact match and does not come here.
    if (entry.longName.starts_with(name)) {
      matches += (count++ > 0 ? " or --" : "--") + std::string(entry.longName);
    }
  }
  if (count > 1) {
    return "option --" + std::string(name) + " is ambiguous: " + matches;
  }
  return "unknown option --" + std::string(name);
}

// The long options point at names in the option table, while the short ones are a string of their
// own. The object must outlive the scan that uses it.
struct GetoptTables {
  std::string shortOptions;
  std::vector<option> longOptions;
};

GetoptTables getoptTables() {
  // The leading ':' keeps getopt_long quiet and tells a missing value from
  // an unknown option.
  GetoptTables tables{":", {}};
  for (size_t i = 0; i < kTable.size(); ++i) {
    const OptionEntry& entry = kTable[i];
    const bool takesValue = entry.argument != OptionArgument::None;
    if (entry.shortName != '\0') {
      tables.shortOptions += entry.shortName;
      // A colon after a letter tells getopt_long that the option needs a value. With the leading
      // colon the whole string comes to ":m:w:g:p:usctPo:ih".
      if (takesValue) tables.shortOptions += ':';
    }
    // The table's names are string literals, ended as getopt_long needs.
    tables.longOptions.push_back({entry.longName.data(),
                                  takesValue ? required_argument : no_argument,
                                  nullptr, codeOf(i)});
  }
  // getopt_long is given no length; it stops at this entry of zeros.
  tables.longOptions.push_back({nullptr, 0, nullptr, 0});
  return tables;
}

// Notes the first option of each program given: the batch command's
// choose it, the interactive program's do not go with it.
void record(const OptionEntry& entry, CommandLine* line) {
  // Options of both programs have nothing to note, hence the null pointer. What is stored is the
  // long name, whatever form was typed: "-60" is noted as "width".
  std::string* first =
      entry.program == OptionProgram::Batch         ? &line->batchOption
      : entry.program == OptionProgram::Interactive ? &line->interactiveOption
                                                    : nullptr;
  if (first != nullptr && first->empty()) *first = entry.longName;
}

}  // namespace

std::span<const OptionEntry> optionTable() { return kTable; }

std::variant<CommandLine, UsageError> parseCommandLine(
    const std::vector<std::string>& args) {
  // getopt_long reorders its array, so it gets a copy; fmt's -WIDTH becomes
  // -w WIDTH, up to the "--" that ends the options.
  std::vector<std::string> strings = args;
  for (std::string& arg : strings) {
    if (arg == "--") break;
    // The length test spares a lone "-", which names standard input; all_of would be true for its
    // empty rest.
    if (arg.size() > 1 && arg[0] == '-' &&
        std::all_of(arg.begin() + 1, arg.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
      // "-72" becomes "-w72", one argument with its value attached, so it goes through the same
      // checks as --width and an error names that option.
      arg.insert(1, "w");
    }
  }
  // getopt_long skips the first element as the program's name, which args does not hold. It must
  // go in before the pointers below are taken, since inserting moves the strings.
  strings.insert(strings.begin(), "linefitter");
  std::vector<char*> argv;
  // The pointers lead into the strings themselves, so the vector must not change from here on.
  // getopt_long swaps only the pointers.
  for (std::string& s : strings) argv.push_back(s.data());
  // The closing null follows the convention for argv. argc does not count it, and the list of
  // names leaves it out.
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
      // A missing value is reported only for an option getopt_long knows, and optopt then holds
      // that option's code, so the entry exists.
      const OptionEntry& entry = *entryWithCode(optopt);
      return UsageError{nameOf(entry) + " needs " + expectedOf(entry)};
    }
    if (code == '?') {
      // getopt_long sets optopt to 0 for a long option it cannot match to one name. It has already
      // stepped past the argument, which is therefore the one before optind.
      if (optopt == 0) return UsageError{longOptionError(argv[optind - 1])};
      // A known code here means that a flag was given a value: "--help=now" yields "-h/--help
      // takes no value". An unknown short letter has no entry and falls through.
      if (const OptionEntry* entry = entryWithCode(optopt)) {
        return UsageError{nameOf(*entry) + " takes no value"};
      }
      return UsageError{"unknown option -" + std::string{char(optopt)}};
    }
    const OptionEntry& entry = *entryWithCode(code);
    // optarg is null for a flag, and a string_view must not be made from a null pointer.
    const std::string_view value = optarg != nullptr ? optarg : "";
    // The order matters: the apply functions of the choices map unknown words to some default, so
    // valueFits has to refuse them first.
    if (!valueFits(entry, value) || !entry.apply(value, &line)) {
      return UsageError{nameOf(entry) + " takes " + expectedOf(entry) +
                        ", not \"" + std::string(value) + "\""};
    }
    record(entry, &line);
  }
  // The names, in their order, are what getopt_long moved behind the
  // options.
  line.names.assign(argv.begin() + optind, argv.end() - 1);
  // From here on the rules between options are checked, now that all of them are known.
  if (line.inPlace) {
    if (!line.outputPath.empty()) {
      return UsageError{"-i/--in-place and -o/--output do not go together"};
    }
    // No name would mean standard input, which has no file to replace; "-" is refused below for
    // the same reason.
    if (line.names.empty()) return UsageError{"-i/--in-place needs a FILE"};
    if (std::ranges::find(line.names, "-") != line.names.end()) {
      return UsageError{"-i/--in-place cannot replace standard input"};
    }
  }
  // Only an outright request for the host layout conflicts. Auto passes, as marked mode itself
  // leads to the PC layout.
  if (line.marked && line.layout == Layout::Host) {
    return UsageError{"-P/--pagefitter needs the PC layout, not --layout=host"};
  }
  // The narrower limit applies only where the PC layout is already certain. "--layout=pc -m 300"
  // fails here, while "-m 300" alone passes, since auto depends on the input's line ends. The
  // message spells out its numbers, so they must be changed along with the constants.
  if ((line.marked || line.layout == Layout::Pc) &&
      line.margin > CommandLine::kMaxPcMargin) {
    return UsageError{"the PC layout takes a margin from 2 to 255, not " +
                      std::to_string(line.margin)};
  }
  // A goal equal to the margin is allowed. Without -m the comparison is with the margin's initial
  // value, so "-g 70" alone fails against the default of 60.
  if (line.host.goal && *line.host.goal > line.margin) {
    return UsageError{"-g/--goal takes a width no greater than the margin " +
                      std::to_string(line.margin)};
  }
  // Done last, so that it does not matter whether --fill stood before or after --goal.
  if (line.host.goal && !line.fillGiven) line.host.fill = FillMethod::Optimal;
  return line;
}

namespace {

// Width of the option column; every line of an option's description starts after this many
// characters.
constexpr size_t kHelpColumn = 35;

// "  -m, --margin=WIDTH" or "      --line-ends=auto|crlf|lf".
std::string optionColumn(const OptionEntry& entry) {
  // Both forms are five characters wide, so the long names line up. The count and the blank need
  // parentheses: in braces they would be two characters of text.
  std::string text = entry.shortName != '\0'
                         ? std::string{' ', ' ', '-', entry.shortName, ','}
                         : std::string(5, ' ');
  text += " --" + std::string(entry.longName);
  if (entry.argument == OptionArgument::Choice) {
    text += '=';
    for (size_t i = 0; i < entry.choices.size(); ++i) {
      if (i > 0) text += '|';
      text += entry.choices[i];
    }
  } else if (entry.argument != OptionArgument::None) {
    text += "=" + std::string(entry.valueName);
  }
  return text;
}

void appendOption(const OptionEntry& entry, std::string* help) {
  std::string left = optionColumn(entry);
  // At least two blanks must stay between the columns. "      --encoding=auto|cp437|utf-8" has 33
  // characters and just fits; anything longer gets a line of its own, and its description starts
  // on the next.
  if (left.size() + 2 > kHelpColumn) {
    *help += left + "\n";
    left.clear();
  }
  std::string_view lines = entry.help;
  for (;;) {
    const size_t end = lines.find('\n');
    // In the first round this pads the option's text; in later ones left is empty and becomes pure
    // indentation. On the last line end is npos, so substr takes all that remains. A description
    // must not end in a line feed, or a line of blanks would follow it.
    left.resize(kHelpColumn, ' ');
    *help += left + std::string(lines.substr(0, end)) + "\n";
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
    left.clear();
  }
}

}  // namespace

// Only the option list comes from the table. The usage lines above it and the notes below are
// fixed text, so a change to exit statuses, detection or defaults has to be made there by hand.
std::string helpText() {
  std::string help =
      "usage: linefitter [OPTION]... [FILE]...\n"
      "Re-flows the paragraphs of each FILE into lines no longer than the\n"
      "margin and writes them to standard output, one FILE after the other.\n"
      "FILE \"-\" or none is standard input. With -o the output goes to a new\n"
      "file that replaces FILE only when every job has succeeded; with -i\n"
      "each FILE is replaced so by its own result. A failure leaves them as\n"
      "they were.\n"
      "The batch command runs when FILE or a batch option is given, or\n"
      "standard input is not a terminal and no front is asked for; otherwise\n"
      "the interactive program runs, in the terminal or in a window of its\n"
      "own.\n";
  const std::pair<OptionProgram, const char*> groups[] = {
      {OptionProgram::Batch, "Batch command:"},
      {OptionProgram::Both, "Both programs:"},
      {OptionProgram::Interactive, "Interactive program:"},
  };
  // Goes through the table once for each group, so the options keep the table's order under each
  // title, and an entry may stand anywhere in the table.
  for (const auto& [program, title] : groups) {
    help += std::string("\n") + title + "\n";
    for (const OptionEntry& entry : kTable) {
      if (entry.program == program) appendOption(entry, &help);
    }
  }
  help +=
      "\n"
      "auto detection: lf if line feeds of their own outnumber carriage "
      "returns,\n"
      "  or if the start holds no line end at all, else crlf;\n"
      "  utf-8 after a byte order mark, with lf or valid UTF-8, else cp437;\n"
      "  in a file, a start of plain ASCII leaves it to the first byte above "
      "127.\n"
      "\n"
      "Layouts: pc drops dot-command lines, trims every line and opens a\n"
      "  paragraph with three blanks instead of an empty line; host keeps\n"
      "  every word, empty line, indentation, quote and comment prefix and\n"
      "  list item, and leaves code blocks, tables and rules alone. auto:\n"
      "  pc for crlf input and in marked mode, host for lf.\n"
      "\n"
      "On the form, typed characters overwrite; Insert toggles insert mode,\n"
      "Delete deletes, the cursor keys (the keypad's 4 and 6 where the "
      "terminal\n"
      "tells them from the digits) move, and Enter ends a field. Any key "
      "stops\n"
      "a job. The interactive program ends only with N at \"Do Another? "
      "(Y/N)\".\n"
      "\n"
      "Exit status: 0 done; 1 a word wider than the margin in a batch job, or\n"
      "a failure that ends the interactive program, such as a screen it "
      "cannot\n"
      "show; 2 a file that cannot be opened, read or written; 64 bad usage;\n"
      "128+N ended by signal N (129 also when the window is closed).\n"
      "\n"
      "Environment: TERM (the terminal type); LANG, LC_ALL or LC_CTYPE (the\n"
      "screen's characters); SDL_AUDIODRIVER (the audio of --sound=auto).\n"
      "The manual page linefitter(1) has the rest.\n";
  return help;
}

}  // namespace lf
