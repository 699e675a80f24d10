/*
 * Checks the option parser, the help text and the manual against one another. Tables of cases
 * drive parseCommandLine: an accepted argument list is compared with a default CommandLine that
 * the case has changed, a refused one by its exact message. The tests at the end walk
 * optionTable() or search the finished help text, so an option added to the table is tried in the
 * parser and looked up in the help and the manual without a new case.
 */
#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

namespace lf {
namespace {

// One accepted argument list, without the program name. `expected` is run on a CommandLine fresh
// from its defaults, so a case names only what differs, and a compared field that the parser
// changed by mistake fails too. `name` becomes part of the test's name: it must be unique within
// its suite and hold only letters, digits and underscores.
struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  std::function<void(CommandLine*)> expected;  // changes from the defaults
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, FillsTheCommandLine) {
  auto parsed = parseCommandLine(GetParam().args);
  // ASSERT stops here on a usage error, since the std::get below would throw on the wrong
  // alternative. The streamed message is evaluated only on failure, when the variant does hold a
  // UsageError.
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
      << std::get<UsageError>(parsed).message;
  const CommandLine& line = std::get<CommandLine>(parsed);
  CommandLine expected;
  GetParam().expected(&expected);
  EXPECT_EQ(line.margin, expected.margin);
  EXPECT_EQ(line.marked, expected.marked);
  EXPECT_EQ(line.longWords, expected.longWords);
  EXPECT_EQ(line.dosNames, expected.dosNames);
  EXPECT_EQ(line.format.lineEnds, expected.format.lineEnds);
  EXPECT_EQ(line.format.encoding, expected.format.encoding);
  EXPECT_EQ(line.format.outputLineEnds, expected.format.outputLineEnds);
  EXPECT_EQ(line.sound, expected.sound);
  EXPECT_EQ(line.recordTonesPath, expected.recordTonesPath);
  EXPECT_EQ(line.front, expected.front);
  EXPECT_EQ(line.squarePixels, expected.squarePixels);
  EXPECT_EQ(line.names, expected.names);
  EXPECT_EQ(line.outputPath, expected.outputPath);
  EXPECT_EQ(line.inPlace, expected.inPlace);
  EXPECT_EQ(line.help, expected.help);
  EXPECT_EQ(line.version, expected.version);
  // Only the first option of each program is noted, so these two depend on the order of the
  // arguments and not just on the values.
  EXPECT_EQ(line.batchOption, expected.batchOption);
  EXPECT_EQ(line.interactiveOption, expected.interactiveOption);
}

// `option` is the long name expected as the first batch option: -m and -w set the same margin but
// are noted as "margin" and "width".
ParseCase margin(const char* name, std::vector<std::string> args, int width,
                 const char* option = "margin") {
  // Captured by value, because the function is called after this helper has returned; `option`
  // stays a bare pointer, so pass a string literal.
  return {name, std::move(args), [width, option](CommandLine* l) {
            l->margin = width;
            l->batchOption = option;
          }};
}

// Marked mode given first, then the margin.
ParseCase marked(const char* name, std::vector<std::string> args, int width) {
  return {name, std::move(args), [width](CommandLine* l) {
            l->marked = true;
            l->margin = width;
            l->batchOption = "pagefitter";
          }};
}

// Covers the ways getopt_long lets one option be written. In "-Pm60" P takes no value, so m
// follows in the same argument and takes the rest, 60; in "-Pw", "25" nothing is left after w, so
// the next argument is its value. "--marg=33" is taken because the prefix fits one long name only.
// LastWins ends with margin 40 from -w40, yet batchOption stays "margin" from the earlier -m.
INSTANTIATE_TEST_SUITE_P(
    Spellings, ParseTest,
    testing::Values(
        ParseCase{"Nothing", {}, [](CommandLine*) {}},
        margin("ShortApart", {"-m", "20"}, 20),
        margin("ShortAttached", {"-m20"}, 20),
        margin("LongEquals", {"--margin=2"}, 2),
        margin("LongApart", {"--margin", "255"}, 255),
        margin("LongPrefix", {"--marg=33"}, 33),
        margin("Width", {"-w", "30"}, 30, "width"),
        margin("WidthLong", {"--width=31"}, 31, "width"),
        margin("LastWins", {"-m", "20", "-w40"}, 40),
        marked("Cluster", {"-Pm60"}, 60),
        marked("ClusterValueApart", {"-Pw", "25"}, 25),
        ParseCase{"DashIsAName",
                  {"-", "-"},
                  [](CommandLine* l) {
                    l->names = {"-", "-"};
                  }},
        ParseCase{"DoubleDashEndsOptions",
                  {"--", "-m", "--help"},
                  [](CommandLine* l) {
                    // The "--" itself is dropped and what follows is taken as names, so `help`
                    // stays false and no batch option is noted.
                    l->names = {"-m", "--help"};
                  }},
        ParseCase{"NamesAmongOptions",
                  {"in.txt", "-m", "20", "out.txt", "-P"},
                  [](CommandLine* l) {
                    l->names = {"in.txt", "out.txt"};
                    l->margin = 20;
                    l->marked = true;
                    l->batchOption = "margin";
                  }},
        ParseCase{"EmptyName", {""}, [](CommandLine* l) { l->names = {""}; }},
        ParseCase{"EveryNameAnInput",
                  {"a", "b", "-o", "out", "c"},
                  [](CommandLine* l) {
                    l->names = {"a", "b", "c"};
                    l->outputPath = "out";
                    l->batchOption = "output";
                  }},
        ParseCase{"OutputLong",
                  {"--output=-", "a"},
                  [](CommandLine* l) {
                    l->names = {"a"};
                    // Stored as given, not turned into the empty path that also means standard
                    // output.
                    l->outputPath = "-";
                    l->batchOption = "output";
                  }},
        ParseCase{"InPlace",
                  {"a", "--in-place", "b"},
                  [](CommandLine* l) {
                    l->names = {"a", "b"};
                    l->inPlace = true;
                    l->batchOption = "in-place";
                  }},
        ParseCase{"DosNames",
                  {"--dos-names"},
                  [](CommandLine* l) {
                    l->dosNames = true;
                    l->batchOption = "dos-names";
                  }},
        ParseCase{"RecordTonesApart",
                  {"--record-tones", "t.wav"},
                  [](CommandLine* l) {
                    l->recordTonesPath = "t.wav";
                    l->interactiveOption = "record-tones";
                  }},
        ParseCase{"BothProgramsNoteNeither",
                  {"--line-ends=lf", "--help", "--version"},
                  [](CommandLine* l) {
                    // Options of both programs leave batchOption and interactiveOption empty, and
                    // --help does not keep --version from being read.
                    l->format.lineEnds = LineEnds::Unix;
                    l->help = true;
                    l->version = true;
                  }},
        ParseCase{"ShortHelp", {"-h"}, [](CommandLine* l) { l->help = true; }},
        ParseCase{"FirstOfEachProgramNoted",
                  {"--sound=off", "-P", "--record-tones=a.wav", "-m", "9"},
                  [](CommandLine* l) {
                    l->sound = SoundMode::Off;
                    l->marked = true;
                    l->recordTonesPath = "a.wav";
                    l->margin = 9;
                    // -P is the first batch option and --sound the first interactive one; the
                    // later -m and --record-tones set their values but do not replace those names.
                    l->batchOption = "pagefitter";
                    l->interactiveOption = "sound";
                  }}),
    [](const testing::TestParamInfo<ParseCase>& info) {
      return info.param.name;
    });

// Every value of every choice.
INSTANTIATE_TEST_SUITE_P(
    Choices, ParseTest,
    testing::Values(
        ParseCase{"LineEndsAuto", {"--line-ends=auto"}, [](CommandLine*) {}},
        ParseCase{"LineEndsCrlf",
                  {"--line-ends=crlf"},
                  [](CommandLine* l) { l->format.lineEnds = LineEnds::Pc; }},
        ParseCase{"LineEndsLf",
                  {"--line-ends", "lf"},
                  [](CommandLine* l) { l->format.lineEnds = LineEnds::Unix; }},
        ParseCase{"LineEndsBackToAuto",
                  {"--line-ends=lf", "--line-ends=auto"},
                  [](CommandLine*) {}},
        ParseCase{"EncodingAuto", {"--encoding=auto"}, [](CommandLine*) {}},
        ParseCase{"EncodingCp437",
                  {"--encoding=cp437"},
                  [](CommandLine* l) { l->format.encoding = Encoding::Cp437; }},
        ParseCase{"EncodingUtf8",
                  {"--encoding=utf-8"},
                  [](CommandLine* l) { l->format.encoding = Encoding::Utf8; }},
        ParseCase{
            "OutputCrlf",
            {"--output-line-ends=crlf"},
            [](CommandLine* l) { l->format.outputLineEnds = LineEnds::Pc; }},
        ParseCase{
            "OutputLf",
            {"--output-line-ends=lf"},
            [](CommandLine* l) { l->format.outputLineEnds = LineEnds::Unix; }},
        ParseCase{"LongWordsStop",
                  {"--long-words=stop"},
                  [](CommandLine* l) {
                    l->longWords = LongWords::Stop;
                    l->batchOption = "long-words";
                  }},
        ParseCase{"LongWordsKeep",
                  {"--long-words=keep"},
                  [](CommandLine* l) {
                    l->longWords = LongWords::Keep;
                    l->batchOption = "long-words";
                  }},
        ParseCase{"SoundAuto",
                  {"--sound=off", "--sound=auto"},
                  [](CommandLine* l) { l->interactiveOption = "sound"; }},
        ParseCase{"SoundBell",
                  {"--sound=bell"},
                  [](CommandLine* l) {
                    l->sound = SoundMode::Bell;
                    l->interactiveOption = "sound";
                  }},
        ParseCase{"SoundOff",
                  {"--sound=off"},
                  [](CommandLine* l) {
                    l->sound = SoundMode::Off;
                    l->interactiveOption = "sound";
                  }},
        ParseCase{"TheLastFrontCounts",
                  {"--window", "--square-pixels", "--terminal"},
                  [](CommandLine* l) {
                    // --terminal comes last and decides the front, but the name noted is still
                    // that of --window, the first. --square-pixels is kept although the terminal
                    // was chosen.
                    l->front = FrontRequest::Terminal;
                    l->squarePixels = true;
                    l->interactiveOption = "window";
                  }},
        ParseCase{"Window",
                  {"--window"},
                  [](CommandLine* l) {
                    l->front = FrontRequest::Window;
                    l->interactiveOption = "window";
                  }}),
    [](const testing::TestParamInfo<ParseCase>& info) {
      return info.param.name;
    });

// One refused argument list. `message` is the whole sentence, so any change of wording shows up
// here.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

class ParseErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrorTest, SaysWhy) {
  auto parsed = parseCommandLine(GetParam().args);
  ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
  EXPECT_EQ(std::get<UsageError>(parsed).message, GetParam().message);
}

// The start shared by the margin's value errors; each case adds the refused value in quotes. The
// limits are written out, so a change of kMinMargin or kMaxMargin has to be made here too.
const std::string kMarginTakes =
    "-m/--margin takes a whole number from 2 to 10000, not ";

// A margin of 300 lies within 2 to 10000 and passes its own check; it is refused only because the
// PC layout, asked for by name or needed by -P, stops at 255, hence the other wording. 99999999999
// does not fit an int of 32 bits and must be refused like 10001, not wrapped. A sign, a trailing
// blank or an empty value is refused as well. In "-io", "x", "a" the o takes x as its value, so -i
// meets an output path and the clash is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseErrorTest,
    testing::Values(
        ErrorCase{"Margin1", {"-m", "1"}, kMarginTakes + "\"1\""},
        ErrorCase{"Margin10001", {"-m10001"}, kMarginTakes + "\"10001\""},
        ErrorCase{"MarkedModeInTheHostLayout",
                  {"-P", "--layout=host"},
                  "-P/--pagefitter needs the PC layout, not --layout=host"},
        ErrorCase{"MarkedModeWiderThanThePcLayout",
                  {"-P", "-w", "300"},
                  "the PC layout takes a margin from 2 to 255, not 300"},
        ErrorCase{"PcLayoutWiderThanItTakes",
                  {"--layout=pc", "-300"},
                  "the PC layout takes a margin from 2 to 255, not 300"},
        ErrorCase{"GoalWiderThanTheMargin",
                  {"-w", "20", "-g", "30"},
                  "-g/--goal takes a width no greater than the margin 20"},
        ErrorCase{"MarginHuge",
                  {"-m", "99999999999"},
                  kMarginTakes + "\"99999999999\""},
        ErrorCase{"MarginNotANumber", {"--margin=x"}, kMarginTakes + "\"x\""},
        ErrorCase{"MarginSigned", {"-m", "+20"}, kMarginTakes + "\"+20\""},
        ErrorCase{"MarginTrailing", {"-m", "20 "}, kMarginTakes + "\"20 \""},
        ErrorCase{"MarginEmpty", {"--margin="}, kMarginTakes + "\"\""},
        ErrorCase{"Width1",
                  {"-w1"},
                  "-w/--width takes a whole number from 2 to 10000, not \"1\""},
        ErrorCase{"MarginMissing",
                  {"in", "-m"},
                  "-m/--margin needs a whole number from 2 to 10000"},
        ErrorCase{"MarginMissingInCluster",
                  {"-Pm"},
                  "-m/--margin needs a whole number from 2 to 10000"},
        ErrorCase{"LongMarginMissing",
                  {"--margin"},
                  "-m/--margin needs a whole number from 2 to 10000"},
        ErrorCase{"LineEnds",
                  {"--line-ends=cr"},
                  "--line-ends takes auto, crlf or lf, not \"cr\""},
        ErrorCase{"LineEndsMissing",
                  {"--line-ends"},
                  "--line-ends needs auto, crlf or lf"},
        ErrorCase{"LineEndsCase",
                  {"--line-ends=LF"},
                  "--line-ends takes auto, crlf or lf, not \"LF\""},
        ErrorCase{"Encoding",
                  {"--encoding=utf8"},
                  "--encoding takes auto, cp437 or utf-8, not \"utf8\""},
        ErrorCase{"OutputLineEndsAuto",
                  {"--output-line-ends=auto"},
                  "--output-line-ends takes crlf or lf, not \"auto\""},
        ErrorCase{"LongWords",
                  {"--long-words=split"},
                  "--long-words takes stop or keep, not \"split\""},
        ErrorCase{"Sound",
                  {"--sound=loud"},
                  "--sound takes auto, bell or off, not \"loud\""},
        ErrorCase{
            "SoundMissing", {"--sound"}, "--sound needs auto, bell or off"},
        ErrorCase{"RecordTonesEmpty",
                  {"--record-tones="},
                  "--record-tones takes a file name, not \"\""},
        ErrorCase{"RecordTonesMissing",
                  {"--record-tones"},
                  "--record-tones needs a file name"},
        ErrorCase{"ValueForAFlag",
                  {"--pagefitter=yes"},
                  "-P/--pagefitter takes no value"},
        ErrorCase{"ValueForALongOnlyFlag",
                  {"--dos-names=1"},
                  "--dos-names takes no value"},
        ErrorCase{"UnknownShort", {"-x"}, "unknown option -x"},
        ErrorCase{"UnknownInCluster", {"-Px"}, "unknown option -x"},
        ErrorCase{"UnknownLong", {"--soundx=off"}, "unknown option --soundx"},
        ErrorCase{
            "Ambiguous",
            {"--l=lf"},
            "option --l is ambiguous: --long-words or --layout or --line-ends"},
        ErrorCase{"OutputEmpty",
                  {"--output=", "a"},
                  "-o/--output takes a file name, not \"\""},
        ErrorCase{"InPlaceWithOutput",
                  {"-io", "x", "a"},
                  "-i/--in-place and -o/--output do not go together"},
        ErrorCase{"InPlaceWithoutFile", {"-i"}, "-i/--in-place needs a FILE"},
        ErrorCase{"InPlaceOnStandardInput",
                  {"-i", "a", "-"},
                  "-i/--in-place cannot replace standard input"}),
    [](const testing::TestParamInfo<ErrorCase>& info) {
      return info.param.name;
    });

// A value the option takes, for trying every option of the table.
std::string goodValue(const OptionEntry& entry) {
  switch (entry.argument) {
    case OptionArgument::None:
      // Empty also tells the caller to add no "=" to the long spelling.
      return "";
    case OptionArgument::Number:
      // Within 2 to 255 and below the default margin of 60, so it suits a margin in both layouts
      // and a goal, which may not exceed the margin.
      return "20";
    case OptionArgument::Choice:
      return std::string(entry.choices.back());
    case OptionArgument::Text:
      return "x";
  }
  return "";
}

// Every option of the table is taken in both its spellings and is shown by
// the help, under its program's heading.
TEST(OptionTableTest, ParserAndHelpCoverEveryOption) {
  const std::string help = helpText();
  // Indexed by the value of OptionProgram, so the order must stay Batch, Both, Interactive. The
  // newlines make a match a line of its own.
  const std::string headings[] = {"\nBatch command:\n", "\nBoth programs:\n",
                                  "\nInteractive program:\n"};
  for (const OptionEntry& entry : optionTable()) {
    const std::string value = goodValue(entry);
    std::vector<std::string> spellings = {"--" + std::string(entry.longName) +
                                          (value.empty() ? "" : "=" + value)};
    // Builds the option's column as the help prints it: "-m, --margin=" and the value's name, or
    // for choices a and b "--name=a|b".
    std::string column = "--" + std::string(entry.longName);
    if (entry.argument == OptionArgument::Choice) {
      column += "=";
      for (std::string_view choice : entry.choices) {
        // The last choice is recognised by its text, so the choices of an option must differ from
        // one another.
        column +=
            std::string(choice) + (choice == entry.choices.back() ? "" : "|");
      }
    } else if (entry.argument != OptionArgument::None) {
      column += "=" + std::string(entry.valueName);
    }
    if (entry.shortName != '\0') {
      spellings.push_back(std::string{'-', entry.shortName} + value);
      column = std::string{'-', entry.shortName, ',', ' '} + column;
    }
    // With a FILE, which -i needs.
    for (const std::string& spelling : spellings) {
      EXPECT_TRUE(std::holds_alternative<CommandLine>(
          parseCommandLine({spelling, "file"})))
          << spelling;
    }
    // The two blanks are the indent of an option's line and keep a mention inside a sentence from
    // matching. ASSERT, because `at` is used as an index next.
    const size_t at = help.find("  " + column);
    ASSERT_NE(at, std::string::npos) << column << " missing in\n" << help;
    // The 2 skips the indent. A blank must follow, or the column would be only the beginning of a
    // longer one.
    EXPECT_TRUE(std::isspace(help[at + 2 + column.size()])) << column;
    const size_t heading = help.find(headings[static_cast<int>(entry.program)]);
    // Interactive is the last group and ends with the text; its index plus one would be past the
    // array.
    const size_t nextHeading =
        entry.program == OptionProgram::Interactive
            ? help.size()
            : help.find(headings[static_cast<int>(entry.program) + 1]);
    EXPECT_GT(at, heading) << column;
    EXPECT_LT(at, nextHeading) << column;
    // Looks for the first line of the option's help only; when there is no '\n', find gives npos
    // and substr takes it all.
    EXPECT_NE(
        help.find(std::string(entry.help.substr(0, entry.help.find('\n')))),
        std::string::npos)
        << column;
  }
}

TEST(OptionTableTest, HelpFitsEightyColumnsAndNamesTheDetection) {
  const std::string help = helpText();
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    // size() counts bytes, so a character of several bytes in UTF-8 uses up more than one of the
    // 80.
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_TRUE(help.starts_with("usage: linefitter [OPTION]... [FILE]...\n"));
  EXPECT_NE(help.find("\nauto detection: "), std::string::npos);
}

// --help is the one page a user without the manual has: it must also say
// how to get out of the form and what a script can read from the status.
TEST(OptionTableTest, HelpSaysTheWayOutTheStatusesAndTheEnvironment) {
  const std::string help = helpText();
  // Fragments, each of which must stand on one line of the help: a new line break inside one fails
  // the test although the words are all there.
  const char* named[] = {
      "Insert",
      "Delete",
      "cursor keys",
      "keypad's 4 and 6",
      "Enter",
      "Any key stops",
      "N at \"Do Another? (Y/N)\"",
      "Exit status: 0 done",
      "1 a word wider",
      "2 a file",
      "64 bad usage",
      "128+N ended by signal N",
      "TERM",
      "LANG",
      "SDL_AUDIODRIVER",
      "linefitter(1)",
  };
  for (const char* text : named) {
    EXPECT_NE(help.find(text), std::string::npos) << text << " in\n" << help;
  }
}

// The manual's OPTIONS section, as roff source.
std::string manualOptions() {
  // A file that cannot be opened gives an empty text here, no heading and so an empty result,
  // which the test refuses.
  std::ifstream file(std::string(LINEFITTER_SOURCE_DIR) + "/docs/linefitter.1");
  std::stringstream text;
  text << file.rdbuf();
  const std::string manual = text.str();
  const size_t start = manual.find("\n.SH OPTIONS\n");
  if (start == std::string::npos) return "";
  // The search starts one past `start`, or it would find the OPTIONS heading again. If no section
  // follows, npos minus `start` is still more than what is left, and substr stops at the end.
  return manual.substr(start, manual.find("\n.SH ", start + 1) - start);
}

// roff's "\-" for every hyphen of `name`.
std::string roffHyphens(std::string_view name) {
  std::string escaped;
  for (char c : name) {
    // "--in-place" becomes "\-\-in\-place"; other characters pass unchanged.
    if (c == '-') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The manual is written by hand: an option added to the table must not be
// missing from it.
TEST(OptionTableTest, TheManualDescribesEveryOption) {
  const std::string options = manualOptions();
  ASSERT_FALSE(options.empty());
  // Tells whether `spelling` occurs whole. Searching "\-i" also hits the second hyphen of
  // "\-\-in\-place", where the n after it rules the match out, and the search goes on one
  // character further.
  auto named = [&](const std::string& spelling) {
    for (size_t at = options.find(spelling); at != std::string::npos;
         at = options.find(spelling, at + 1)) {
      const size_t end = at + spelling.size();
      // A backslash after the match may begin "\-" and so a longer name, as "\-\-line" within
      // "\-\-line\-ends". A font escape directly after the spelling is ruled out too, so the
      // manual needs one place without it. The cast is there because isalnum is undefined for
      // negative char values.
      if (end == options.size() ||
          (!std::isalnum(static_cast<unsigned char>(options[end])) &&
           options[end] != '\\')) {
        return true;
      }
    }
    return false;
  };
  for (const OptionEntry& entry : optionTable()) {
    EXPECT_TRUE(named(roffHyphens("--" + std::string(entry.longName))))
        << entry.longName;
    if (entry.shortName != '\0') {
      EXPECT_TRUE(named(roffHyphens(std::string{'-', entry.shortName})))
          << entry.shortName;
    }
  }
}

}  // namespace
}  // namespace lf
