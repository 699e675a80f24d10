#include "support/layout_checks.h"

#include <algorithm>
#include <unordered_set>

#include "console/unicode_properties.h"
#include "console/utf8_rules.h"
#include "console/utf8_unit.h"
#include "reformat/line_shape.h"
#include "support/icu_line_breaks.h"

namespace lf::test {
namespace {

// The shape of `line` under the longer of its two possible keys, read
// inside a C block comment or outside one.
LineShape keyedShape(std::string_view line, bool utf8) {
  ShapeRules rules;
  rules.utf8 = utf8;
  const LineShape outside = shapeOf(line, rules);
  rules.inBlockComment = true;
  const LineShape inside = shapeOf(line, rules);
  return inside.key.size() > outside.key.size() ? inside : outside;
}

bool isWhiteSpace(std::string_view text, size_t at, bool utf8, size_t* size) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  *size = 1;
  if (c == ' ' || (c >= 9 && c <= 13)) return true;
  if (!utf8 || c < 0x80) return false;
  const Utf8Unit unit = unitAt(text, at);
  *size = unit.size;
  return unit.code >= 0 &&
         charProperties(static_cast<char32_t>(unit.code)).whiteSpace();
}

// Whether `text` is one word, or one word followed by words that no line
// but the first may begin with: where the word and such a word are wider
// than the width, the fill can only exceed it.
// In UTF-8 a blank is a place to break only where ICU's line breaking
// rules allow a break after it (none before closing punctuation, after
// opening punctuation, before a combining mark, ...).
bool oneWordAndTail(std::string_view text, bool utf8) {
  static IcuLineBreaks icu;
  if (utf8) icu.show(text);
  for (;;) {
    const size_t blank = text.find_last_of(" \t");
    if (blank == std::string_view::npos) return true;
    const std::string_view after = text.substr(blank + 1);
    const size_t before = text.find_last_not_of(" \t", blank);
    // The program keeps a blank with a combining mark after it, which ICU
    // would break after.
    const bool combines =
        !after.empty() && static_cast<unsigned char>(after[0]) >= 0x80 &&
        unitAt(after, 0).code >= 0 &&
        charProperties(static_cast<char32_t>(unitAt(after, 0).code))
                .lineBreak() == LineBreakClass::CM;
    const bool glued = utf8 && (combines || !icu.isBreak(blank + 1));
    if (!glued && mayContinueWith(after)) return false;
    text = text.substr(0, before + 1);
  }
}

// Up to two lines either side of line `at` of `lines`, numbered.
std::string around(const std::vector<std::string_view>& lines, size_t at) {
  std::string text;
  const size_t from = at >= 2 ? at - 2 : 0;
  for (size_t i = from; i < std::min(lines.size(), at + 3); ++i) {
    text += (i == at ? "> " : "  ") + std::to_string(i + 1) + "|";
    text.append(lines[i]).append("|\n");
  }
  return text;
}

// The text of `doc` without white space, keys and stars; with `standing`,
// the lines of the input that `doc` was made of, a line of nothing but a
// key and blanks that is not one of them counts as text.
std::string keylessText(std::string_view doc, bool utf8,
                        const std::unordered_set<std::string_view>* standing) {
  std::string text;
  ShapeRules rules;
  rules.utf8 = utf8;
  for (std::string_view line : linesOf(doc)) {
    const LineShape shape = shapeOf(line, rules);
    const bool cut =
        standing != nullptr && shape.kind == LineKind::Blank &&
        line.find_first_not_of(" \t", shape.key.size()) == std::string::npos &&
        !standing->contains(line);
    const std::string_view rest = line.substr(cut ? 0 : shape.key.size());
    size_t at = 0;
    while (at < rest.size()) {
      size_t size = 1;
      if (!isWhiteSpace(rest, at, utf8, &size) && rest[at] != '*') {
        text.append(rest, at, size);
      }
      at += size;
    }
  }
  return text;
}

}  // namespace

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string textWithoutKeys(std::string_view doc, bool utf8) {
  return keylessText(doc, utf8, nullptr);
}

std::string writtenTextWithoutKeys(std::string_view input,
                                   std::string_view output, bool utf8) {
  const std::vector<std::string_view> inputLines = linesOf(input);
  const std::unordered_set<std::string_view> standing(inputLines.begin(),
                                                      inputLines.end());
  return keylessText(output, utf8, &standing);
}

size_t lineColumns(std::string_view line, bool utf8) {
  size_t columns = 0;
  for (;;) {
    const size_t tab = line.find('\t');
    const std::string_view run = line.substr(0, tab);
    columns += utf8 ? Utf8Rules::columns(run) : run.size();
    if (tab == std::string_view::npos) return columns;
    columns = (columns / 8 + 1) * 8;
    line.remove_prefix(tab + 1);
  }
}

std::optional<std::string> overWideLine(std::string_view input,
                                        std::string_view output, size_t width,
                                        bool utf8) {
  const std::vector<std::string_view> inputLines = linesOf(input);
  const std::unordered_set<std::string_view> standing(inputLines.begin(),
                                                      inputLines.end());
  for (std::string_view line : linesOf(output)) {
    if (lineColumns(line, utf8) <= width || standing.contains(line)) continue;
    if (!oneWordAndTail(keyedShape(line, utf8).text, utf8)) {
      return std::string(line);
    }
  }
  return std::nullopt;
}

std::string firstDifference(std::string_view expected,
                            std::string_view actual) {
  const std::vector<std::string_view> want = linesOf(expected);
  const std::vector<std::string_view> got = linesOf(actual);
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  if (at == want.size() && at == got.size()) {
    return expected == actual ? "no difference\n"
                              : "the same lines, other line ends\n";
  }
  return "first difference at line " + std::to_string(at + 1) +
         "\nexpected:\n" + around(want, at) + "actual:\n" + around(got, at);
}

}  // namespace lf::test
