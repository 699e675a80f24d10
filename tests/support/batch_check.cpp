#include "support/batch_check.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/icu_line_breaks.h"

namespace lf::test {
namespace {

// The lines of `text` without their ends: a line feed ends a line, and a
// carriage return right before it goes with it.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

void appendText(std::string_view line, std::string* text) {
  for (char c : line) {
    if (!blank(c)) *text += c;
  }
}

// Columns of `line`: a byte each, or in UTF-8 a character each and two for
// the ideographs that the tests' texts hold (U+4E00 to U+9FFF).
size_t columnsOf(std::string_view line, bool utf8) {
  if (!utf8) return line.size();
  size_t columns = 0;
  for (size_t at = 0; at < line.size();) {
    const auto lead = static_cast<uint8_t>(line[at]);
    const size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    columns += lead >= 0xE4 && lead <= 0xE9 ? 2 : 1;
    at += size;
  }
  return columns;
}

// Whether `text` may be cut at one of its blanks: at any in PC bytes; in
// UTF-8 only where ICU's line breaking rules allow a break after the run
// of blanks (none before closing punctuation, and so on).
bool hasBreak(std::string_view text, bool utf8) {
  static IcuLineBreaks icu;
  if (utf8) icu.show(text);
  for (size_t at = text.find(' '); at != std::string_view::npos;
       at = text.find(' ', at + 1)) {
    size_t next = at;
    while (next < text.size() && blank(text[next])) ++next;
    if (next == text.size()) continue;
    if (!utf8 || icu.isBreak(next)) return true;
  }
  return false;
}

}  // namespace

std::string batchOutputFault(std::string_view input, std::string_view output,
                             int status, const BatchCheck& check) {
  if (status != 0 && !(status == 1 && !check.keepLongWords)) {
    return "exit status " + std::to_string(status);
  }
  std::string given;
  for (std::string_view line : linesOf(input)) {
    if (check.pcLayout && !line.empty() && line.front() == '.') continue;
    appendText(line, &given);
  }
  // The host layout leaves some lines as they stand (rules, tables, code),
  // however wide.
  const std::vector<std::string_view> inputLines = linesOf(input);
  std::string written;
  for (std::string_view line : linesOf(output)) {
    if (!check.pcLayout && std::find(inputLines.begin(), inputLines.end(),
                                     line) != inputLines.end()) {
      appendText(line, &written);
      continue;
    }
    if (check.marked && !line.empty() && line.front() == '+') {
      line.remove_prefix(1);
    }
    if (columnsOf(line, check.utf8) > check.margin) {
      std::string_view word = line;
      while (!word.empty() && blank(word.front())) word.remove_prefix(1);
      const bool oneWord = !hasBreak(word, check.utf8);
      // The host layout keeps a line's indentation even where it leaves
      // less room than a word: the word then stands after it alone.
      const size_t indent = line.size() - word.size();
      const size_t room = check.margin > indent ? check.margin - indent : 0;
      const bool pushedByIndent =
          !check.pcLayout && oneWord &&
          columnsOf(word, check.utf8) <= std::max<size_t>(1, room);
      if (pushedByIndent) {
        appendText(line, &written);
        continue;
      }
      if (!check.keepLongWords || !oneWord) {
        return "a line wider than the margin: " + std::string(line);
      }
    }
    appendText(line, &written);
  }
  if (status == 0 && written != given) {
    return "the text is not the input's:\n" + written + "\n" + given;
  }
  if (given.compare(0, written.size(), written) != 0) {
    return "the text is not the start of the input's:\n" + written;
  }
  return "";
}

}  // namespace lf::test
