#include "reformat/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"
#include "host/system_files.h"
#include "reformat/engine_settings.h"
#include "reformat/input_progress.h"
#include "reformat/output_stage.h"
#include "support/fake_console.h"
#include "support/test_support.h"

namespace lf {
namespace {

// Records every call the engine makes, empty lines included (each one is a
// point where the interactive stage tests the keyboard).
class RecordingStage : public OutputStage, public InputProgress {
 public:
  void countInputLine() override {
    if (++counted == throwOnCount) throw std::runtime_error("stop");
  }
  void emitEmptyLine() override {
    emitted.push_back(partial);
    partial.clear();
  }
  void emitLine(std::string_view outLine) override {
    if (state != nullptr) {
      EXPECT_TRUE(state->carryLine.empty()) << "carried text while emitting";
      checkStorage();
    }
    emitted.push_back(partial + std::string(outLine));
    partial.clear();
    if (static_cast<int>(emitted.size()) == throwOnEmit) {
      throw std::runtime_error("stop");
    }
  }
  // A part is recorded as the start of the line that the next emitLine
  // ends.
  void emitLinePart(std::string_view part) override {
    EXPECT_FALSE(part.empty());
    ++parts;
    partial += part;
  }

  // Notes where the state's strings live at the first call and expects
  // them there at every later one: no reallocation in steady state.
  // `workLine` and `carryLine` may trade buffers.
  void checkStorage() {
    std::array<const char*, 3> now = {
        std::min(state->workLine.data(), state->carryLine.data()),
        std::max(state->workLine.data(), state->carryLine.data()),
        state->outLine.data()};
    if (storage[0] == nullptr) {
      storage = now;
      return;
    }
    EXPECT_EQ(now, storage) << "a string moved";
  }

  int counted = 0;
  std::vector<std::string> emitted;
  std::string partial;
  int parts = 0;
  int throwOnEmit = 0;
  int throwOnCount = 0;
  const EngineState* state = nullptr;
  std::array<const char*, 3> storage = {nullptr, nullptr, nullptr};
};

// The PC layout, for Unix text too: these are its rules.
EngineSettings settingsFor(int margin, bool marked) {
  EngineSettings settings;
  settings.layout = Layout::Pc;
  settings.marginWidth = margin;
  settings.mode = marked ? MarkMode::Marked : MarkMode::Plain;
  return settings;
}

class EngineTest : public testing::Test {
 protected:
  // Runs one job over `input` (CR LF line ends added) on the shared state.
  void run(const std::vector<std::string>& lines, int margin, bool marked) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    runBytes(bytes, margin, marked);
  }
  void runBytes(const std::string& bytes, int margin, bool marked) {
    dir.write("in.txt", bytes);
    files.openForReading(1, (dir.path() / "in.txt").string());
    try {
      engine.reformatJob(settingsFor(margin, marked));
    } catch (...) {
      files.closeFile(1);
      throw;
    }
    files.closeFile(1);
  }

  test::TempDir dir;
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
  FileTable files{&devices, &hostFiles, dir.path()};
  RecordingStage stage;
  Engine engine{&files, &stage, &stage};
  const EngineState& state = engine.state();
};

struct EmitCase {
  const char* name;
  std::vector<std::string> input;
  bool marked;
  std::vector<std::string> emitted;  // every call, empty lines included
  std::string carried;               // held at the end of the input
};

class EngineEmitTest : public EngineTest,
                       public testing::WithParamInterface<EmitCase> {};

// Which lines reach the output stage: in plain mode every paragraph end
// calls it, also with nothing held; dot lines, repeated empty lines and, in
// marked mode, paragraph ends with nothing held never do. The engine leaves
// the text held at the end of the input to the caller.
TEST_P(EngineEmitTest, HandsTheseLinesToTheOutputStage) {
  const EmitCase& c = GetParam();
  run(c.input, 10, c.marked);
  EXPECT_EQ(stage.emitted, c.emitted);
  EXPECT_EQ(state.carryLine, c.carried);
  EXPECT_EQ(stage.counted, static_cast<int>(c.input.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineEmitTest,
    testing::Values(
        EmitCase{"PlainEmptyLinesCallOnce",
                 {"", "", " \t", "ab"},
                 false,
                 {""},
                 "   ab"},
        EmitCase{
            "MarkedEmptyLinesNeverCall", {"", "", "ab"}, true, {}, "   ab"},
        EmitCase{"DotLinesNeverCall",
                 {".a", ".b", "ab", ".c", "cd"},
                 false,
                 {},
                 "ab cd"},
        EmitCase{"PlainParagraphEndAfterExactFit",
                 {"abcdefghij", "", "", "k"},
                 false,
                 {"abcdefghij", ""},
                 "   k"},
        EmitCase{"MarkedParagraphEndAfterExactFit",
                 {"abcdefghij", "", "k"},
                 true,
                 {"abcdefghij"},
                 "   k"},
        EmitCase{"MarkedParagraphEndWithHeldText",
                 {"abc", "", "def", ""},
                 true,
                 {"+abc", "+   def"},
                 ""},
        EmitCase{"EveryBreakCalls",
                 {"abcd efghi jklmn opqrs"},
                 false,
                 {"abcd efghi", "jklmn"},
                 "opqrs"}),
    [](const testing::TestParamInfo<EmitCase>& info) {
      return info.param.name;
    });

struct TooLongCase {
  const char* name;
  std::vector<std::string> input;
  int margin;
  size_t wordLength;
  std::vector<std::string> emitted;  // before the failure
  int counted;                       // lines read when it was raised
};

class EngineTooLongTest : public EngineTest,
                          public testing::WithParamInterface<TooLongCase> {};

// The failure names the first word longer than the margin, keeps the lines
// handed on before it and reads no further input.
TEST_P(EngineTooLongTest, RaisesWordTooLong) {
  const TooLongCase& c = GetParam();
  try {
    run(c.input, c.margin, false);
    FAIL() << "no WordTooLong";
  } catch (const WordTooLong& e) {
    EXPECT_EQ(e.wordLength, c.wordLength);
    EXPECT_STREQ(e.what(), "* Word Greater Than Margin *");
  }
  EXPECT_EQ(stage.emitted, c.emitted);
  EXPECT_EQ(stage.counted, c.counted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineTooLongTest,
    testing::Values(
        TooLongCase{"FirstWord", {"abcdefghijk", "more"}, 10, 11, {}, 1},
        TooLongCase{"AfterBreaks",
                    {"ab cd efghijklmnop qr", "st"},
                    5,
                    12,
                    {"ab cd"},
                    1},
        TooLongCase{
            "CarriedTextJoined", {"ab", "cdefghijklmno"}, 10, 13, {"ab"}, 2},
        TooLongCase{
            "IndentedParagraph", {"", "abcdefghijklmn"}, 10, 14, {"", "  "}, 2},
        TooLongCase{"TabJoinsTheWord", {"abc\tdefgh\tijk"}, 10, 13, {}, 1}),
    [](const testing::TestParamInfo<TooLongCase>& info) {
      return info.param.name;
    });

TEST_F(EngineTest, StateOutlivesTheJob) {
  // The flag left set by a job that ended on an empty line indents the first
  // line of the next job.
  run({"one", ""}, 10, false);
  EXPECT_TRUE(state.paragraphFlag);
  EXPECT_EQ(stage.emitted, (std::vector<std::string>{"one"}));
  run({".cmd", "two"}, 10, false);
  EXPECT_FALSE(state.paragraphFlag);
  EXPECT_EQ(state.carryLine, "   two");
}

TEST_F(EngineTest, OpenParagraphIndentsAndClearsTheFlag) {
  run({"", "text"}, 10, false);
  EXPECT_EQ(state.carryLine, "   text");
  EXPECT_FALSE(state.paragraphFlag);
}

TEST_F(EngineTest, DiscardKeepsTheParagraphAndResetClearsIt) {
  // A stopped job's held text is dropped: the next line is not joined to it.
  run({"one two"}, 10, false);
  engine.discardHeldText();
  EXPECT_TRUE(state.carryLine.empty());
  run({"three"}, 10, false);
  EXPECT_EQ(state.carryLine, "three");

  // A paragraph ended by an empty line survives the discard...
  run({""}, 10, true);
  engine.discardHeldText();
  run({"four"}, 10, true);
  EXPECT_EQ(state.carryLine, "   four");

  // ...but not the reset before the next job.
  engine.reset();
  EXPECT_TRUE(state.carryLine.empty());
  run({""}, 10, true);
  engine.reset();
  EXPECT_FALSE(state.paragraphFlag);
  run({"five"}, 10, true);
  EXPECT_EQ(state.carryLine, "five");
}

TEST_F(EngineTest, FinishInputHandsOnTheHeldTextUnmarked) {
  run({"one", "", "two"}, 10, true);
  stage.state = &state;
  engine.finishInput();
  EXPECT_EQ(stage.emitted, (std::vector<std::string>{"+one", "   two"}));
  EXPECT_EQ(state.outLine, "   two");
  EXPECT_TRUE(state.carryLine.empty());

  // Nothing held: the stage is not called at all.
  engine.finishInput();
  EXPECT_EQ(stage.emitted.size(), 2u);
}

TEST_F(EngineTest, AnExceptionFromTheStageEndsTheJob) {
  stage.throwOnEmit = 1;
  EXPECT_THROW(run({"abcdefghij", "next", "more"}, 10, false),
               std::runtime_error);
  EXPECT_EQ(stage.counted, 1);
}

TEST_F(EngineTest, AJobStoppedBetweenLinesLeavesTheRestOfTheLastOneHeld) {
  // The rest of the second line, left after its first output line, is what
  // the third would have joined.
  stage.throwOnCount = 3;
  EXPECT_THROW(run({"aaa bbb ccc", "ddd eee fff", "ggg"}, 10, false),
               std::runtime_error);
  EXPECT_EQ(stage.emitted, (std::vector<std::string>{"aaa bbb", "ccc ddd"}));
  EXPECT_EQ(state.carryLine, "eee fff");
  engine.discardHeldText();
  EXPECT_TRUE(state.carryLine.empty());
}

TEST_F(EngineTest, LongLinesCountEachPiece) {
  // 600 bytes of words arrive as pieces of 255, 255 and 89, each a line.
  std::string line;
  while (line.size() < 600) line += "abcd ";
  line.resize(599);
  runBytes(line + "\r\n", 60, false);
  EXPECT_EQ(stage.counted, 3);
}

TEST_F(EngineTest, SteadyStateKeepsItsStorage) {
  // Varied lines of every length up to a full piece, breaks and paragraph
  // ends; the recording stage checks the strings never move.
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i) {
    std::string line;
    for (int w = 0; w < i % 60; ++w) {
      line += std::string(1 + (w * 7 + i) % 9, 'x') + ' ';
    }
    lines.push_back(i % 17 == 0 ? std::string() : line);
  }
  stage.state = &state;
  // The first job reserves; the second must not need anything more.
  run({"warm up"}, 60, true);
  engine.discardHeldText();
  stage.storage[0] = nullptr;
  stage.checkStorage();
  run(lines, 60, true);
  EXPECT_GT(stage.emitted.size(), 1000u);
}

// PC text keeps the PC's rule: every blank is a place to break.
TEST_F(EngineTest, PcTextBreaksAtEveryBlank) {
  run({"voir [ la fin ]"}, 8, false);
  EXPECT_EQ(stage.emitted, (std::vector<std::string>{"voir [", "la fin ]"}));
  engine.reset();
  stage.emitted.clear();
  run({"abc def", "! ghi"}, 8, false);
  EXPECT_EQ(stage.emitted, std::vector<std::string>{"abc def"});
  EXPECT_EQ(state.carryLine, "! ghi");
}

}  // namespace
}  // namespace lf

namespace lf {
namespace {

// Host text: lines of any length, in pieces when longer than a block.
class EngineHostTextTest : public testing::Test {
 protected:
  void run(const std::string& bytes, int margin, LongWords longWords) {
    EngineSettings settings = settingsFor(margin, false);
    settings.longWords = longWords;
    dir.write("in.txt", bytes);
    files.openForReading(1, "in.txt");
    try {
      engine.reformatJob(settings);
      engine.finishInput();
    } catch (...) {
      files.closeFile(1);
      throw;
    }
    files.closeFile(1);
  }

  static FileTableSettings hostText() {
    FileTableSettings settings;
    settings.format.lineEnds = LineEnds::Unix;
    return settings;
  }

  // A line of words of 1 to 12 letters, mostly one blank apart, longer
  // than three blocks.
  static std::string longLineOfWords() {
    std::string line;
    uint32_t seed = 7;
    while (line.size() < 3 * FileTable::kBlockSize) {
      seed = seed * 1103515245 + 12345;
      line.append(1 + (seed >> 16) % 12, static_cast<char>('a' + seed % 26));
      line.append((seed >> 8) % 9 == 0 ? 3 : 1, ' ');
    }
    return line + "end";
  }

  test::TempDir dir;
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
  FileTable files{&devices, &hostFiles, dir.path(), hostText()};
  RecordingStage stage;
  Engine engine{&files, &stage, &stage};
  const EngineState& state = engine.state();
};

TEST_F(EngineHostTextTest, ALongLineKeepsEveryWordInOrderWithinTheMargin) {
  const std::string line = longLineOfWords();
  run(line + "\n", 37, LongWords::Stop);
  std::string joined;
  for (const std::string& out : stage.emitted) {
    EXPECT_LE(out.size(), 37u);
    joined += out + " ";
  }
  EXPECT_EQ(test::wordsOf(joined), test::wordsOf(line));
  EXPECT_EQ(stage.counted, 1);
}

TEST_F(EngineHostTextTest, ADotLineLongerThanABlockIsDroppedWhole) {
  run("." + longLineOfWords() + "\nkept\n", 20, LongWords::Stop);
  EXPECT_EQ(stage.emitted, std::vector<std::string>{"kept"});
  EXPECT_EQ(stage.counted, 2);
}

TEST_F(EngineHostTextTest, BlanksFillingTheFirstPieceDoNotEndAParagraph) {
  run(std::string(FileTable::kBlockSize + 100, ' ') + "word\n", 20,
      LongWords::Stop);
  EXPECT_EQ(stage.emitted, std::vector<std::string>{"word"});
  EXPECT_FALSE(state.paragraphFlag);
}

TEST_F(EngineHostTextTest, AWordLongerThanABlockEndsTheJobUnlessKept) {
  try {
    run("short " + std::string(100000, 'x') + "\n", 20, LongWords::Stop);
    FAIL() << "no word too long";
  } catch (const WordTooLong& failure) {
    EXPECT_TRUE(failure.longerThanBlock);
    EXPECT_GE(failure.wordLength, FileTable::kBlockSize - 6);
  }
}

// Kept, such a word is handed on in parts and stands whole on a line of its
// own, as a shorter one does.
TEST_F(EngineHostTextTest, AWordLongerThanABlockIsKeptWholeOnItsOwnLine) {
  const std::string x(100000, 'x');
  // Fills the first block exactly: the blank that ends it starts the next.
  const std::string y(FileTable::kBlockSize, 'y');
  const std::string z(70000, 'z');
  struct Case {
    const char* label;
    std::string input;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"held text before, words after",
       "held text " + x + " tail\n",
       {"held text", x, "tail"}},
      {"the word ends its line", x + "\nnext line\n", {x, "next line"}},
      {"the word opens a paragraph", "\n" + x + "\n", {"", "  ", x}},
      {"a blank at a block's end between two long words",
       y + " " + z + " end\n",
       {y, z, "end"}},
      {"a wide character after the word may start a line",
       "a " + x + "\xe4\xb8\xad\xe6\x96\x87\n",
       {"a", x, "\xe4\xb8\xad\xe6\x96\x87"}},
  };
  for (const Case& c : cases) {
    stage.emitted.clear();
    stage.parts = 0;
    run(c.input, 20, LongWords::Keep);
    EXPECT_TRUE(stage.emitted == c.lines) << c.label;
    EXPECT_GE(stage.parts, 1) << c.label;
    EXPECT_TRUE(stage.partial.empty()) << c.label;
    engine.reset();
  }
}

TEST_F(EngineHostTextTest, WideTextCutBetweenPiecesJoinsWithoutABlank) {
  std::string text;
  while (text.size() < 2 * FileTable::kBlockSize) text += "中文排版";
  run(text + "\n", 20, LongWords::Stop);
  std::string joined;
  for (const std::string& out : stage.emitted) {
    EXPECT_LE(Utf8Rules::columns(out), 20u);
    joined += out;
  }
  EXPECT_TRUE(joined == text);
}

TEST_F(EngineHostTextTest, BlanksBetweenWideWordsSurviveTheCutsOfPieces) {
  std::string text;
  while (text.size() < 2 * FileTable::kBlockSize) text += "中文 排版 ";
  text += "end";
  run(text + "\n", 20, LongWords::Stop);
  std::string joined;
  for (const std::string& out : stage.emitted) joined += out + " ";
  EXPECT_EQ(test::wordsOf(joined), test::wordsOf(text));
}

// ASCII lines of UTF-8 text, which the engine fits by bytes, break at a
// blank only where the Unicode rules allow: not before closing
// punctuation, "!", "?", an infix separator or "/", not after opening
// punctuation, nor before it after a quotation mark; in a line alone, and
// where a line meets the text carried from the lines before.
TEST_F(EngineHostTextTest, AsciiTextBreaksOnlyWhereTheUnicodeRulesAllow) {
  struct Case {
    const char* input;
    int margin;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"voir [ la fin ]\n", 8, {"voir", "[ la", "fin ]"}},
      {"a ( b\n", 3, {"a", "( b"}},
      {"x ) y\n", 3, {"x )", "y"}},
      {"He said \" ( x\n", 10, {"He said", "\" ( x"}},
      {"1 . 5\n", 3, {"1 .", "5"}},
      {"1 .5\n", 2, {"1", ".5"}},
      {"a / b\n", 3, {"a /", "b"}},
      {"Salut ? Oui !\n", 8, {"Salut ?", "Oui !"}},
      {"abc def\n! ghi\n", 8, {"abc", "def !", "ghi"}},
      {"abc\n( de fg\n", 6, {"abc", "( de", "fg"}},
      {"abc de\nfg ; hi\n", 9, {"abc de", "fg ; hi"}},
      {"( voir x\n", 4, {"( voir", "x"}},
      {"x\n\nabcdefgh ) y\n", 8, {"x", "  ", "abcdefgh )", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    stage.emitted.clear();
    run(c.input, c.margin, LongWords::Keep);
    EXPECT_EQ(stage.emitted, c.lines);
    engine.reset();
  }
}

// Random ASCII paragraphs with punctuation break as the same paragraphs
// with an accented letter in most lines, which takes them through the
// rules of UTF-8 text: the byte rules of ASCII lines agree with those.
TEST_F(EngineHostTextTest, AsciiTextBreaksAsTextWithAccentedLetters) {
  const std::string_view tokens[] = {"(",  ")", "[", "]",  "!", "?", ".",
                                     ",",  ":", "/", "\"", "'", "-", "5",
                                     ".5", "{", "}", ";",  "%", "$"};
  std::mt19937 random(29);
  for (int round = 0; round < 300; ++round) {
    const int margin = 4 + static_cast<int>(random() % 30);
    std::string ascii;
    for (int lines = 1 + static_cast<int>(random() % 12); lines > 0; --lines) {
      for (int words = static_cast<int>(random() % 12); words > 0; --words) {
        if (random() % 3 == 0) {
          ascii += tokens[random() % std::size(tokens)];
        } else {
          ascii.append(1 + random() % 9, "abcde"[random() % 5]);
        }
        ascii.append(random() % 5 == 0 ? 2 : 1, ' ');
      }
      ascii += "\n";
    }
    std::string accented;
    for (char c : ascii) accented += c == 'e' ? "\xC3\xA9" : std::string(1, c);
    SCOPED_TRACE(testing::PrintToString(ascii) + " at " +
                 std::to_string(margin));
    stage.emitted.clear();
    run(accented, margin, LongWords::Keep);
    engine.reset();
    std::vector<std::string> expected;
    for (const std::string& line : stage.emitted) {
      std::string plain;
      for (size_t at = 0; at < line.size(); ++at) {
        if (line.compare(at, 2, "\xC3\xA9") == 0) {
          plain += 'e';
          ++at;
        } else {
          plain += line[at];
        }
      }
      expected.push_back(plain);
    }
    stage.emitted.clear();
    run(ascii, margin, LongWords::Keep);
    engine.reset();
    ASSERT_EQ(stage.emitted, expected);
  }
}

}  // namespace
}  // namespace lf
