/*
 * Exercises a FileTable from both ends: bytes go in, lines or pieces come out, and written lines
 * are compared byte for byte with what reached the file, the screen or a recording. Input arrives
 * either as a file in a temporary folder or through a small ByteInput that controls how many bytes
 * each read gives and when one fails. The usual path is to open number 1, alternate the end test
 * with readLine until the input ends, and compare the list. Output goes through number 2. An input
 * whose format the output should take over is opened first. The first fixture leans on the PC text
 * rules, devices, names and failures, the second on detected or chosen formats.
 */
#include "console/text_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "console/run_failure.h"
#include "engine_model.h"
#include "host/host_errors.h"
#include "host/host_files.h"
#include "host/system_files.h"
#include "support/fake_console.h"
#include "support/test_support.h"

namespace lf {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Hands out its bytes at most `chunk` at a time, so lines cross every kind
// of block boundary; raises kind 72 once `failAfter` reads were served.
class ChunkedInput : public ByteInput {
 public:
  // With the default of -1 no read fails, because the counter starts at 0 and goes up. A value of
  // 0 makes the very first read fail, and 1 lets one read through and fails the second.
  ChunkedInput(std::string bytes, size_t chunk, int failAfter = -1)
      : bytes_(std::move(bytes)), chunk_(chunk), failAfter_(failAfter) {}
  size_t read(char* buffer, size_t size) override {
    if (reads_++ == failAfter_) raiseHostError(EIO);
    // Once all bytes are handed out the remainder is 0, so the read returns 0, which stands for
    // the end of the input.
    size_t n = std::min({size, chunk_, bytes_.size() - at_});
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }
  // No size is given, as for a pipe, so the reader must find the end by reading until nothing
  // comes.
  std::optional<uint64_t> sizeAtOpening() const override { return {}; }
  void close() override {}

 private:
  std::string bytes_;
  size_t chunk_;
  int failAfter_;
  int reads_ = 0;
  size_t at_ = 0;
};

// Records every write it is handed.
class RecordingOutput : public ByteOutput {
 public:
  // The vector is borrowed, so it must outlive the output. The tests declare it themselves and
  // read it while or after the table writes.
  explicit RecordingOutput(std::vector<std::string>* writes)
      : writes_(writes) {}
  // One entry for each call keeps the borders between writes visible, so a test can count the
  // writes as well as join them.
  void write(std::string_view bytes) override { writes_->emplace_back(bytes); }
  void close() override {}

 private:
  std::vector<std::string>* writes_;
};

// Files read as PC text, whatever detection would say.
FileTableSettings pcTextSettings(
    OutputBuffering buffering = OutputBuffering::PerLine) {
  // Line ends and encoding are both set because the 255 byte pieces belong to the two together: CR
  // LF text in UTF-8, or CP437 text with LF ends, is not cut there.
  FileTableSettings settings;
  settings.buffering = buffering;
  settings.format.lineEnds = LineEnds::Pc;
  settings.format.encoding = Encoding::Cp437;
  return settings;
}

class TextFileTest : public ::testing::Test {
 protected:
  // Drains a number of the fixture's own table, which must be open for reading. The end is asked
  // for once more after the loop, since the answer has to stay the same when the test is repeated.
  std::vector<std::string> readAll(int number = 1) {
    std::vector<std::string> lines;
    std::string line;
    while (!files.atEndOfInput(number)) {
      files.readLine(number, &line);
      lines.push_back(line);
    }
    EXPECT_TRUE(files.atEndOfInput(number));
    return lines;
  }

  // Leaves the format to detection. Number 1 is closed again at the end, so a test can call this
  // repeatedly without finding the number in use.
  std::vector<std::string> readBytes(const std::string& bytes) {
    dir.write("in.txt", bytes);
    files.openForReading(1, "in.txt");
    std::vector<std::string> lines = readAll();
    files.closeFile(1);
    return lines;
  }

  // The lines of `bytes` read as PC text, whatever detection would say.
  std::vector<std::string> readPcBytes(const std::string& bytes) {
    // A table of its own for each call means that number 1 is free every time and that the
    // fixture's table keeps its detected format.
    FileTable pcFiles(&devices, &hostFiles, dir.path(), pcTextSettings());
    dir.write("in.txt", bytes);
    pcFiles.openForReading(1, "in.txt");
    std::vector<std::string> lines;
    std::string line;
    while (!pcFiles.atEndOfInput(1)) {
      // Under the PC rules even a piece cut at 255 bytes counts as a full line, so no other kind
      // of end may show up here.
      EXPECT_EQ(pcFiles.readLine(1, &line), PieceEnd::Line);
      lines.push_back(line);
    }
    return lines;
  }

  test::TempDir dir;
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
  // Declared last because it holds pointers to the members above: members are built in order and
  // destroyed in reverse, so the table goes before the things it points to.
  FileTable files{&devices, &hostFiles, dir.path()};
};

// The label is printed with a mismatch, because many cases share one loop and the line number
// alone would not tell them apart.
struct ReadCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST_F(TextFileTest, ReadsLinesByTheLineFormat) {
  const std::string x255(255, 'x');
  const std::string y600(600, 'y');
  // A line end right after a full piece belongs to that piece, so 255 bytes and CR LF give one
  // line and no empty one. With two carriage returns the first closes the full piece and the
  // second makes an empty line. The 600 bytes come as 255, 255 and 90. In the last case 254
  // letters and a line feed fill the piece, so the following CR ends it instead of staying content
  // as in "A\n\rB".
  const std::vector<ReadCase> cases = {
      {"empty file", "", {}},
      {"last line without line end", "A\r\nB", {"A", "B"}},
      {"line end then Ctrl-Z", "A\r\n\x1a", {"A"}},
      {"Ctrl-Z in the middle",
       "A\r\nB\x1a"
       "C\r\nD",
       {"A", "B"}},
      {"Ctrl-Z first",
       "\x1a"
       "ABC\r\n",
       {}},
      {"empty line between", "A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"line feeds after a line end", "A\r\n\n\nB", {"A", "B"}},
      {"carriage return alone", "A\r\rB", {"A", "", "B"}},
      {"line feed alone stays", "A\nB\r\n", {"A\nB"}},
      {"line feed, carriage return stays", "A\n\rB\r\n", {"A\n\rB"}},
      {"leading line feeds stay", "\n\nA", {"\n\nA"}},
      {"only a line end", "\r\n", {""}},
      {"exactly 255", x255 + "\r\nnext\r\n", {x255, "next"}},
      {"600 in three pieces",
       y600 + "\r\n",
       {y600.substr(0, 255), y600.substr(255, 255), y600.substr(510)}},
      {"255 then carriage return twice", x255 + "\r\r\n", {x255, ""}},
      {"full piece ends in line feed",
       std::string(254, 'x') + "\n\rB\r\n",
       {std::string(254, 'x') + "\n", "B"}},
  };
  for (const ReadCase& c : cases) {
    EXPECT_THAT(readPcBytes(c.bytes), ElementsAreArray(c.lines)) << c.label;
  }
}

TEST_F(TextFileTest, BlockBoundariesChangeNothing) {
  std::string bytes;
  uint32_t seed = 12345;
  const char alphabet[] = {'a', 'b', ' ', '\r', '\n', '\0', '\xff'};
  for (int i = 0; i < 300000; ++i) {
    // Unsigned arithmetic wraps at 32 bits by definition, so every run and every platform gets the
    // same text from the fixed seed.
    seed = seed * 1103515245 + 12345;
    // The higher bits are used because the low bits of such a generator repeat after short
    // periods.
    int pick = (seed >> 16) % 64;
    // Picks 0 to 6 take one of the seven special bytes, so each of them turns up about once in 64
    // bytes. The others become letters: 7 gives 'h', and 63 gives 'l' since 63 % 26 is 11.
    bytes.push_back(pick < 7 ? alphabet[pick] : 'a' + pick % 26);
  }
  // Text behind the Ctrl-Z must not appear in any line, however the reads divide the bytes around
  // it.
  bytes +=
      "\x1a"
      "never";
  // The model gets the whole text at once and has no reads to join, so a difference points to the
  // handling of boundaries or to the line rules themselves.
  std::vector<std::string> expected = model::readPcLines(bytes);
  // A stream is judged on its first line, so the format is given: these
  // are the PC text rules.
  FileTableSettings settings;
  settings.format = {LineEnds::Pc, Encoding::Cp437, {}};
  FileTable pcFiles(&devices, &hostFiles, dir.path(), settings);
  auto readAllPc = [&pcFiles] {
    std::vector<std::string> lines;
    std::string line;
    while (!pcFiles.atEndOfInput(1)) {
      pcFiles.readLine(1, &line);
      lines.push_back(line);
    }
    return lines;
  };
  // With one byte at a time every CR is separated from its LF and every full piece from its line
  // end. Sizes 7 and 128 put the cuts elsewhere, and 65536 leaves many whole lines inside one
  // read.
  for (size_t chunk : {size_t{1}, size_t{7}, size_t{128}, size_t{65536}}) {
    pcFiles.openStream(1, "chunked",
                       std::make_unique<ChunkedInput>(bytes, chunk));
    EXPECT_EQ(readAllPc(), expected) << "chunk " << chunk;
    pcFiles.closeFile(1);
  }
  dir.write("in.txt", bytes);
  // The fixture's table is given no format, so this last comparison also needs detection to arrive
  // at the PC rules for the same bytes.
  files.openForReading(1, "in.txt");
  EXPECT_EQ(readAll(), expected);
}

// The lines as views, with the runs of empty lines that follow an empty
// one taken at once, as the engine reads them.
std::vector<std::string> viewsOf(FileTable& table) {
  std::vector<std::string> lines;
  std::string_view line;
  while (!table.atEndOfInput(1)) {
    table.readLine(1, &line);
    // The view is copied at once, as it points into bytes that the next read may replace.
    lines.emplace_back(line);
    if (!line.empty()) continue;
    // The skipped lines are put back one by one. For three empty lines in a row, readLine gives
    // the first and a count of 2 adds the others, so the list matches one read line by line.
    for (size_t n = table.skipEmptyLines(1); n > 0; --n) lines.emplace_back();
  }
  return lines;
}

// The same, taking the lines that lie whole in the fetched bytes from a
// position of the caller's own, given back before each other read.
std::vector<std::string> readyViewsOf(FileTable& table) {
  std::vector<std::string> lines;
  std::string_view line;
  // The skip function is a parameter because an empty line may come from the ready position or
  // from the table, and the rest of its run must be skipped from the same place.
  const auto taken = [&lines](std::string_view text, auto skipEmptyLines) {
    lines.emplace_back(text);
    if (!text.empty()) return;
    for (size_t n = skipEmptyLines(); n > 0; --n) lines.emplace_back();
  };
  for (;;) {
    if (std::optional<ReadyLines> ready = table.readyLines(1)) {
      while (ready->take(&line)) {
        taken(line, [&] { return ready->skipEmptyLines(); });
      }
      // The table has to learn how far the position got before it is asked for anything else.
      // Otherwise it would go on from its old place and deliver the same lines again.
      table.resumeFrom(1, *ready);
    }
    if (table.atEndOfInput(1)) return lines;
    // One ordinary read takes the line that did not lie whole in the fetched bytes and fetches
    // more, so each round moves forward even when no line was ready.
    table.readLine(1, &line);
    taken(line, [&] { return table.skipEmptyLines(1); });
  }
}

TEST_F(TextFileTest, ViewsAndSkippedEmptyLinesAgreeWithCopiedLines) {
  std::string bytes;
  uint32_t seed = 54321;
  // The pieces put the awkward sequences next to each other in random order: runs of line ends,
  // lone CR and LF, LF before CR, and line feeds after a line end. The 300 letters exceed one PC
  // line and come as 255 and at least 45 there, but stay whole with Unix line ends.
  const std::vector<std::string> pieces = {
      "text", " ",    "\r\n",     "\r\n\r\n\r\n",       "\r",
      "\n",   "\n\r", "\r\n\n\n", std::string(300, 'x')};
  while (bytes.size() < 200000) {
    seed = seed * 1103515245 + 12345;
    bytes += pieces[(seed >> 16) % pieces.size()];
  }
  for (LineEnds lineEnds : {LineEnds::Pc, LineEnds::Unix}) {
    FileTableSettings settings;
    settings.format.lineEnds = lineEnds;
    settings.format.encoding = Encoding::Cp437;
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{65536}}) {
      // Each of the three ways of reading gets its own table and its own input over the same
      // bytes, since an input can be read through once only. The copied lines are the yardstick
      // for the other two.
      FileTable copied(&devices, &hostFiles, dir.path(), settings);
      copied.openStream(1, "in", std::make_unique<ChunkedInput>(bytes, chunk));
      std::vector<std::string> expected;
      std::string line;
      while (!copied.atEndOfInput(1)) {
        copied.readLine(1, &line);
        expected.push_back(line);
      }
      FileTable viewed(&devices, &hostFiles, dir.path(), settings);
      viewed.openStream(1, "in", std::make_unique<ChunkedInput>(bytes, chunk));
      EXPECT_EQ(viewsOf(viewed), expected)
          << "chunk " << chunk << ", line ends " << static_cast<int>(lineEnds);
      FileTable ready(&devices, &hostFiles, dir.path(), settings);
      ready.openStream(1, "in", std::make_unique<ChunkedInput>(bytes, chunk));
      EXPECT_EQ(readyViewsOf(ready), expected)
          << "chunk " << chunk << ", line ends " << static_cast<int>(lineEnds);
    }
  }
}

// The engine takes an ASCII line by the PC's byte rules, which would trim
// away the bytes of a character that is not ASCII: the marks must tell
// every line as its bytes do, at every place of the marks' words.
TEST_F(TextFileTest, ReadyLinesOfUtf8TextAreToldAsciiAsTheirBytesAre) {
  uint32_t seed = 97531;
  // Gives a number from 0 to range - 1. The range must not be 0, as the remainder would then be
  // undefined, which is why an empty line is left out before its size is used below.
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) % range;
  };
  for (LineEnds lineEnds : {LineEnds::Unix, LineEnds::Pc}) {
    std::string bytes;
    while (bytes.size() < 300000) {
      // Lengths run from 0 to 139, so line starts and ends drift over all positions instead of
      // keeping to a pattern.
      std::string line(next(140), 'a');
      // One character of two bytes at any place, or none.
      if (!line.empty() && next(2) == 0) {
        // One letter gives way to two bytes, so the line grows by one byte. About half of the
        // lines that are not empty get such a character.
        line.replace(next(static_cast<uint32_t>(line.size())), 1, "\xC3\xA9");
      }
      bytes += line + (lineEnds == LineEnds::Unix ? "\n" : "\r\n");
    }
    FileTableSettings settings;
    settings.format.lineEnds = lineEnds;
    settings.format.encoding = Encoding::Utf8;
    // Reads of an odd size end inside lines and inside characters.
    for (size_t chunk : {size_t{4093}, size_t{65536}}) {
      SCOPED_TRACE(testing::Message() << "chunk " << chunk << ", line ends "
                                      << static_cast<int>(lineEnds));
      FileTable table(&devices, &hostFiles, dir.path(), settings);
      table.openStream(1, "in", std::make_unique<ChunkedInput>(bytes, chunk));
      size_t views = 0;
      size_t notAscii = 0;
      std::string_view line;
      for (;;) {
        if (std::optional<ReadyLines> ready = table.readyLines(1)) {
          bool ascii = false;
          // Besides the line, take reports whether it is pure ASCII. That answer is compared with
          // a plain check over the bytes of the line itself.
          while (ready->take(&line, &ascii)) {
            ++views;
            if (!Utf8Rules::allAscii(line)) ++notAscii;
            ASSERT_EQ(ascii, Utf8Rules::allAscii(line)) << "line " << views;
          }
          table.resumeFrom(1, *ready);
        }
        if (table.atEndOfInput(1)) break;
        // Lines that straddle two reads go by here unchecked, because readLine gives no ASCII
        // answer. They still have to be consumed for the loop to advance.
        table.readLine(1, &line);
      }
      // These floors keep the test from passing with nothing checked. At about 71 bytes a line
      // there are some 4200 lines, nearly half of them with a character that is not ASCII, so the
      // limits leave ample room for lines that were not ready.
      EXPECT_GT(views, 1000u);
      EXPECT_GT(notAscii, 500u);
    }
  }
}

TEST_F(TextFileTest, BinaryBytesPassThroughBothWays) {
  std::string content;
  for (int b = 0; b < 256; ++b) {
    // CR would end the line and Ctrl-Z the data, so these two cannot pass as content. The line
    // feed can, as it does not follow a line end here. The remaining 254 bytes still fit into one
    // line of 255.
    if (b != '\r' && b != '\x1a') content.push_back(static_cast<char>(b));
  }
  EXPECT_THAT(readBytes(content + "\r\n"), ElementsAre(content));

  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  files.openForWriting(2, "out.bin");
  // Writing filters nothing and has no limit of 255: all 256 values go out in one line, even those
  // that would end a line or the data on reading.
  files.writeLine(2, all);
  files.writeLine(2, "");
  files.closeFile(2);
  EXPECT_EQ(dir.read("out.bin"), all + "\r\n\r\n");
}

// Without a line end to judge by, such a file is not taken for PC text.
TEST_F(TextFileTest, TenMegabyteLineWithoutLineEndComesInPiecesInPcText) {
  std::string big(10 * 1024 * 1024, 'w');
  // A mark at every 97th byte puts at least two into each full piece, and the letter changes from
  // mark to mark, so a lost, doubled or swapped piece shows in the joined text.
  for (size_t i = 0; i < big.size(); i += 97) big[i] = 'a' + i % 26;
  dir.write("big.txt", big);
  FileTable pcFiles(&devices, &hostFiles, dir.path(), pcTextSettings());
  pcFiles.openForReading(1, "big.txt");
  std::string line;
  std::string joined;
  size_t pieces = 0;
  while (!pcFiles.atEndOfInput(1)) {
    pcFiles.readLine(1, &line);
    ASSERT_LE(line.size(), FileTable::kMaxLine);
    // The end test tells whether this was the last piece. All pieces before it must be full, as
    // nothing but the limit may cut the line.
    if (!pcFiles.atEndOfInput(1)) {
      ASSERT_EQ(line.size(), FileTable::kMaxLine);
    }
    joined += line;
    ++pieces;
  }
  // The division rounds up: 10485760 bytes are 41120 full pieces and 160 bytes more, which makes
  // 41121.
  EXPECT_EQ(pieces, (big.size() + 254) / 255);
  // Compared as a truth value so that a mismatch does not print two strings of ten megabytes.
  EXPECT_TRUE(joined == big);
}

// A keyboard whose typist has typed `typed` so far: reading past it fails
// the test, as the real one would wait for keys not yet pressed.
class TypedSoFar : public ByteInput {
 public:
  explicit TypedSoFar(std::string typed) : typed_(std::move(typed)) {}
  size_t read(char* buffer, size_t size) override {
    // Being asked again after the last byte is the failure itself. The 0 returned with it ends the
    // input, so the test goes on to its end instead of hanging.
    if (at_ == typed_.size()) {
      ADD_FAILURE() << "read past what was typed";
      return 0;
    }
    size_t n = std::min(size, typed_.size() - at_);
    typed_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }
  std::optional<uint64_t> sizeAtOpening() const override { return {}; }
  // Tells the reader that bytes come only as keys are pressed, so it must not ask for more than it
  // needs to finish the current line.
  bool deliversAsTyped() const override { return true; }
  void close() override {}

 private:
  std::string typed_;
  size_t at_ = 0;
};

TEST_F(TextFileTest, ATypedLineArrivesWithoutWaitingForTheNextKey) {
  const std::string x255(255, 'x');
  // A CR ends the line at once, without a look at whether a line feed follows. A full piece of 255
  // is likewise delivered before it is known whether a CR comes next.
  const std::vector<ReadCase> cases = {
      {"line end", "ab\r", {"ab"}},
      {"line end and line feeds", "ab\r\n\n", {"ab"}},
      {"two lines", "a\rb\r", {"a", "b"}},
      {"full piece", x255, {x255}},
      {"full piece and its line end", x255 + "\r", {x255}},
  };
  for (const ReadCase& c : cases) {
    files.openStream(1, "KYBD:", std::make_unique<TypedSoFar>(c.bytes));
    std::string line;
    // Exactly the expected number of lines is read, with no end test in between, because at the
    // end of what was typed that test would have to ask for another byte.
    for (const std::string& expected : c.lines) {
      files.readLine(1, &line);
      EXPECT_EQ(line, expected) << c.label;
    }
    files.closeFile(1);
  }
}

// The program's own keyboard, on which nothing is typed before the opening.
class PcKeyboard : public TypedSoFar {
 public:
  using TypedSoFar::TypedSoFar;
  // Sets this input apart from other typed input: its format is not judged from its first bytes,
  // so opening it needs no read.
  bool isPcKeyboard() const override { return true; }
};

// The first opening has nothing typed at all, so a single read would fail the test. In the second,
// the line feed stays content and the CR ends the line, which shows that the PC rules apply
// although the bytes look like UTF-8 with LF ends.
TEST_F(TextFileTest, OpeningThePcKeyboardWaitsForNoKey) {
  // Bytes that would be judged UTF-8 with LF line ends, were they looked at.
  files.openStream(1, "KYBD:", std::make_unique<PcKeyboard>(""));
  files.closeFile(1);
  files.openStream(1, "KYBD:", std::make_unique<PcKeyboard>("\xc3\xa9\nx\r"));
  std::string line;
  ASSERT_FALSE(files.atEndOfInput(1));
  files.readLine(1, &line);
  EXPECT_EQ(line, "\xc3\xa9\nx");
  files.closeFile(1);
}

TEST_F(TextFileTest, ReadingReusesTheCallersString) {
  dir.write("in.txt", "one\r\ntwo\r\nthree\r\n");
  files.openForReading(1, "in.txt");
  std::string line;
  // With room for the longest line reserved, no line needs new storage. An unchanged data pointer
  // then proves that readLine fills the given string and does not swap in another.
  line.reserve(FileTable::kMaxLine);
  const char* storage = line.data();
  for (const char* expected : {"one", "two", "three"}) {
    files.readLine(1, &line);
    EXPECT_EQ(line, expected);
    EXPECT_EQ(line.data(), storage);
  }
}

TEST_F(TextFileTest, ReadingStopsAtTheSizeAtOpening) {
  std::filesystem::path path = dir.write("grow.txt", "A\r\nB\r\n");
  files.openForReading(1, "grow.txt");
  // The append goes through a second descriptor after the opening. The file grows from 6 to 9
  // bytes, and the three new ones must stay unseen.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "C\r\n", 3), 3);
  ::close(fd);
  EXPECT_THAT(readAll(), ElementsAre("A", "B"));
}

TEST_F(TextFileTest, WritingEmptiesAnExistingFile) {
  dir.write("out.txt", "old content that is longer\r\n");
  // The name is found regardless of case, so the existing file is emptied and reused, and no
  // second file appears beside it.
  files.openForWriting(2, "OUT.TXT");
  files.writeLine(2, "new");
  files.closeFile(2);
  EXPECT_EQ(dir.read("out.txt"), "new\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.TXT"));
}

TEST_F(TextFileTest, EachLineIsOneWriteWithItsLineEnd) {
  std::vector<std::string> writes;
  files.openStream(2, "rec", std::make_unique<RecordingOutput>(&writes));
  files.writeLine(2, "alpha");
  files.writeLine(2, "");
  // Checked before any close, so the lines must have gone out as they were written. The line end
  // is part of the same write, and an empty line is a write of its own.
  EXPECT_THAT(writes, ElementsAre("alpha\r\n", "\r\n"));
}

TEST_F(TextFileTest, GatheredOutputWritesInLargeBlocks) {
  FileTable gathered(&devices, &hostFiles, dir.path(),
                     OutputBuffering::Gathered);
  std::vector<std::string> writes;
  gathered.openStream(2, "rec", std::make_unique<RecordingOutput>(&writes));
  std::string expected;
  for (int i = 0; i < 10000; ++i) {
    // One line larger than a whole gathered block keeps its place.
    std::string text = i == 5000
                           ? std::string(FileTable::kGatheredSize + 1024, 'L')
                           : "line " + std::to_string(i);
    gathered.writeLine(2, text);
    expected += text + "\r\n";
  }
  // Closing delivers what is still gathered, so the writes can be counted and joined only
  // afterwards.
  gathered.closeFile(2);
  EXPECT_LT(writes.size(), 12u);
  std::string joined;
  for (const std::string& w : writes) joined += w;
  // The order matters here: what was gathered before the oversized line must go out ahead of it,
  // or the long line would overtake its predecessors.
  EXPECT_EQ(joined, expected);
}

// A line given in two parts is one line, joined by a blank, whether it is
// written at once, gathered, or gathered where the room left is too short.
TEST_F(TextFileTest, ALineInTwoPartsIsWrittenJoined) {
  for (OutputBuffering buffering :
       {OutputBuffering::PerLine, OutputBuffering::Gathered}) {
    FileTable table(&devices, &hostFiles, dir.path(), buffering);
    std::vector<std::string> writes;
    table.openStream(2, "rec", std::make_unique<RecordingOutput>(&writes));
    std::string expected;
    // The gathered room runs out inside one of the joined lines.
    const std::string head(FileTable::kGatheredSize / 3, 'h');
    // The first two lines fill about two thirds of the gathered room. The third needs two thirds
    // again, so it meets a rest shorter than its own head. The empty tail still gets its blank, so
    // that line ends in " \r\n".
    for (const std::string& tail : {std::string("tail"), std::string(),
                                    std::string(head.size() + 7, 't')}) {
      table.writeLine(2, head, tail);
      expected += head + " " + tail + "\r\n";
    }
    table.closeFile(2);
    std::string joined;
    for (const std::string& w : writes) joined += w;
    EXPECT_EQ(joined, expected);
    if (buffering == OutputBuffering::PerLine) {
      // Three lines make three writes, so the two parts and the line end must not go out
      // separately.
      EXPECT_EQ(writes.size(), 3u);
    }
  }
}

TEST_F(TextFileTest, GatheredLinesAreOutBeforeAFailureIsReported) {
  FileTable gathered(&devices, &hostFiles, dir.path(),
                     pcTextSettings(OutputBuffering::Gathered));
  // The fault comes with the second block, once the first is delivered.
  gathered.openStream(1, "in",
                      std::make_unique<ChunkedInput>(
                          std::string(FileTable::kBlockSize + 10, 'a'),
                          FileTable::kBlockSize, 1));
  gathered.openForWriting(2, "out.txt");
  std::string line;
  gathered.readLine(1, &line);
  gathered.writeLine(2, line);
  gathered.writeLine(2, "second");
  try {
    // Nothing but the raised failure leaves this loop. The rest of the first block still comes out
    // in pieces of 255 before the second read fails.
    for (;;) gathered.readLine(1, &line);
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.kind, FailureKind::MediaFault);
    EXPECT_EQ(failure.step, "readLine");
    EXPECT_EQ(failure.fileNumber, 1);
    // The output has not been closed at this point, so the gathered lines must have been written
    // as part of raising the failure, even though the fault lay with the input.
    EXPECT_EQ(dir.read("out.txt"), std::string(255, 'a') + "\r\nsecond\r\n");
  }
}

// One way to make an operation fail, with what the failure must say about it. The operation
// prepares its own table, so a case may open files first and fail at a later call.
struct FailureCase {
  const char* label;
  std::function<void(FileTable&, const test::TempDir&)> operation;
  FailureKind kind;
  // The name of the call as the failure reports it. It need not be the one the case made:
  // writeLineInline reports "writeLine", and a stream that fails while being opened reports
  // "openForReading".
  const char* step;
  int fileNumber;
};

TEST_F(TextFileTest, FailuresCarryKindStepAndNumber) {
  dir.write("in.txt", "A\r\n");
  std::filesystem::create_directory(dir.path() / "folder");
  // Shared by the cases that need a number opened in the wrong direction or already in use.
  auto openIn = [](FileTable& f) { f.openForReading(1, "in.txt"); };
  auto openOut = [](FileTable& f) { f.openForWriting(2, "out.txt"); };
  const std::vector<FailureCase> cases = {
      {"missing file",
       [](FileTable& f, auto&) { f.openForReading(1, "c:\\nothere.txt"); },
       FailureKind::FileNotFound, "openForReading", 1},
      {"read fault in the first block",
       [](FileTable& f, auto&) {
         // The very first read fails. It happens during the opening, where the first bytes are
         // looked at to judge the format, so the opening raises it and not a later readLine.
         f.openStream(1, "faulty", std::make_unique<ChunkedInput>("A", 1, 0));
       },
       FailureKind::MediaFault, "openForReading", 1},
      {"missing folder for input",
       [](FileTable& f, auto&) { f.openForReading(1, "c:\\nodir\\in.txt"); },
       FailureKind::PathNotFound, "openForReading", 1},
      {"missing folder for output",
       [](FileTable& f, auto&) { f.openForWriting(2, "c:\\nodir\\out.txt"); },
       FailureKind::PathNotFound, "openForWriting", 2},
      {"a file used as a folder",
       [](FileTable& f, auto&) { f.openForWriting(2, "in.txt\\out.txt"); },
       FailureKind::PathNotFound, "openForWriting", 2},
      {"folder as input",
       [](FileTable& f, auto&) { f.openForReading(1, "FOLDER"); },
       FailureKind::AccessDenied, "openForReading", 1},
      {"folder as output",
       [](FileTable& f, auto&) { f.openForWriting(2, "c:folder"); },
       FailureKind::AccessDenied, "openForWriting", 2},
      {"empty name for input",
       [](FileTable& f, auto&) { f.openForReading(1, ""); },
       FailureKind::EmptyFileName, "openForReading", 1},
      {"empty name for output",
       [](FileTable& f, auto&) { f.openForWriting(2, ""); },
       FailureKind::EmptyFileName, "openForWriting", 2},
      {"number in use",
       [&](FileTable& f, auto&) {
         openIn(f);
         f.openForWriting(1, "out.txt");
       },
       FailureKind::FileAlreadyOpen, "openForWriting", 1},
      {"number out of range",
       [](FileTable& f, auto&) { f.openForReading(16, "in.txt"); },
       FailureKind::BadFileNumber, "openForReading", 16},
      {"end test on no file", [](FileTable& f, auto&) { f.atEndOfInput(1); },
       FailureKind::BadFileNumber, "atEndOfInput", 1},
      {"reading no file",
       [](FileTable& f, auto&) {
         std::string line;
         f.readLine(3, &line);
       },
       FailureKind::BadFileNumber, "readLine", 3},
      {"writing no file", [](FileTable& f, auto&) { f.writeLine(2, "x"); },
       FailureKind::BadFileNumber, "writeLine", 2},
      {"writing no file inline",
       [](FileTable& f, auto&) { f.writeLineInline(2, "x"); },
       FailureKind::BadFileNumber, "writeLine", 2},
      {"end test on output",
       [&](FileTable& f, auto&) {
         openOut(f);
         f.atEndOfInput(2);
       },
       FailureKind::WrongDirection, "atEndOfInput", 2},
      {"reading output",
       [&](FileTable& f, auto&) {
         openOut(f);
         std::string line;
         f.readLine(2, &line);
       },
       FailureKind::WrongDirection, "readLine", 2},
      {"writing input",
       [&](FileTable& f, auto&) {
         openIn(f);
         f.writeLine(1, "x");
       },
       FailureKind::WrongDirection, "writeLine", 1},
      {"writing input inline",
       [&](FileTable& f, auto&) {
         openIn(f);
         f.writeLineInline(1, "x");
       },
       FailureKind::WrongDirection, "writeLine", 1},
      {"reading after the end",
       [&](FileTable& f, auto&) {
         openIn(f);
         std::string line;
         f.readLine(1, &line);
         // The file holds a single line, so this second read without an end test is the one that
         // goes past the end.
         f.readLine(1, &line);
       },
       FailureKind::InputPastEnd, "readLine", 1},
      {"full device",
       [](FileTable& f, auto&) {
         // On Linux this device opens normally and refuses every write for lack of space, so the
         // failure belongs to the write and not to the opening.
         f.openForWriting(2, "/dev/full");
         f.writeLine(2, "x");
       },
       FailureKind::DiskFull, "writeLine", 2},
      {"full device inline",
       [](FileTable& f, auto&) {
         f.openForWriting(2, "/dev/full");
         f.writeLineInline(2, "x");
       },
       FailureKind::DiskFull, "writeLine", 2},
      {"keyboard for output",
       [](FileTable& f, auto&) { f.openForWriting(2, "kybd:"); },
       FailureKind::WrongDirection, "openForWriting", 2},
      {"screen for input",
       [](FileTable& f, auto&) { f.openForReading(1, "SCRN:"); },
       FailureKind::WrongDirection, "openForReading", 1},
      {"printer for input",
       [](FileTable& f, auto&) { f.openForReading(1, "LPT1:"); },
       FailureKind::WrongDirection, "openForReading", 1},
  };
  for (const FailureCase& c : cases) {
    // A new table for each case keeps numbers opened by one case from being in use in the next.
    // The folder is shared, so files written by earlier cases remain.
    FileTable table(&devices, &hostFiles, dir.path());
    try {
      c.operation(table, dir);
      // Adds a failure without leaving the loop, so the remaining cases are still tried.
      ADD_FAILURE() << c.label << ": nothing raised";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.kind, c.kind) << c.label << ": " << failure.what();
      EXPECT_EQ(failure.step, c.step) << c.label;
      EXPECT_EQ(failure.fileNumber, c.fileNumber) << c.label;
      EXPECT_FALSE(failure.reason.empty()) << c.label;
    }
  }
  // A refused opening must leave no trace: it creates neither the missing file nor the missing
  // folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nothere.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nodir"));
}

TEST_F(TextFileTest, AFailedOpeningLeavesTheNumberFree) {
  EXPECT_THROW(files.openForReading(1, "missing.txt"), RunFailure);
  EXPECT_FALSE(files.isOpen(1));
  dir.write("missing.txt", "now here\r\n");
  // The same number and name work once the file exists, so the failed attempt kept nothing that
  // stands in the way.
  files.openForReading(1, "missing.txt");
  EXPECT_THAT(readAll(), ElementsAre("now here"));
}

TEST_F(TextFileTest, AFailedWriteLeavesTheFileOpen) {
  files.openForWriting(2, "/dev/full");
  EXPECT_THROW(files.writeLine(2, "x"), RunFailure);
  // The failure does not close the number. The caller still has to do so, and that close must not
  // raise the old failure again.
  EXPECT_TRUE(files.isOpen(2));
  files.closeFile(2);
  EXPECT_FALSE(files.isOpen(2));
  // Closing a number that is no longer open does nothing and raises nothing.
  files.closeFile(2);
}

TEST_F(TextFileTest, OutputNamingTheInputIsRefusedAndTheInputKept) {
  std::filesystem::create_directory(dir.path() / "Docs");
  dir.write("Docs/Story.txt", "first\r\nsecond\r\n");
  files.openForReading(1, "C:\\DOCS\\STORY.TXT");
  // Each spelling leads to the same file by another route: a drive letter, backslashes, another
  // case, or "." and ".." in the path. Comparing names as text would miss them.
  for (const char* spelling :
       {"c:docs\\story.txt", "Docs/./Story.txt", "docs/../DOCS/story.TXT"}) {
    try {
      files.openForWriting(2, spelling);
      ADD_FAILURE() << spelling << " was opened";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.kind, FailureKind::AccessDenied) << spelling;
      EXPECT_EQ(failure.step, "openForWriting");
    }
    EXPECT_FALSE(files.isOpen(2));
  }
  // The content is intact, so the refusal came before the output could be emptied.
  EXPECT_EQ(dir.read("Docs/Story.txt"), "first\r\nsecond\r\n");
  EXPECT_THAT(readAll(), ElementsAre("first", "second"));
}

TEST_F(TextFileTest, StandardInputFileIsProtectedToo) {
  std::filesystem::path path = dir.write("in.txt", "skipA\r\nB\r\n");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Four bytes on, the descriptor stands behind "skip", so the first line must be "A". Reading
  // starts where the descriptor is and not at the start of the file.
  ASSERT_EQ(::lseek(fd, 4, SEEK_SET), 4);
  files.openStream(1, "-", borrowDescriptorInput(fd));
  // The input was opened as "-", which says nothing about the file, so the match has to be made
  // through the descriptor.
  EXPECT_THROW(files.openForWriting(2, "IN.TXT"), RunFailure);
  EXPECT_THAT(readAll(), ElementsAre("A", "B"));
  files.closeFile(1);
  // The flags can be read only from an open descriptor, and -1 would mean that closeFile had
  // closed one that belongs to the caller.
  EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "a borrowed descriptor stays open";
  ::close(fd);
}

// The process limits below are restored however the test ends.
class ProcessLimit {
 public:
  ProcessLimit(int resource, rlim_t soft) : resource_(resource) {
    getrlimit(resource_, &saved_);
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may raise
    // the soft one again without special rights.
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    setrlimit(resource_, &lowered);
  }
  ~ProcessLimit() { setrlimit(resource_, &saved_); }

 private:
  int resource_;
  rlimit saved_;
};

TEST_F(TextFileTest, TooManyOpenFilesIsKind67) {
  dir.write("in.txt", "A\r\n");
  // The same calls once with descriptors to spare, and a failing one: a
  // sanitizer checks each call's types on first use, with a descriptor of
  // its own, and later finds them checked.
  files.openForReading(1, "in.txt");
  files.closeFile(1);
  EXPECT_THROW(files.openForReading(1, "missing.txt"), RunFailure);
  // A new descriptor always gets the lowest free number. With 0, 1 and 2 taken the probe is 3, and
  // a limit of 3 then allows nothing above 2, so the next opening has to fail.
  int probe = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(probe, 0);
  ::close(probe);
  // Kept outside the block so that it is compared once the limit is restored. If nothing is raised
  // it stays empty and the comparison fails.
  std::optional<FailureKind> kind;
  {
    ProcessLimit limit(RLIMIT_NOFILE, static_cast<rlim_t>(probe));
    try {
      files.openForReading(1, "in.txt");
    } catch (const RunFailure& failure) {
      kind = failure.kind;
    }
  }
  EXPECT_EQ(kind, FailureKind::TooManyFiles);
  EXPECT_FALSE(files.isOpen(1));
}

// An output named after the terminal the screen is drawn on is written
// through the screen, as "SCRN:" is, so that no byte acts on the terminal.
TEST_F(TextFileTest, AnOutputOnTheProgramsTerminalGoesToTheScreen) {
  test::PseudoTerminal pty;
  // The table is told nothing itself. It shares hostFiles, which has to know the screen's terminal
  // before a file of that name is opened.
  hostFiles.showScreenOn(pty.terminal());
  files.openForWriting(2, pty.name());
  files.writeLine(2, "\x1b]2;X\a");
  files.closeAllFiles();
  // The escape sequence arrives at the fake screen byte for byte, followed by the line end.
  EXPECT_EQ(devices.screenBytes, "\x1b]2;X\a\r\n");
}

// A reserved file, such as the tone recording, is no job's: it is neither
// read nor emptied.
TEST_F(TextFileTest, AReservedFileIsRefusedBothWays) {
  const std::filesystem::path recording = dir.write("rec.wav", "RIFF");
  struct stat info;
  ASSERT_EQ(::stat(recording.c_str(), &info), 0);
  // The file is reserved by its device and inode numbers and not by its name, so another spelling
  // such as "REC.WAV" is refused as well.
  files.reserveFile(
      {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)});
  for (bool reading : {true, false}) {
    std::optional<FailureKind> kind;
    try {
      if (reading) {
        files.openForReading(1, "rec.wav");
      } else {
        files.openForWriting(2, "REC.WAV");
      }
    } catch (const RunFailure& failure) {
      kind = failure.kind;
    }
    EXPECT_EQ(kind, FailureKind::AccessDenied) << reading;
    EXPECT_FALSE(files.isOpen(reading ? 1 : 2));
  }
  // Had the opening for writing emptied the file before refusing it, these four bytes would be
  // gone.
  EXPECT_EQ(dir.read("rec.wav"), "RIFF");
}

// The part of a line that the file took before it was full is cut off
// again: the output ends at a line end.
TEST_F(TextFileTest, ShortWriteIsDiskFullWithEarlierLinesKept) {
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with an error that the table can report.
  auto saved = ::signal(SIGXFSZ, SIG_IGN);
  const std::string text(19, 'z');  // 21 bytes with the line end
  for (OutputBuffering buffering :
       {OutputBuffering::PerLine, OutputBuffering::Gathered}) {
    FileTable table(&devices, &hostFiles, dir.path(), buffering);
    std::optional<FailureKind> kind;
    std::string step;
    {
      // Four lines of 21 bytes make 84, so the fifth has room for 16 of its bytes, and those must
      // be removed again. Gathered, all 210 bytes go out together, 100 fit, and the file must
      // still end at 84.
      ProcessLimit limit(RLIMIT_FSIZE, 100);
      try {
        table.openForWriting(2, "out.txt");
        for (int i = 0; i < 10; ++i) table.writeLine(2, text);
        table.closeFile(2);
      } catch (const RunFailure& failure) {
        kind = failure.kind;
        step = failure.step;
      }
    }
    EXPECT_EQ(kind, FailureKind::DiskFull);
    std::string fourLines;
    for (int i = 0; i < 4; ++i) fourLines += text + "\r\n";
    EXPECT_EQ(dir.read("out.txt"), fourLines);
    // Written line by line, the fifth writeLine meets the limit. Gathered, the ten lines fit into
    // memory and the limit is not met before closeFile writes them.
    EXPECT_EQ(step, buffering == OutputBuffering::PerLine ? "writeLine"
                                                          : "closeFile");
    table.closeAllFiles();
  }
  ::signal(SIGXFSZ, saved);
}

// Whatever follows the colon is ignored, as is the case of the letters. The null device is at its
// end from the start when read and drops what is written to it.
TEST_F(TextFileTest, DevicesByTheirFirstFiveCharacters) {
  devices.keyboardBytes = "typed\r\nlines";
  files.openForReading(1, "kybd:anything");
  EXPECT_THAT(readAll(), ElementsAre("typed", "lines"));
  files.openForWriting(2, "Scrn:");
  files.writeLine(2, "shown");
  files.closeAllFiles();
  EXPECT_EQ(devices.screenBytes, "shown\r\n");

  files.openForReading(1, "NULL:");
  EXPECT_TRUE(files.atEndOfInput(1));
  files.openForWriting(2, "null:");
  files.writeLine(2, "gone");
  files.closeAllFiles();
  // None of the device names may have been taken for a file name and left a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(TextFileTest, AbsentPrinterIsNotReady) {
  if (std::filesystem::exists("/dev/lp0")) GTEST_SKIP() << "a printer exists";
  try {
    files.openForWriting(2, "LPT1:");
    FAIL() << "an absent printer was opened";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.kind, FailureKind::DriveNotReady);
  }
}

}  // namespace
}  // namespace lf

namespace lf {
namespace {

// A delivered text together with how it ended, so a comparison also tells a finished line from one
// cut at a blank or inside a word.
struct Piece {
  std::string text;
  PieceEnd end;
  bool operator==(const Piece&) const = default;
};

// Lets the test framework print a piece in its messages. The end appears as the number of its
// enumerator.
std::ostream& operator<<(std::ostream& out, const Piece& piece) {
  return out << '"' << piece.text << "\" " << static_cast<int>(piece.end);
}

// A file table for one format choice, reading whole files into pieces.
class HostTextTest : public ::testing::Test {
 protected:
  // An empty choice leaves line ends and encoding to detection. The table lives for one call only,
  // so different choices do not affect each other.
  std::vector<Piece> readPieces(const std::string& bytes,
                                FormatChoice choice = {}) {
    FileTableSettings settings;
    settings.format = choice;
    FileTable table(&devices, &hostFiles, dir.path(), settings);
    dir.write("in.txt", bytes);
    table.openForReading(1, "in.txt");
    return piecesOf(table);
  }

  // Reads number 1 to its end without closing it. It is static and takes the table, so tests that
  // open a stream themselves can use it too.
  static std::vector<Piece> piecesOf(FileTable& table) {
    std::vector<Piece> pieces;
    std::string line;
    while (!table.atEndOfInput(1)) {
      PieceEnd end = table.readLine(1, &line);
      pieces.push_back({line, end});
    }
    return pieces;
  }

  // Builds the expected result for text in which every line arrives whole, so a wrong kind of end
  // fails the comparison even if the text is right.
  static std::vector<Piece> lines(std::vector<std::string> texts) {
    std::vector<Piece> pieces;
    for (std::string& text : texts) {
      pieces.push_back({std::move(text), PieceEnd::Line});
    }
    return pieces;
  }

  test::TempDir dir;
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
};

TEST_F(HostTextTest, ReadsUnixLineEnds) {
  // Given where detection might decide otherwise. The same mixed bytes appear twice below: set to
  // Unix they give "a", "b" and "c", while by detection the first CR LF brings the PC rules and
  // "b\nc" stays one line.
  FormatChoice unix;
  unix.lineEnds = LineEnds::Unix;
  const std::string x300(300, 'x');
  const std::vector<std::tuple<const char*, std::string, FormatChoice,
                               std::vector<std::string>>>
      cases = {
          {"line feeds end lines", "a\nb\n", {}, {"a", "b"}},
          {"last line without line end", "a\nb", {}, {"a", "b"}},
          {"only line feeds", "\n\n\n", {}, {"", "", ""}},
          {"empty line between", "a\n\nb\n", {}, {"a", "", "b"}},
          {"Ctrl-Z is content", "a\x1a b\nc\n", {}, {"a\x1a b", "c"}},
          {"a line longer than 255 is one line", x300 + "\n", {}, {x300}},
          {"CR before LF belongs to the line end",
           "a\r\nb\r\n",
           unix,
           {"a", "b"}},
          {"a stray CR is content", "a\rb\n", unix, {"a\rb"}},
          {"CR at the very end is content", "a\r", unix, {"a\r"}},
          {"mixed ends read as Unix", "a\r\nb\nc\r\n", unix, {"a", "b", "c"}},
          {"mixed ends detected keep the PC rules",
           "a\r\nb\nc\r\n",
           {},
           {"a", "b\nc"}},
      };
  for (const auto& [label, bytes, choice, expected] : cases) {
    EXPECT_EQ(readPieces(bytes, choice), lines(expected)) << label;
  }
}

TEST_F(HostTextTest, AStrayCarriageReturnAfterTheFirstBlockChangesNothing) {
  std::string bytes;
  while (bytes.size() <= FileTable::kBlockSize) bytes += "some words here\n";
  // The CR comes after the first block, in which every line ended in LF alone. The format is
  // settled by then, so the CR has to stay content.
  bytes += "stray\rreturn\nlast\n";
  std::vector<Piece> pieces = readPieces(bytes);
  // The size is unsigned, so subtracting 2 from a shorter list would wrap round to a huge index.
  // The assertion stops the test before that.
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_EQ(pieces[pieces.size() - 2].text, "stray\rreturn");
  EXPECT_EQ(pieces.back().text, "last");
  EXPECT_EQ(pieces.front().text, "some words here");
}

TEST_F(HostTextTest, ALongLineIsCutOnlyAtBlanksAndWhollyDelivered) {
  std::string line;
  for (int i = 0; line.size() < 3 * FileTable::kBlockSize; ++i) {
    // Every fifth word is followed by three blanks instead of one, so a cut may fall into a run of
    // blanks, none of which may get lost.
    line += "word" + std::to_string(i) + (i % 5 == 0 ? "   " : " ");
  }
  line += "end";
  for (Encoding encoding : {Encoding::Cp437, Encoding::Utf8}) {
    // The first block holds no line end, so the line ends are given.
    FormatChoice choice;
    choice.lineEnds = LineEnds::Unix;
    choice.encoding = encoding;
    std::vector<Piece> pieces = readPieces(line + "\nnext\n", choice);
    // The line is longer than three blocks and no piece may exceed one, so it takes at least four
    // pieces, and "next" makes the fifth.
    ASSERT_GE(pieces.size(), 5u);
    std::string joined;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
      const Piece& piece = pieces[i];
      EXPECT_LE(piece.text.size(), FileTable::kBlockSize);
      // The final piece of the list is "next", so the long line ends at the last but one. That
      // piece alone is a finished line, and those before it say that the line goes on.
      const bool last = i + 2 == pieces.size();
      EXPECT_EQ(piece.end, last ? PieceEnd::Line : PieceEnd::Continues);
      // Every piece after the first starts at the blank it was cut at.
      if (i > 0) {
        EXPECT_EQ(piece.text.front(), ' ');
      }
      joined += piece.text;
    }
    EXPECT_TRUE(joined == line);
    EXPECT_EQ(pieces.back(), (Piece{"next", PieceEnd::Line}));
  }
}

TEST_F(HostTextTest, AWordLongerThanTheBlockIsReportedAsCut) {
  std::string big(10 * 1024 * 1024, 'w');
  FormatChoice unix;
  unix.lineEnds = LineEnds::Unix;
  std::vector<Piece> pieces = readPieces(big + "\nafter\n", unix);
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.front().end, PieceEnd::WordCut);
  // Without a blank there is no good place to cut, so the piece takes a full block and says that a
  // word was divided.
  EXPECT_EQ(pieces.front().text.size(), FileTable::kBlockSize);
  EXPECT_EQ(pieces.back(), (Piece{"after", PieceEnd::Line}));
}

TEST_F(HostTextTest, LongCrLfLinesOutsidePcTextAreNotCutAt255) {
  // Six bytes at a time bring the line to 1002, well above 255. Detection finds UTF-8 with CR LF
  // ends here, and the second half tries CP437 with LF ends, so each half meets just one of the
  // two conditions for the cut at 255.
  std::string line;
  while (line.size() < 1000) line += "caf\xc3\xa9 ";
  EXPECT_EQ(readPieces(line + "\r\nnext\r\n"), lines({line, "next"}));
  FormatChoice cp437Lf;
  cp437Lf.lineEnds = LineEnds::Unix;
  cp437Lf.encoding = Encoding::Cp437;
  EXPECT_EQ(readPieces(line + "\nnext\n", cp437Lf), lines({line, "next"}));
}

TEST_F(HostTextTest, Utf8SequencesAcrossBlockBoundariesArriveWhole) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; bytes.size() < 3 * FileTable::kBlockSize; ++i) {
    // Zero to six letters stand before a character of three bytes and one of two, so the
    // characters shift against the block borders and are cut at differing places.
    std::string line = std::string(i % 7, 'a') + "\xe4\xb8\xad\xc3\xa9";
    expected.push_back(line);
    bytes += line + "\n";
  }
  // One byte short of a block, reads and blocks do not line up, and the border moves by one byte
  // with every read.
  for (size_t chunk : {size_t{1}, size_t{5}, FileTable::kBlockSize - 1}) {
    FileTable table(&devices, &hostFiles, dir.path());
    table.openStream(1, "chunked",
                     std::make_unique<ChunkedInput>(bytes, chunk));
    EXPECT_EQ(piecesOf(table), lines(expected)) << "chunk " << chunk;
  }
}

TEST_F(HostTextTest, AStreamIsJudgedOnWhatArrivesUpToItsFirstLineEnd) {
  // Read on past bytes without a line end, and no further: a pipe's writer
  // may not have written the rest yet.
  FileTable table(&devices, &hostFiles, dir.path());
  table.openStream(1, "pipe",
                   std::make_unique<ChunkedInput>("one\ntwo\r\n", 2));
  // Reads of two bytes bring "on" and then "e\n", which settles the matter as Unix. The later
  // "two\r\n" cannot change it, and its CR counts as part of the line end.
  EXPECT_EQ(table.format(1).lineEnds, LineEnds::Unix);
  EXPECT_EQ(piecesOf(table), lines({"one", "two"}));
}

struct AheadCase {
  const char* name;
  std::string later;  // after a first block of plain ASCII CR LF lines
  Encoding expected;
};

class EncodingAheadTest : public HostTextTest,
                          public testing::WithParamInterface<AheadCase> {};

// A first block of plain ASCII decides no encoding: the first byte above
// 127 further on does, by the rule of the first block, and a Ctrl-Z that
// ends the data first leaves the PC's bytes.
TEST_P(EncodingAheadTest, TheFirstByteAbove127Decides) {
  std::string preamble;
  // At least 100 bytes more than a block, so the bytes under test lie outside the first one and
  // have to be found by looking ahead in the file.
  while (preamble.size() < FileTable::kBlockSize + 100) {
    preamble += "A long English preamble of plain words.\r\n";
  }
  dir.write("in.txt", preamble + GetParam().later);
  FileTable table(&devices, &hostFiles, dir.path());
  table.openForReading(1, "in.txt");
  EXPECT_EQ(table.format(1).encoding, GetParam().expected);
  EXPECT_EQ(table.format(1).lineEnds, LineEnds::Pc);
}

// One valid character is not enough: "Utf8ThenInvalid" starts well, but a later byte that cannot
// be UTF-8 makes it CP437. In "AfterTheDataEnd" the valid character stands behind the Ctrl-Z and
// does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingAheadTest,
    testing::Values(AheadCase{"Utf8",
                              "\xC3\x9C"
                              "ber caf\xC3\xA9\r\n",
                              Encoding::Utf8},
                    AheadCase{"Cp437", "Caf\x82\r\n", Encoding::Cp437},
                    AheadCase{"Utf8ThenInvalid",
                              "\xC3\x9C"
                              "ber \xFF\r\n",
                              Encoding::Cp437},
                    AheadCase{"AllAscii", "the end\r\n", Encoding::Cp437},
                    AheadCase{"AfterTheDataEnd",
                              "end\x1a\xC3\x9C"
                              "ber\r\n",
                              Encoding::Cp437}),
    [](const testing::TestParamInfo<AheadCase>& info) {
      // The case name becomes part of the test name, so it may hold only letters, digits and
      // underscores.
      return info.param.name;
    });

// A pipe cannot be looked ahead in: its first block decides, as before.
TEST_F(HostTextTest, AStreamOfPlainAsciiStaysPcBytes) {
  FileTable table(&devices, &hostFiles, dir.path());
  // Five bytes are exactly "one\r\n", so the first read ends with the line end and the character
  // above 127 comes too late to count.
  table.openStream(1, "pipe",
                   std::make_unique<ChunkedInput>("one\r\n\xC3\x9C\r\n", 5));
  EXPECT_EQ(table.format(1).encoding, Encoding::Cp437);
}

TEST_F(HostTextTest, TheByteOrderMarkIsNotTextAndIsWrittenAgain) {
  const std::string bom(kByteOrderMark);
  // A file with nothing but the mark has no lines at all, not even an empty one.
  EXPECT_EQ(readPieces(bom), lines({}));
  EXPECT_EQ(readPieces(bom + "a\r\n"), lines({"a"}));

  FileTable table(&devices, &hostFiles, dir.path());
  dir.write("in.txt", bom + "a\r\n");
  table.openForReading(1, "in.txt");
  // The output takes the mark over from the input, so the input has to be open by now.
  table.openForWriting(2, "out.txt");
  table.writeLine(2, "a");
  table.closeAllFiles();
  EXPECT_EQ(dir.read("out.txt"), bom + "a\r\n");
}

TEST_F(HostTextTest, TheOutputTakesTheInputsLineEndsUnlessTheyAreSet) {
  // The empty choice follows the input, whose line ends in LF. The set one overrides it, so the
  // same input then gives CR LF.
  for (std::optional<LineEnds> output :
       {std::optional<LineEnds>(), std::optional(LineEnds::Pc)}) {
    FileTableSettings settings;
    settings.format.outputLineEnds = output;
    FileTable table(&devices, &hostFiles, dir.path(), settings);
    dir.write("in.txt", "unix\n");
    table.openForReading(1, "in.txt");
    table.openForWriting(2, "out.txt");
    table.writeLine(2, "one");
    table.closeAllFiles();
    EXPECT_EQ(dir.read("out.txt"), output ? "one\r\n" : "one\n");
  }
}

TEST_F(HostTextTest, HostNamesAreTakenLiterally) {
  FileTableSettings settings;
  settings.names = NameRules::Host;
  FileTable table(&devices, &hostFiles, dir.path(), settings);
  dir.write("out.txt", "keep me");
  table.openForWriting(2, "OUT.TXT");
  table.closeFile(2);
  // The two names differ only in case and stay two files, so opening the one must not empty the
  // other.
  EXPECT_EQ(dir.read("out.txt"), "keep me");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "OUT.TXT"));

  // Under the PC rules these would be a device, a drive and a folder. Here each is an ordinary
  // file name that is created as it stands.
  for (const char* name : {"NULL:", "C:x", "a\\b"}) {
    table.openForWriting(2, name);
    table.writeLine(2, name);
    table.closeFile(2);
    EXPECT_EQ(dir.read(name), std::string(name) + "\r\n") << name;
  }
  try {
    table.openForReading(1, "IN.TXT");
    FAIL() << "a name in another case was found";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.kind, FailureKind::FileNotFound);
  }
}

}  // namespace
}  // namespace lf
