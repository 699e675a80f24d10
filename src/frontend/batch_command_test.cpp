#include "frontend/batch_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/test_support.h"

// POSIX leaves this declaration to the program; the spawned process below is given the test's own
// environment through it.
extern char** environ;

namespace lf {
namespace {

// What one run left behind. The two texts are read back only after the command has returned and
// its descriptors are closed.
struct BatchRun {
  int status = -1;
  std::string out;
  std::string err;
};

class BatchCommandTest : public testing::Test {
 protected:
  // The names "stdout" and "stderr" in this folder are taken by the run helper, so a test's own
  // files need other names.
  std::string path(const std::string& name) const {
    return (dir.path() / name).string();
  }

  // Runs the command with `stdinBytes` on a pipe as standard input and files
  // as standard output and error.
  BatchRun run(const std::vector<std::string>& args,
               const std::string& stdinBytes = "") {
    // The write end is closed before the command starts, so that it reads the given bytes and then
    // meets the end of its input. With the end still open here, its read would wait forever.
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    // The bytes are written on this thread before anyone reads them, so a text larger than the
    // pipe's room would block the write for good.
    EXPECT_LT(stdinBytes.size(), 4096u) << "must fit in the pipe";
    EXPECT_EQ(::write(pipeFds[1], stdinBytes.data(), stdinBytes.size()),
              static_cast<ssize_t>(stdinBytes.size()));
    ::close(pipeFds[1]);
    // Truncated on opening, because a test may run the command several times in one folder and
    // must not see an earlier run's text.
    int out =
        ::open(path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err =
        ::open(path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    BatchRun result;
    // The descriptors go in the order input, output, error. They remain the fixture's to close
    // once the command is done.
    result.status = test::runBatch(args, {pipeFds[0], out, err});
    ::close(pipeFds[0]);
    ::close(out);
    ::close(err);
    result.out = dir.read("stdout");
    result.err = dir.read("stderr");
    return result;
  }

  // Runs the command with the test's folder as the current folder, where
  // relative names start.
  BatchRun runInFolder(const std::vector<std::string>& args,
                       const std::string& stdinBytes = "") {
    // The current folder belongs to the whole process, so it is put back after the run, before
    // other tests resolve relative names.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    BatchRun result = run(args, stdinBytes);
    std::filesystem::current_path(before);
    return result;
  }

  // GoogleTest builds a new fixture object for each test and each parameter, so files are shared
  // between the runs of one test but not between tests.
  test::TempDir dir;
};

// Arguments, without the program's name, and the two settings objects they should lead to.
struct SettingsCase {
  const char* name;
  std::vector<std::string> args;
  BatchJobSettings job;
  FileTableSettings files;
};

class BatchSettingsTest : public testing::TestWithParam<SettingsCase> {};

EngineSettings engineOf(int margin, MarkMode mode,
                        std::optional<LongWords> longWords) {
  EngineSettings settings;
  settings.marginWidth = margin;
  settings.mode = mode;
  settings.longWords = longWords;
  return settings;
}

auto jobFields(const BatchJobSettings& s) {
  return std::tuple(s.inputPaths, s.output, s.outputPath, s.engine.marginWidth,
                    s.engine.mode, s.engine.longWords);
}

auto fileTableFields(const FileTableSettings& s) {
  return std::tuple(s.buffering, s.names, s.format.lineEnds, s.format.encoding,
                    s.format.outputLineEnds);
}

// What the arguments make of the job and of its file table.
TEST_P(BatchSettingsTest, ArgumentsReachTheJobAndTheFileTable) {
  // The result is a variant. The assertion ends the test on the other alternative, where std::get
  // would throw.
  auto parsed = parseCommandLine(GetParam().args);
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
  const CommandLine& line = std::get<CommandLine>(parsed);
  EXPECT_EQ(jobFields(batchJobSettings(line)), jobFields(GetParam().job));
  EXPECT_EQ(fileTableFields(batchFileTableSettings(line)),
            fileTableFields(GetParam().files));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchSettingsTest,
    testing::Values(
        SettingsCase{
            "Defaults",
            {},
            {{"-"},
             BatchOutput::Joined,
             "-",
             engineOf(60, MarkMode::Plain, std::nullopt)},
            {OutputBuffering::Gathered, NameRules::Host, {}},
        },
        SettingsCase{
            "InputOnly",
            {"in.txt", "--output-line-ends=lf", "-m", "2"},
            {{"in.txt"},
             BatchOutput::Joined,
             "-",
             engineOf(2, MarkMode::Plain, std::nullopt)},
            {OutputBuffering::Gathered,
             NameRules::Host,
             {std::nullopt, std::nullopt, LineEnds::Unix}},
        },
        SettingsCase{
            "EverythingGiven",
            {"-Pw", "33", "--long-words=keep", "--dos-names", "--line-ends=lf",
             "--encoding=cp437", "--output-line-ends=crlf", "in.txt", "-o",
             "out.txt", "more.txt"},
            {{"in.txt", "more.txt"},
             BatchOutput::Joined,
             "out.txt",
             engineOf(33, MarkMode::Marked, LongWords::Keep)},
            {OutputBuffering::Gathered,
             NameRules::Pc,
             {LineEnds::Unix, Encoding::Cp437, LineEnds::Pc}},
        },
        SettingsCase{
            "InPlace",
            {"-i", "a.txt", "--in-place", "b.txt"},
            {{"a.txt", "b.txt"},
             BatchOutput::InPlace,
             "-",
             engineOf(60, MarkMode::Plain, std::nullopt)},
            {OutputBuffering::Gathered, NameRules::Host, {}},
        }),
    [](const testing::TestParamInfo<SettingsCase>& info) {
      return info.param.name;
    });

TEST_F(BatchCommandTest, FileToFile) {
  dir.write("in.txt",
            "Line one of text\r\ncontinues here.\r\n\r\nSecond "
            "paragraph.\r\n");
  BatchRun r = run({"-m", "20", path("in.txt"), "-o", path("out.txt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("out.txt"),
            "Line one of text\r\ncontinues here.\r\n   Second paragraph.\r\n");
}

struct OptionCase {
  const char* name;
  std::vector<std::string> options;
  std::string expected;
};

// The base already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test.
class BatchOptionTest : public BatchCommandTest,
                        public testing::WithParamInterface<OptionCase> {};

// The margin and mode options in each spelling, over standard input and
// output.
TEST_P(BatchOptionTest, ReformatsStandardInput) {
  std::vector<std::string> args = GetParam().options;
  args.push_back("-");
  BatchRun r =
      run(args, "one two three four five six seven\r\n\r\neight nine\r\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, GetParam().expected);
}

// At margin 12, "one two three" would be 13 columns, "three four five" 15 and "five six seven" 14,
// hence the breaks. The mark stands only on "+seven", the last line before the input's blank line;
// "nine", at the end of the input, has none.
const std::string kMarked12 =
    "one two\r\nthree four\r\nfive six\r\n+seven\r\n   eight\r\nnine\r\n";

INSTANTIATE_TEST_SUITE_P(
    Spellings, BatchOptionTest,
    testing::Values(
        OptionCase{"Default60",
                   {},
                   "one two three four five six seven\r\n   eight nine\r\n"},
        OptionCase{"ShortOptions", {"-m", "12", "-P"}, kMarked12},
        OptionCase{
            "LongOptions", {"--pagefitter", "--margin", "12"}, kMarked12},
        OptionCase{"AttachedValues", {"-m12", "-P"}, kMarked12},
        OptionCase{"EqualsValue", {"--margin=12", "-P"}, kMarked12},
        OptionCase{"PlainMode",
                   {"-m", "12"},
                   "one two\r\nthree four\r\nfive six\r\nseven\r\n   "
                   "eight\r\nnine\r\n"}),
    [](const testing::TestParamInfo<OptionCase>& info) {
      return info.param.name;
    });

// No names, "-" and, by the PC's rules, the devices all stand for the
// standard streams.
TEST_F(BatchCommandTest, StandardStreamsByNameAndDevice) {
  const std::string input = "a b\r\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {},
           {"-"},
           {"-", "-o", "-"},
           {"--dos-names", "KYBD:", "-o", "SCRN:"},
           {"--dos-names", "kybd:"}}) {
    BatchRun r = run(args, input);
    EXPECT_EQ(r.status, 0) << testing::PrintToString(args) << " " << r.err;
    EXPECT_EQ(r.out, "a b\r\n") << testing::PrintToString(args);
  }
}

TEST_F(BatchCommandTest, StandardInputToFile) {
  BatchRun r = run({"-", "-o", path("out.txt")}, "x\r\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("out.txt"), "x\r\n");
}

TEST_F(BatchCommandTest, MissingInput) {
  BatchRun r = run({path("missing.txt"), "-o", path("out.txt")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "linefitter: " + path("missing.txt") +
                       ": No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(path("out.txt")));
}

// Standard output on the input file (as "1<>in.txt" gives it) is refused
// like a named output, whichever way the input was opened.
TEST_F(BatchCommandTest, StandardOutputThatIsTheInputIsRefused) {
  const std::string text = "some words that must stay as they are\r\n";
  for (bool inputByName : {true, false}) {
    dir.write("in.txt", text);
    int input = ::open(path("in.txt").c_str(), O_RDONLY | O_CLOEXEC);
    int output = ::open(path("in.txt").c_str(), O_RDWR | O_CLOEXEC);
    int err = ::open(path("stderr").c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int status = test::runBatch(
        {"-m", "10", inputByName ? path("in.txt") : "-"}, {input, output, err});
    ::close(input);
    ::close(output);
    ::close(err);
    EXPECT_EQ(status, 2) << inputByName;
    EXPECT_EQ(dir.read("in.txt"), text) << inputByName;
    EXPECT_EQ(dir.read("stderr"),
              "linefitter: standard output: the file is open for reading\n")
        << inputByName;
  }
}

// A reader that has gone ends the run quietly, for the caller to end as a
// SIGPIPE does; a file size limit fails the write like any other file
// failure, and the named output stays as it was. Neither signal ends the
// command itself.
TEST_F(BatchCommandTest, BrokenPipeEndsQuietlyAndAFileSizeLimitIsAFailure) {
  struct sigaction ignore {
  }, savedPipe{}, savedSize{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &savedPipe);
  sigaction(SIGXFSZ, &ignore, &savedSize);
  // Unix text: a PC line this long would be told of as read in pieces.
  std::string words;
  while (words.size() < 8000) words += "word ";
  dir.write("in.txt", words + "\n");

  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);
  int err = ::open(path("stderr").c_str(),
                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_EQ(test::runBatch({"-m", "255", path("in.txt")}, {0, ends[1], err}),
            kBrokenPipeStatus);
  ::close(ends[1]);
  ::close(err);
  EXPECT_EQ(dir.read("stderr"), "");

  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lowered{1000, saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &lowered);
  dir.write("out.txt", "precious\n");
  BatchRun r = run({"-m", "255", path("in.txt"), "-o", path("out.txt")});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "linefitter: " + path("out.txt") + ": File too large\n");
  EXPECT_EQ(dir.read("out.txt"), "precious\n");
  EXPECT_EQ(test::folderEntries(dir.path()).size(), 4u)
      << "in.txt, out.txt, stdout, stderr and nothing else";

  sigaction(SIGPIPE, &savedPipe, nullptr);
  sigaction(SIGXFSZ, &savedSize, nullptr);
}

// Text whose result at margin 60 spans several of the gathered blocks
// that a regular file is written in, with lines of every length.
std::string severalBlocksOfText() {
  std::string text;
  for (int i = 0; text.size() < 4 * FileTable::kGatheredSize; ++i) {
    text += "paragraph " + std::to_string(i) + " holds";
    for (int w = 0; w < i % 23; ++w) text += " word" + std::to_string(w);
    text += "\r\n\r\n";
  }
  return text;
}

// Standard output that is a regular file takes the same bytes as a named
// output; a file size limit met behind the job is reported as any failed
// write is, and the file is cut back to the last whole line.
TEST_F(BatchCommandTest, StandardOutputThatIsAFileIsWrittenAsANamedOutput) {
  struct sigaction ignore {
  }, savedSize{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &savedSize);
  dir.write("in.txt", severalBlocksOfText());
  BatchRun named = run({"-m", "60", path("in.txt"), "-o", path("out.txt")});
  ASSERT_EQ(named.status, 0) << named.err;
  const std::string whole = dir.read("out.txt");
  BatchRun standard = run({"-m", "60", path("in.txt")});
  EXPECT_EQ(standard.status, 0);
  EXPECT_EQ(standard.err, "");
  EXPECT_TRUE(standard.out == whole) << "the two outputs differ";

  // Past two whole blocks, so that the limit is met by a write behind the
  // job, and in the middle of a line.
  const size_t limit = 2 * FileTable::kGatheredSize + 40001;
  ASSERT_NE(whole[limit - 1], '\n');
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lowered{limit, saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &lowered);
  BatchRun full = run({"-m", "60", path("in.txt")});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &savedSize, nullptr);
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "linefitter: standard output: File too large\n");
  EXPECT_EQ(full.out.size(), whole.rfind('\n', limit - 1) + 1)
      << "every whole line that fits, and no part of the next";
  EXPECT_TRUE(whole.starts_with(full.out));
}

const std::string kOutputIsAnInput =
    "the output is one of the inputs (-i replaces a file with its own "
    "result)";

struct FileFailureCase {
  const char* name;
  std::string output;  // relative to the test's folder, or absolute
  std::string reason;
  bool dosNames = false;
};

class BatchFileFailureTest
    : public BatchCommandTest,
      public testing::WithParamInterface<FileFailureCase> {};

// Output failures report the output's name and the reason, and the input
// is untouched.
TEST_P(BatchFileFailureTest, ReportsTheOutput) {
  const FileFailureCase& c = GetParam();
  std::filesystem::create_directory(dir.path() / "folder");
  dir.write("in.txt", "text\r\n");
  std::string output = c.output.starts_with("/") ? c.output : path(c.output);
  std::vector<std::string> args = {path("in.txt"), "-o", output};
  if (c.dosNames) args.insert(args.begin(), "--dos-names");
  BatchRun r = run(args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "linefitter: " + output + ": " + c.reason + "\n");
  EXPECT_EQ(dir.read("in.txt"), "text\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchFileFailureTest,
    testing::Values(
        FileFailureCase{"MissingFolder", "nofolder/out.txt",
                        "No such file or directory"},
        FileFailureCase{"MissingFolderByPcRules", "nofolder/out.txt",
                        "No such file or directory", true},
        FileFailureCase{"Folder", "folder", "Is a directory"},
        FileFailureCase{"SameAsInput", "in.txt", kOutputIsAnInput},
        FileFailureCase{"SameAsInputByPcRules", "IN.TXT", kOutputIsAnInput,
                        true},
        FileFailureCase{"FullDevice", "/dev/full", "No space left on device"}),
    [](const testing::TestParamInfo<FileFailureCase>& info) {
      return info.param.name;
    });

TEST_F(BatchCommandTest, WordTooLongKeepsTheLinesBefore) {
  dir.write("in.txt", "ab cd\r\n.dot\r\n\r\nefghijklmno pq\r\n");
  BatchRun r = run({"-m", "10", path("in.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "linefitter: " + path("in.txt") +
                       ": line 4: a word of 11 columns is wider than the "
                       "margin 10\n");
  // The indented paragraph's long first word left a line of two blanks.
  EXPECT_EQ(r.out, "ab cd\r\n  \r\n");
}

// A named output is written whole or not at all: a word wider than the
// margin leaves it as it was.
TEST_F(BatchCommandTest, WordTooLongLeavesANamedOutputAsItWas) {
  dir.write("in.txt", "ab cd\r\nefghijklmno pq\r\n");
  dir.write("out.txt", "precious\n");
  BatchRun r = run({"-m", "10", path("in.txt"), "-o", path("out.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("out.txt"), "precious\n");
  EXPECT_EQ(test::folderEntries(dir.path()).size(), 4u);
}

TEST_F(BatchCommandTest, WordTooLongOnStandardStreams) {
  BatchRun r = run({"-m", "5", "-"}, "ab\r\ncd efghij\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "ab cd\r\n");
  EXPECT_EQ(r.err,
            "linefitter: standard input: line 2: a word of 6 columns is "
            "wider than the margin 5\n");
}

TEST_F(BatchCommandTest, WordTooLongWithAFullOutputIsAFileError) {
  // The gathered lines cannot be handed over: both are reported, and the
  // status says the output is incomplete.
  dir.write("in.txt", "ab\r\ncd efghijklmnop\r\n");
  BatchRun r = run({"-m", "5", path("in.txt"), "-o", "/dev/full"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "linefitter: " + path("in.txt") +
                       ": line 2: a word of 12 columns is wider than the "
                       "margin 5\nlinefitter: /dev/full: No space left on "
                       "device\n");
}

// Relative names start from the current folder, a drive letter stands for
// it by the PC's rules, and "--" lets a name begin with "-".
TEST_F(BatchCommandTest, RelativeNamesAndDoubleDash) {
  dir.write("-p", "a b\r\n");
  BatchRun r =
      runInFolder({"-m", "2", "--dos-names", "-o", "-x", "--", "C:-P"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("-x"), "a\r\nb\r\n");
}

// One run in a prepared folder, with the names that must and must not exist afterwards.
struct NameCase {
  const char* name;
  std::vector<std::string> args;  // relative to the test's folder
  int status;
  /// Files of the folder after the run and their bytes; none: no such file.
  std::vector<std::pair<std::string, std::optional<std::string>>> files;
};

class BatchNameTest : public BatchCommandTest,
                      public testing::WithParamInterface<NameCase> {};

// Names are host paths taken literally unless --dos-names asks for the PC's
// rules.
TEST_P(BatchNameTest, OpensTheFilesNamed) {
  const NameCase& c = GetParam();
  dir.write("in.txt", "a b\r\n");
  // Old contents tell an output that was replaced from one that was left alone.
  dir.write("out.txt", "old\r\n");
  std::filesystem::create_directory(dir.path() / "sub");
  BatchRun r = runInFolder(c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  for (const auto& [name, bytes] : c.files) {
    const bool exists = std::filesystem::exists(dir.path() / name);
    EXPECT_EQ(exists, bytes.has_value()) << name;
    // The contents are compared only for a file that is both there and expected; any mismatch of
    // the two was reported just above.
    if (exists && bytes) {
      EXPECT_EQ(dir.read(name), *bytes) << name;
    }
  }
}

const std::string kOut = "a b\r\n";
const std::string kOld = "old\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchNameTest,
    testing::Values(
        NameCase{"CaseKept",
                 {"in.txt", "-o", "OUT.TXT"},
                 0,
                 {{"OUT.TXT", kOut}, {"out.txt", kOld}}},
        NameCase{"CaseFoldedByPcRules",
                 {"--dos-names", "in.txt", "-o", "OUT.TXT"},
                 0,
                 {{"out.txt", kOut}, {"OUT.TXT", std::nullopt}}},
        NameCase{"DriveLetterIsPartOfTheName",
                 {"in.txt", "-o", "C:x"},
                 0,
                 {{"C:x", kOut}, {"x", std::nullopt}}},
        NameCase{"DriveLetterByPcRules",
                 {"--dos-names", "in.txt", "-o", "C:x"},
                 0,
                 {{"x", kOut}, {"C:x", std::nullopt}}},
        NameCase{"BackslashIsPartOfTheName",
                 {"in.txt", "-o", "sub\\o.txt"},
                 0,
                 {{"sub\\o.txt", kOut}, {"sub/o.txt", std::nullopt}}},
        NameCase{"BackslashByPcRules",
                 {"--dos-names", "in.txt", "-o", "sub\\o.txt"},
                 0,
                 {{"sub/o.txt", kOut}, {"sub\\o.txt", std::nullopt}}},
        NameCase{
            "NullIsAFile", {"in.txt", "-o", "NULL:"}, 0, {{"NULL:", kOut}}},
        NameCase{"NullDeviceByPcRules",
                 {"--dos-names", "in.txt", "-o", "NULL:"},
                 0,
                 {{"NULL:", std::nullopt}}},
        NameCase{"KeyboardIsAFile", {"KYBD:"}, 2, {}},
        NameCase{
            "InputCaseKept", {"IN.TXT", "-o", "o.txt"}, 2, {{"o.txt", {}}}}),
    [](const testing::TestParamInfo<NameCase>& info) {
      return info.param.name;
    });

// Options come without names, which the test appends; both texts are exact bytes, line ends
// included.
struct FormatCase {
  const char* name;
  std::vector<std::string> options;
  std::string input;
  std::string output;
};

class BatchFormatTest : public BatchCommandTest,
                        public testing::WithParamInterface<FormatCase> {};

// The text formats and long words, from a file to a file.
TEST_P(BatchFormatTest, ReformatsTheFile) {
  const FormatCase& c = GetParam();
  dir.write("in.txt", c.input);
  std::vector<std::string> args = c.options;
  args.push_back(path("in.txt"));
  args.push_back("-o");
  args.push_back(path("out.txt"));
  BatchRun r = run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("out.txt"), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchFormatTest,
    testing::Values(FormatCase{"UnixLineEndsKept",
                               {"-m", "10"},
                               "one two three\nfour\n\nfive\n",
                               "one two\nthree four\n\nfive\n"},
                    FormatCase{"UnixToPc",
                               {"-m", "10", "--output-line-ends=crlf"},
                               "one two three\nfour\n",
                               "one two\r\nthree four\r\n"},
                    FormatCase{"PcToUnix",
                               {"-m", "10", "--output-line-ends=lf"},
                               "one two three\r\nfour\r\n",
                               "one two\nthree four\n"},
                    FormatCase{"ChosenLineEnds",
                               {"--line-ends=crlf"},
                               "a\nb\r\n",
                               "a\nb\r\n"},
                    FormatCase{"Utf8AtTheMarginUnix",
                               {"-m", "7"},
                               "ab caf\xC3\xA9 de\n",
                               "ab caf\xC3\xA9\nde\n"},
                    FormatCase{"Utf8AtTheMarginPc",
                               {"-m", "7"},
                               "ab caf\xC3\xA9 de\r\n",
                               "ab caf\xC3\xA9\r\nde\r\n"},
                    FormatCase{"Cp437CountsBytes",
                               {"-m", "7", "--encoding=cp437"},
                               "ab caf\xC3\xA9 de\r\n",
                               "ab\r\ncaf\xC3\xA9\r\nde\r\n"},
                    FormatCase{"ByteOrderMarkKept",
                               {"-m", "7"},
                               "\xEF\xBB\xBFn\xC3\xA9 caf\xC3\xA9 x\r\n",
                               "\xEF\xBB\xBFn\xC3\xA9 caf\xC3\xA9\r\nx\r\n"},
                    FormatCase{"LongWordKept",
                               {"-m", "5", "--long-words=keep"},
                               "ab cdefghijkl mn\r\n",
                               "ab\r\ncdefghijkl\r\nmn\r\n"},
                    FormatCase{"LongWordKeptUnix",
                               {"-w5", "--long-words=keep"},
                               "cdefghijkl\n\nab\n",
                               "cdefghijkl\n\nab\n"}),
    [](const testing::TestParamInfo<FormatCase>& info) {
      return info.param.name;
    });

// A word that a block of the reader cannot hold is reported as wider still
// than the columns read of it, or, with --long-words=keep, written whole,
// in the PC layout of Unix text.
TEST_F(BatchCommandTest, WordLongerThanABlock) {
  const std::string word(FileTable::kBlockSize + 10, 'w');
  dir.write("in.txt", "ab\n\n" + word + " cd\n");
  BatchRun stop = run({"--layout=pc", "--long-words=stop", path("in.txt")});
  EXPECT_EQ(stop.status, 1);
  EXPECT_TRUE(stop.err.starts_with("linefitter: " + path("in.txt") +
                                   ": line 3: a word of more than "))
      << stop.err;
  EXPECT_TRUE(stop.err.ends_with(" columns is wider than the margin 60\n"))
      << stop.err;
  EXPECT_EQ(stop.out, "ab\n");

  BatchRun keep = run({"--layout=pc", "--long-words=keep", path("in.txt"), "-o",
                       path("out.txt")});
  EXPECT_EQ(keep.status, 0) << keep.err;
  EXPECT_EQ(keep.err, "");
  EXPECT_TRUE(dir.read("out.txt") == "ab\n  \n" + word + "\ncd\n");
}

// Whether every line of `output` ends in a line feed alone and is at most
// `margin` bytes long.
bool unixLinesWithin(const std::string& output, size_t margin) {
  if (output.find('\r') != std::string::npos) return false;
  size_t lineStart = 0;
  while (lineStart < output.size()) {
    const size_t lineEnd = output.find('\n', lineStart);
    // A last line without a line feed fails, as does one over the margin; the line feed itself is
    // not counted. "ab\ncd" gives false at margin 5 because no line feed follows "cd". Empty
    // output gives true.
    if (lineEnd == std::string::npos || lineEnd - lineStart > margin) {
      return false;
    }
    lineStart = lineEnd + 1;
  }
  return true;
}

// Unix files that the PC rules would read as lines of 255-byte pieces,
// cutting their words: one that picked up a CR LF line, as an edited
// header or a pasted line leaves, and one whose first line is longer than
// a block, so that no line end comes to judge by.
TEST_F(BatchCommandTest, UnixTextThatLooksLikePcTextKeepsEveryWordWhole) {
  struct Case {
    const char* name;
    std::string firstLine;
    int lines;
  };
  const Case cases[] = {
      {"a CR LF line", "Notes\r\n", 40},
      // 8,000 pairs of words make a line of about 100 KB.
      {"a first line longer than a block", "", 8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input = c.firstLine;
    std::vector<std::string> words;
    if (!c.firstLine.empty()) words.push_back("Notes");
    for (int i = 0; i < c.lines; ++i) {
      const std::string first = "alpha" + std::to_string(i);
      const std::string second = "omega" + std::to_string(i);
      input += first + " " + second + (c.firstLine.empty() ? " " : "\n");
      words.push_back(first);
      words.push_back(second);
    }
    input += "\n";
    dir.write("in.txt", input);
    BatchRun r = run({"-m", "30", path("in.txt"), "-o", path("out.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string output = dir.read("out.txt");
    EXPECT_TRUE(unixLinesWithin(output, 30));
    EXPECT_EQ(test::wordsOf(output), words);
  }
}

// The built program, as a script would run it: the exit status and the
// standard streams of a real process.
TEST_F(BatchCommandTest, BuiltProgramAsASubprocess) {
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() /
      "linefitter";
  if (!std::filesystem::exists(program)) {
    GTEST_SKIP() << program << " is not built";
  }
  dir.write("in.txt", "ab cd efghijk\r\n");
  struct Expectation {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  for (const Expectation& e : std::vector<Expectation>{
           {{"-m", "7", "-"}, 0, "ab cd\r\nefghijk\r\n"},
           {{"-m", "6", "-"}, 1, "ab cd\r\n"},
           {{"-m", "1", "-"}, 64, ""},
           {{"--dos-names", "-", "-o", "SCRN:"}, 0, "ab cd efghijk\r\n"},
       }) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, path("in.txt").c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, path("stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> strings = e.args;
    strings.insert(strings.begin(), program.string());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                          environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), e.status) << e.args[1];
    EXPECT_EQ(dir.read("stdout"), e.out) << e.args[1];
  }
}

}  // namespace
}  // namespace lf

namespace lf {
namespace {

class BatchLayoutTest : public BatchCommandTest {};

// A margin wider than the PC layout's is the host layout's alone: refused
// as bad usage once a PC text has chosen the PC layout, taken for a host
// text.
TEST_F(BatchLayoutTest, WideMarginsAreTheHostLayouts) {
  dir.write("pc.txt", "a b\r\nc\r\n");
  dir.write("host.txt", "a b\nc\n");
  BatchRun pc = run({"-w", "300", path("pc.txt")});
  EXPECT_EQ(pc.status, 64);
  EXPECT_EQ(pc.out, "");
  EXPECT_NE(pc.err.find("takes a margin from 2 to 255, not 300"),
            std::string::npos)
      << pc.err;
  BatchRun host = run({"-w", "300", path("host.txt")});
  EXPECT_EQ(host.status, 0) << host.err;
  EXPECT_EQ(host.out, "a b c\n");
  BatchRun asked = run({"-w", "300", "--layout=host", path("pc.txt")});
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_EQ(asked.out, "a b c\r\n");
}

// fmt's -WIDTH, and -g choosing the optimal fill.
TEST_F(BatchLayoutTest, FmtsSpellingsWork) {
  dir.write("in.txt", "aaa bb cc ddddd\n");
  EXPECT_EQ(run({"-6", path("in.txt")}).out, "aaa bb\ncc\nddddd\n");
  EXPECT_EQ(run({"-6", "-g", "6", path("in.txt")}).out, "aaa\nbb cc\nddddd\n");
  EXPECT_EQ(run({"-6", "-g", "6", "--fill=greedy", path("in.txt")}).out,
            "aaa bb\ncc\nddddd\n");
}

const std::string kTwoLines = "ab cd\r\nef\r\n";
const std::string kTwoLinesAt20 = "ab cd ef\r\n";

// Every FILE is an input: the results follow each other on standard output,
// each in its own input's line ends, and no name is ever written to.
TEST_F(BatchCommandTest, EveryFileIsAnInputReadInTurn) {
  dir.write("a.txt", kTwoLines);
  dir.write("b.txt", "gh\nij\n\nkl\n");
  BatchRun r = run({"-m", "20", path("a.txt"), path("b.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kTwoLinesAt20 + "gh ij\n\nkl\n");
  EXPECT_EQ(dir.read("a.txt"), kTwoLines);
  EXPECT_EQ(dir.read("b.txt"), "gh\nij\n\nkl\n");
}

// A failed input is reported and the next one read; the status is the
// worst of them.
TEST_F(BatchCommandTest, AFailedInputDoesNotStopTheOthers) {
  dir.write("a.txt", kTwoLines);
  dir.write("long.txt", "abcdefghijkl\r\n");
  BatchRun r =
      run({"-m", "10", path("long.txt"), path("missing.txt"), path("a.txt")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "ab cd ef\r\n");
  EXPECT_EQ(r.err, "linefitter: " + path("long.txt") +
                       ": line 1: a word of 12 columns is wider than the "
                       "margin 10\nlinefitter: " +
                       path("missing.txt") + ": No such file or directory\n");
}

// -o replaces its target whole, with the old file's mode, and leaves no
// other file behind; a failed input leaves the target as it was.
TEST_F(BatchCommandTest, OutputReplacesItsTargetWholeOrNotAtAll) {
  dir.write("a.txt", kTwoLines);
  dir.write("out.txt", "precious\n");
  std::filesystem::permissions(path("out.txt"), std::filesystem::perms(0640));
  BatchRun r =
      run({"-m", "20", path("a.txt"), path("a.txt"), "-o", path("out.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("out.txt"), kTwoLinesAt20 + kTwoLinesAt20);
  EXPECT_EQ(std::filesystem::status(path("out.txt")).permissions(),
            std::filesystem::perms(0640));
  EXPECT_EQ(test::folderEntries(dir.path()),
            (std::vector<std::string>{"a.txt", "out.txt", "stderr", "stdout"}));

  dir.write("out.txt", "precious\n");
  r = run(
      {"-m", "20", path("a.txt"), path("missing.txt"), "-o", path("out.txt")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(dir.read("out.txt"), "precious\n");
  EXPECT_EQ(test::folderEntries(dir.path()).size(), 4u);
}

// -i replaces every FILE with its own result; a symbolic link is followed
// and stays a link.
TEST_F(BatchCommandTest, InPlaceReplacesEveryFileWithItsOwnResult) {
  dir.write("a.txt", kTwoLines);
  dir.write("b.txt", "gh\nij\n");
  std::filesystem::permissions(path("b.txt"), std::filesystem::perms(0604));
  std::filesystem::create_symlink("b.txt", path("link"));
  BatchRun r = run({"-m", "20", "-i", path("a.txt"), path("link")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("a.txt"), kTwoLinesAt20);
  EXPECT_EQ(dir.read("b.txt"), "gh ij\n");
  EXPECT_TRUE(std::filesystem::is_symlink(path("link")));
  EXPECT_EQ(std::filesystem::status(path("b.txt")).permissions(),
            std::filesystem::perms(0604));
  EXPECT_EQ(
      test::folderEntries(dir.path()),
      (std::vector<std::string>{"a.txt", "b.txt", "link", "stderr", "stdout"}));
}

struct InPlaceRefusal {
  const char* name;
  // Makes the file "f.txt" (or what stands in for it) in `folder`.
  void (*make)(const std::filesystem::path& folder);
  std::string reason;
  bool needsNonRoot = false;
};

class BatchInPlaceRefusalTest
    : public BatchCommandTest,
      public testing::WithParamInterface<InPlaceRefusal> {};

// What -i will not replace stays as it was, with nothing left beside it,
// and the other files are still done.
TEST_P(BatchInPlaceRefusalTest, LeavesTheFileAsItWas) {
  const InPlaceRefusal& c = GetParam();
  if (c.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root writes all";
  std::filesystem::create_directory(dir.path() / "sub");
  const std::filesystem::path folder = dir.path() / "sub";
  c.make(folder);
  dir.write("ok.txt", kTwoLines);
  const std::vector<std::string> before = test::folderEntries(folder);
  BatchRun r =
      run({"-m", "20", "-i", (folder / "f.txt").string(), path("ok.txt")});
  std::filesystem::permissions(folder, std::filesystem::perms(0755));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "linefitter: " + (folder / "f.txt").string() + ": " +
                       c.reason + "\n");
  EXPECT_EQ(test::folderEntries(folder), before);
  if (!std::filesystem::is_fifo(folder / "f.txt")) {
    EXPECT_EQ(test::readFile(folder / "f.txt"), kTwoLines);
  }
  EXPECT_EQ(dir.read("ok.txt"), kTwoLinesAt20);
}

void writeText(const std::filesystem::path& file) {
  std::ofstream(file, std::ios::binary) << kTwoLines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchInPlaceRefusalTest,
    testing::Values(
        InPlaceRefusal{"ReadOnlyFile",
                       [](const std::filesystem::path& folder) {
                         writeText(folder / "f.txt");
                         std::filesystem::permissions(
                             folder / "f.txt", std::filesystem::perms(0444));
                       },
                       "Permission denied", true},
        InPlaceRefusal{"ReadOnlyFolder",
                       [](const std::filesystem::path& folder) {
                         writeText(folder / "f.txt");
                         std::filesystem::permissions(
                             folder, std::filesystem::perms(0555));
                       },
                       "cannot make a new file beside it: Permission denied",
                       true},
        InPlaceRefusal{"HardLink",
                       [](const std::filesystem::path& folder) {
                         writeText(folder / "f.txt");
                         std::filesystem::create_hard_link(folder / "f.txt",
                                                           folder / "g.txt");
                       },
                       "the file has other hard links, which would keep the "
                       "old text"},
        InPlaceRefusal{"Fifo",
                       [](const std::filesystem::path& folder) {
                         ASSERT_EQ(::mkfifo((folder / "f.txt").c_str(), 0600),
                                   0);
                       },
                       "not a regular file"}),
    [](const testing::TestParamInfo<InPlaceRefusal>& info) {
      return info.param.name;
    });

// A name reaches standard error quoted, so that no byte of it acts on the
// terminal.
TEST_F(BatchCommandTest, NamesInMessagesAreQuoted) {
  BatchRun r = run({path("no\x1b]2;X\a")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "linefitter: '" + path("no") +
                       "'$'\\033'']2;X'$'\\a': No such file or directory\n");
}

// A CR LF file in UTF-8 whose first block is plain ASCII, a Windows file
// with a long English preamble, keeps its accented letters at the line
// edges: the first byte above 127 decides its encoding.
TEST_F(BatchCommandTest, ALongAsciiPreambleDecidesNoEncoding) {
  std::string input;
  while (input.size() < FileTable::kBlockSize + 10) {
    input += "A long preamble of plain English words.\r\n";
  }
  input +=
      "\r\n\xC3\x9C"
      "ber caf\xC3\xA9\r\n";
  dir.write("in.txt", input);
  BatchRun r = run({"-m", "60", path("in.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      r.out.ends_with("\r\n   \xC3\x9C"
                      "ber caf\xC3\xA9\r\n"))
      << r.out.substr(r.out.size() - 40);
}

struct LossCase {
  const char* name;
  std::string input;
  std::string output;
  std::string told;  // after "linefitter: in.txt: "
};

class BatchLossTest : public BatchCommandTest,
                      public testing::WithParamInterface<LossCase> {};

const std::string kEdgeLoss =
    ": the PC's rules drop characters above 126 at the ends of lines; "
    "--layout=host or --encoding=utf-8 keeps them\n";
const std::string kPieceLoss =
    ": the PC's rules read a line over 255 bytes in pieces, trimming each "
    "and dropping one that starts with \".\"; --layout=host or "
    "--encoding=utf-8 keeps it whole\n";

// What the PC's rules drop is told once per job, at its first line, with
// how to keep it; the job still succeeds.
TEST_P(BatchLossTest, TellsWhatThePcRulesDrop) {
  const LossCase& c = GetParam();
  dir.write("in.txt", c.input);
  BatchRun r = runInFolder({"-m", "255", "in.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, c.output);
  std::string told;
  for (size_t at = 0; at < c.told.size();) {
    const size_t end = c.told.find('|', at);
    told += "linefitter: in.txt: " +
            c.told.substr(at, std::min(end, c.told.size()) - at);
    at = end == std::string::npos ? c.told.size() : end + 1;
  }
  EXPECT_EQ(r.err, told);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchLossTest,
    testing::Values(
        LossCase{"Nothing", "Caf\x82 au lait\r\n", "Caf\x82 au lait\r\n", ""},
        LossCase{"EdgeCharacters", "plain\r\nCaf\x82\r\n\x82t\x82\r\n",
                 "plain Caf t\r\n", "line 2" + kEdgeLoss},
        LossCase{"AfterBlanks", "a\r\nb\r\nc\r\n  \x82x\r\n", "a b c x\r\n",
                 "line 4" + kEdgeLoss},
        LossCase{"Pieces", "a\r\n" + std::string(254, 'w') + " .dot words\r\n",
                 "a\r\n" + std::string(254, 'w') + "\r\n",
                 "line 2" + kPieceLoss},
        LossCase{"ALineOfExactly255IsWhole",
                 std::string(255, 'w') + "\r\nb\r\n",
                 std::string(255, 'w') + "\r\nb\r\n", ""},
        LossCase{"Both", "x\xE9\r\n" + std::string(300, 'w') + "\r\n",
                 "x\r\n" + std::string(255, 'w') + "\r\n" +
                     std::string(45, 'w') + "\r\n",
                 "line 1" + kEdgeLoss + "|line 2" + kPieceLoss}),
    [](const testing::TestParamInfo<LossCase>& info) {
      return info.param.name;
    });

}  // namespace
}  // namespace lf
