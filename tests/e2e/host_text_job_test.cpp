#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program_session.h"

namespace lf::e2e {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The long line is longer than the PC's 255-byte pieces, and its byte 255
// lies inside "wheel": reading it in PC pieces would cut that word.
const std::string kLongLine =
    "When the rains came at last they came all at once, filling the ditches "
    "and the low fields, washing the dust from the roads and the roofs, and "
    "the old miller, who had watched the sky every morning since spring, "
    "opened the sluice gates and listened to the wheel begin to turn again "
    "with a sound that everyone in the valley knew by heart.";

const std::string kUnixProse =
    "The river ran low that summer, and the mill stood quiet for\n"
    "weeks while the farmers waited on the weather.\n"
    "\n" +
    kLongLine +
    "\n"
    "\n"
    "   An indented line opens the last paragraph, and its words\n"
    "follow one another until the end of the file.\n";

// Accented letters at the starts and ends of lines, where the PC rules
// would trim their bytes, and a sentence of wide characters without blanks.
const std::string kUnixUtf8 =
    "\xC3\x89lise bestellte im caf\xC3\xA9\n"  // Élise ... café
    "\xC3\xBC"                                 // ü
    "ber der Stra\xC3\x9F"                     // ß
    "e einen\n"
    "Kaffee, tr\xC3\xA8s chaud, d\xC3\xA9j\xC3\xA0\n"  // très, déjà
    "\xC3\xA0 la fran\xC3\xA7"                         // à, ç
    "aise.\n"
    "\n"
    "\xE6\x88\x91\xE4\xBB\xAC\xE4\xBB\x8A\xE5\xA4\xA9\xE5\x9C\xA8"  // 我们今天在
    "\xE5\x9B\xBE\xE4\xB9\xA6\xE9\xA6\x86\xE9\x87\x8C\xE8\xAF\xBB"  // 图书馆里读
    "\xE4\xBA\x86\xE5\xBE\x88\xE5\xA4\x9A\xE6\x9C\x89\xE6\x84\x8F"  // 了很多有意
    "\xE6\x80\x9D\xE7\x9A\x84\xE4\xB9\xA6\xE3\x80\x82\n"  // 思的书。
    "\n"
    "\xC3\x87"                                 // Ç
    "a suffit, sagte J\xC3\xBCrgen m\xC3\xBC"  // Jürgen, mü
    "de\n";

const std::string kPcUtf8WithMark =
    std::string(kByteOrderMark) +
    "Gr\xC3\xBC\xC3\x9F"         // Grüß
    "e aus K\xC3\xB6ln, wo\r\n"  // Köln
    "es sch\xC3\xB6n ist.\r\n"   // schön
    "\r\n"
    "\xC3\x9C"                                      // Ü
    "bermorgen fahren wir nach Z\xC3\xBCrich\r\n";  // Zürich

/// One UTF-8 character at `at`: its code point and its byte count. A byte
/// that starts no sequence counts as a character of its own.
std::pair<char32_t, size_t> decodeAt(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = 1;
  char32_t code = lead;
  if (lead >= 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xC0) {
    length = 2;
    code = lead & 0x1F;
  }
  if (at + length > text.size()) return {lead, 1};
  for (size_t i = 1; i < length; ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return {code, length};
}

/// Enough of the East Asian wide characters for the fixtures: the CJK
/// ideographs and the CJK punctuation and kana.
bool isWide(char32_t code) {
  return (code >= 0x4E00 && code <= 0x9FFF) ||
         (code >= 0x3000 && code <= 0x30FF);
}

size_t displayColumns(std::string_view line) {
  size_t columns = 0;
  for (size_t at = 0; at < line.size();) {
    const auto [code, length] = decodeAt(line, at);
    columns += isWide(code) ? 2 : 1;
    at += length;
  }
  return columns;
}

/// The words of `text` in order: runs between white space, with every wide
/// character a word of its own, since a line may break next to one.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> result;
  std::string word;
  auto endWord = [&] {
    if (!word.empty()) result.push_back(word);
    word.clear();
  };
  for (size_t at = 0; at < text.size();) {
    const auto [code, length] = decodeAt(text, at);
    const std::string_view bytes = text.substr(at, length);
    at += length;
    if (code == ' ' || code == '\t' || code == '\r' || code == '\n') {
      endWord();
    } else if (isWide(code)) {
      endWord();
      result.emplace_back(bytes);
    } else {
      word += bytes;
    }
  }
  endWord();
  return result;
}

/// The lines of `text`, each ended by `lineEnd`; fails the test where the
/// text does not end with one.
std::vector<std::string> splitLines(std::string_view text,
                                    std::string_view lineEnd) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(lineEnd, start);
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "text after the last line end: " << text.substr(start);
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + lineEnd.size();
  }
  return lines;
}

struct HostTextCase {
  std::string name;
  std::string input;
  int margin;
  std::string lineEnd;
  bool byteOrderMark;
  /// Output lines that open a paragraph with three blanks, and empty ones
  /// (the host layout keeps the input's, the PC layout writes none).
  int paragraphMarks;
  int emptyLines;
};

void PrintTo(const HostTextCase& c, std::ostream* out) { *out << c.name; }

class HostTextJobTest : public testing::TestWithParam<HostTextCase> {
 protected:
  void SetUp() override {
    session.start();
    ASSERT_TRUE(session.passNotice()) << term.screenText();
  }

  ProgramSession session;
  PtyTerminal& term = session.term;
};

TEST_P(HostTextJobTest, FinishesWithEveryWordWholeInTheInputsFormat) {
  const HostTextCase& c = GetParam();
  session.writeFile("in.txt", c.input);
  session.answer({"in.txt", "out.txt", std::to_string(c.margin), "N"});
  ASSERT_TRUE(session.waitForQuestion()) << term.screenText();
  ASSERT_TRUE(term.waitFor([&] {
    return session.statusRow(19) == ProgramSession::rowWith(16, "Finished!");
  })) << term.screenText();
  EXPECT_EQ(session.statusRow(20), std::string(39, ' '));
  EXPECT_EQ(term.pcText(23, 1, 40), std::string(40, ' '));
  EXPECT_EQ(term.pcCell(19, 16).foreground, 15);

  std::string output = session.readFile("out.txt");
  std::string input = c.input;
  if (c.byteOrderMark) {
    ASSERT_TRUE(output.starts_with(kByteOrderMark));
    output.erase(0, kByteOrderMark.size());
    input.erase(0, kByteOrderMark.size());
  }
  EXPECT_EQ(output.find(kByteOrderMark), std::string::npos);
  // Every carriage return and line feed belongs to a line end of the
  // input's kind.
  const size_t lineFeeds = std::count(output.begin(), output.end(), '\n');
  const size_t returns = std::count(output.begin(), output.end(), '\r');
  EXPECT_EQ(returns, c.lineEnd == "\r\n" ? lineFeeds : 0u) << output;

  const std::vector<std::string> lines = splitLines(output, c.lineEnd);
  EXPECT_EQ(lines.size(), lineFeeds);
  int marks = 0;
  int empty = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(displayColumns(line), static_cast<size_t>(c.margin)) << line;
    if (line.starts_with("   ")) ++marks;
    if (line.empty()) ++empty;
  }
  EXPECT_EQ(marks, c.paragraphMarks) << output;
  EXPECT_EQ(empty, c.emptyLines) << output;
  EXPECT_EQ(words(output), words(input)) << output;

  term.type("n");
  ASSERT_TRUE(term.waitForExit()) << term.screenText();
  EXPECT_EQ(term.exitCode(), 0);
  EXPECT_EQ(session.recordedAlerts(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, HostTextJobTest,
    testing::Values(HostTextCase{"UnixLineEndsWithALineLongerThanAPcPiece",
                                 kUnixProse, 60, "\n", false, 1, 2},
                    HostTextCase{"Utf8WithUnixLineEnds", kUnixUtf8, 20, "\n",
                                 false, 0, 2},
                    HostTextCase{"Utf8WithPcLineEndsAndAByteOrderMark",
                                 kPcUtf8WithMark, 20, "\r\n", true, 1, 0}),
    [](const testing::TestParamInfo<HostTextCase>& info) {
      return info.param.name;
    });

TEST(HostTextFixtureTest, TheLongLineWouldBeCutInsideAWordByPcPieces) {
  ASSERT_GT(kLongLine.size(), 255u);
  EXPECT_NE(kLongLine[254], ' ');
  EXPECT_NE(kLongLine[255], ' ');
}

}  // namespace
}  // namespace lf::e2e
