#include "reformat/line_shape.h"

#include <algorithm>

#include "console/unicode_properties.h"
#include "console/utf8_unit.h"

namespace lf {

namespace {

constexpr std::string_view kBulletDot = "\xE2\x80\xA2";  // U+2022
constexpr std::string_view kEnDash = "\xE2\x80\x93";     // U+2013

bool isBlank(char c) { return c == ' ' || c == '\t'; }

size_t leadingBlanks(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// Whether `text` ends at `at` or goes on with a blank there.
bool endsOrBlankAt(std::string_view text, size_t at) {
  return at >= text.size() || isBlank(text[at]);
}

size_t runOf(std::string_view text, size_t from, char c) {
  size_t at = from;
  while (at < text.size() && text[at] == c) ++at;
  return at - from;
}

// The bytes of a fence's backticks or tildes at the start of `text`, or 0.
// What follows the run may not hold its character again: a backtick
// fence's information may not hold backticks, and a line of tildes with
// blanks between them is a rule, as plain text underlines with them.
size_t fenceRun(std::string_view text) {
  if (text.empty() || (text[0] != '`' && text[0] != '~')) return 0;
  const size_t run = runOf(text, 0, text[0]);
  if (run < 3 || text.find(text[0], run) != std::string_view::npos) return 0;
  return run;
}

// ASCII's punctuation, as every locale classes it, tested without a call:
// the line-start check asks it of many words.
bool isAsciiPunctuation(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') ||
         (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// A rule: one punctuation character three times or more, blanks between
// them allowed, and nothing else.
bool isRule(std::string_view text) {
  if (text.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  if (!isAsciiPunctuation(c)) return false;
  size_t count = 0;
  for (char byte : text) {
    if (byte == text[0]) {
      ++count;
    } else if (!isBlank(byte)) {
      return false;
    }
  }
  return count >= 3;
}

// The bytes of a quote or comment prefix at the start of `text`, or 0: runs
// of ">" with blanks between; "///" or "//"; "--"; runs of ";", "%" or "#".
// All but ">" must be followed by a blank or the end, so that "#include"
// and "--option" stay text.
size_t markerLength(std::string_view text) {
  if (text.empty()) return 0;
  switch (text[0]) {
    case '>': {
      size_t end = 0;
      size_t at = 0;
      while (at < text.size() && text[at] == '>') {
        end = at + 1;
        at = end + leadingBlanks(text.substr(end));
      }
      return end;
    }
    case '/': {
      const size_t run = runOf(text, 0, '/');
      return (run == 2 || run == 3) && endsOrBlankAt(text, run) ? run : 0;
    }
    case '-':
      return runOf(text, 0, '-') == 2 && endsOrBlankAt(text, 2) ? 2 : 0;
    case ';':
    case '%':
    case '#': {
      const size_t run = runOf(text, 0, text[0]);
      return endsOrBlankAt(text, run) ? run : 0;
    }
    default:
      return 0;
  }
}

// The bytes of an enumerator ("1.", "12)", "a)", "(iv)") at the start of
// `text`, or 0.
size_t enumeratorLength(std::string_view text) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isAlnum = [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
  };
  size_t digits = 0;
  while (digits < text.size() && digits < 10 && isDigit(text[digits])) {
    ++digits;
  }
  if (digits > 0 && digits <= 9 && digits < text.size() &&
      (text[digits] == '.' || text[digits] == ')')) {
    return digits + 1;
  }
  if (text.size() >= 2 && isAlnum(text[0]) && !isDigit(text[0]) &&
      text[1] == ')') {
    return 2;
  }
  if (text.size() >= 3 && text[0] == '(') {
    size_t at = 1;
    while (at < text.size() && at <= 6 && isAlnum(text[at])) ++at;
    if (at > 1 && at < text.size() && text[at] == ')') return at + 1;
  }
  return 0;
}

// The bytes of a bullet or enumerator at the start of `text` that a blank
// or the end follows, or 0.
size_t itemMarkerLength(std::string_view text) {
  if (text.empty()) return 0;
  size_t marker = 0;
  if (text[0] == '-' || text[0] == '*' || text[0] == '+') {
    marker = 1;
  } else if (text.starts_with(kBulletDot) || text.starts_with(kEnDash)) {
    marker = 3;
  } else {
    marker = enumeratorLength(text);
  }
  return marker > 0 && endsOrBlankAt(text, marker) ? marker : 0;
}

// Whether `text` begins with a character that starts no prefix, item,
// fence, table, rule or comment: an ASCII letter that no ")" follows, or a
// character of two to four UTF-8 bytes other than the bullets, dashes and
// spaces of U+2000 to U+206F.
bool startsWithWordCharacter(std::string_view text) {
  if (text.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') {
    return text.size() < 2 || text[1] != ')';
  }
  return c >= 0xC2 && c != 0xE2 && c < 0xF5;
}

// Whether `c` may be the first byte of a fence, a comment's start or end,
// a quote or comment prefix, a bullet or an enumerator: the characters
// that the searches above begin with.
bool mayStartMarkup(unsigned char c) {
  switch (c) {
    case '`':
    case '~':
    case '/':
    case '*':
    case '-':
    case ';':
    case '%':
    case '#':
    case '+':
    case '(':
    case '>':
    case 0xE2:
      return true;
    default:
      return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  }
}

}  // namespace

size_t blankColumns(std::string_view blanks, size_t column) {
  if (blanks.find('\t') == std::string_view::npos) return blanks.size();
  size_t at = column;
  for (char c : blanks) at = c == '\t' ? (at / 8 + 1) * 8 : at + 1;
  return at - column;
}

size_t trailingWhiteSpace(std::string_view text, bool utf8) {
  // Most lines end with a printable ASCII character.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > ' ' &&
      static_cast<unsigned char>(text.back()) < 0x7F) {
    return 0;
  }
  size_t end = text.size();
  while (end > 0) {
    const unsigned char last = static_cast<unsigned char>(text[end - 1]);
    if (last == ' ' || (last >= 9 && last <= 13)) {
      --end;
      continue;
    }
    if (!utf8 || last < 0x80) break;
    const Utf8Unit unit = unitBefore(text, end);
    if (unit.code < 0 ||
        !charProperties(static_cast<char32_t>(unit.code)).whiteSpace()) {
      break;
    }
    end -= unit.size;
  }
  return text.size() - end;
}

LineShape shapeOf(std::string_view line, const ShapeRules& rules) {
  LineShape shape;
  const size_t lead = leadingBlanks(line);
  // Most lines of prose begin with a letter after their indentation: text
  // with no prefix and no item, unless a letter and ")" enumerate.
  if (rules.prefix.empty() && !rules.inBlockComment &&
      startsWithWordCharacter(line.substr(lead))) {
    shape.kind = LineKind::Text;
    shape.key = line.substr(0, 0);
    shape.indent = line.substr(0, lead);
    shape.indentColumns = blankColumns(shape.indent, 0);
    shape.item = line.substr(lead, 0);
    shape.text = line.substr(lead);
    shape.text.remove_suffix(trailingWhiteSpace(shape.text, rules.utf8));
    return shape;
  }
  std::string_view rest = line.substr(lead);
  size_t keyLength = 0;
  if (!rules.prefix.empty()) {
    if (!rest.starts_with(rules.prefix)) {
      shape.outsidePrefix = true;
      shape.kind = LineKind::Verbatim;
      shape.text = line;
      return shape;
    }
    keyLength = lead + rules.prefix.size();
  } else if (const size_t fence = fenceRun(rest); fence > 0) {
    shape.kind = LineKind::Fence;
    shape.indent = line.substr(0, lead);
    shape.fenceChar = rest[0];
    shape.fenceLength = fence;
    shape.text =
        rest.substr(0, rest.size() - trailingWhiteSpace(rest, rules.utf8));
    return shape;
  } else if (rules.inBlockComment && rest.starts_with("*/")) {
    shape.kind = LineKind::Verbatim;
    shape.closesComment = true;
    shape.text = rest;
    return shape;
  } else if (rules.inBlockComment && !rest.empty() && rest[0] == '*' &&
             endsOrBlankAt(rest, 1)) {
    keyLength = lead + 1;
  } else if (!rules.inBlockComment && rest.starts_with("/*")) {
    shape.kind = LineKind::Verbatim;
    shape.opensComment = true;
    shape.closesComment = rest.find("*/", 2) != std::string_view::npos;
    shape.text = rest;
    return shape;
  } else if (const size_t marker = markerLength(rest); marker > 0) {
    keyLength = lead + marker;
    shape.heading = rest[0] == '#' && marker <= 6;
  }
  shape.key = line.substr(0, keyLength);
  rest = line.substr(keyLength);
  const size_t inner = leadingBlanks(rest);
  shape.indent = rest.substr(0, inner);
  shape.indentColumns = blankColumns(line.substr(0, keyLength + inner), 0);
  rest.remove_prefix(inner);
  rest.remove_suffix(trailingWhiteSpace(rest, rules.utf8));
  shape.text = rest;
  shape.heading = shape.heading && inner > 0 && !rest.empty();
  if (rules.inBlockComment) {
    const size_t close = rest.find("*/");
    shape.closesComment = close != std::string_view::npos;
    // Code after the comment's end is no text of the comment's: the line
    // stands as it is.
    if (shape.closesComment && close + 2 < rest.size()) {
      shape.kind = LineKind::Verbatim;
      return shape;
    }
  }
  if (rest.empty()) {
    shape.kind = LineKind::Blank;
    return shape;
  }
  if (rest[0] == '|' || isRule(rest) ||
      (keyLength == 0 && rules.prefix.empty() && fenceRun(rest) > 0)) {
    shape.kind = LineKind::Verbatim;
    return shape;
  }
  shape.kind = LineKind::Text;
  if (const size_t marker = itemMarkerLength(rest); marker > 0) {
    const size_t gap = leadingBlanks(rest.substr(marker));
    if (marker + gap < rest.size()) {
      shape.item = rest.substr(0, marker + gap);
      shape.text = rest.substr(marker + gap);
    }
  }
  return shape;
}

bool mayContinueWith(std::string_view rest) {
  if (rest.empty() || startsWithWordCharacter(rest)) return true;
  switch (rest[0]) {
    case '>':
    case '|':
      return false;
    default:
      break;
  }
  if (mayStartMarkup(static_cast<unsigned char>(rest[0]))) {
    if (fenceRun(rest) > 0 || rest.starts_with("/*") ||
        rest.starts_with("*/")) {
      return false;
    }
    if (markerLength(rest) > 0 || itemMarkerLength(rest) > 0) return false;
  }
  size_t word = 0;
  while (word < rest.size() && !isBlank(rest[word])) ++word;
  // A word of one punctuation character repeated would be a rule if it
  // stood alone on its line; most words differ in their first two.
  if (word >= 3 && rest[1] == rest[0] && isRule(rest.substr(0, word))) {
    return false;
  }
  // The line may also end inside the word, where a wide character follows
  // without a blank ("#中文"): what comes before that must not read as
  // such a start on its own either.
  const size_t ascii = static_cast<size_t>(
      std::find_if(
          rest.begin(), rest.begin() + static_cast<ptrdiff_t>(word),
          [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
      rest.begin());
  return ascii == 0 || ascii == word || mayContinueWith(rest.substr(0, ascii));
}

bool endsSentence(std::string_view text) {
  std::string_view word = text;
  // Closing quotes and brackets: ASCII, and the typographic ’ ” » in
  // UTF-8.
  for (;;) {
    if (word.empty()) return false;
    const char last = word.back();
    if (last == ')' || last == ']' || last == '"' || last == '\'') {
      word.remove_suffix(1);
    } else if (word.ends_with("\xE2\x80\x99") ||
               word.ends_with("\xE2\x80\x9D")) {
      word.remove_suffix(3);
    } else if (word.ends_with("\xC2\xBB")) {
      word.remove_suffix(2);
    } else {
      return last == '.' || last == '!' || last == '?';
    }
  }
}

}  // namespace lf
