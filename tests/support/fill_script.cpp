/*
 * Turns short text scripts into calls on a paragraph fill, makes random scripts, and checks the
 * lines that come back. RecordedLines collects what the fill hands on while fillScript drives it
 * through start, add, flush and finish. expectFilled then measures those lines afresh and compares
 * their text with the script's, so it needs no expected lines.
 */
#include "support/fill_script.h"

#include <gtest/gtest.h>

#include "reformat/fill_measure.h"

namespace lf::test {

void RecordedLines::line(std::string_view text, bool first) {
  lines.emplace_back(text);
  firsts.push_back(first);
}

FillShape shapeOf(size_t first, size_t rest) {
  FillShape shape;
  shape.firstWidth = shape.firstGoal = first;
  shape.restWidth = shape.restGoal = rest;
  return shape;
}

// `lines` must be the recorder that `fill` was built with, or the result is empty. If the fill
// throws, the lines handed on so far stay in the recorder for the caller to read.
std::vector<std::string> fillScript(ParagraphFill& fill, RecordedLines& lines,
                                    const FillShape& shape,
                                    std::string_view script) {
  lines.lines.clear();
  lines.firsts.clear();
  fill.start(shape);
  while (!script.empty()) {
    const size_t end = script.find_first_of("|\f");
    std::string_view segment = script.substr(0, end);
    // Each segment needs a character that is not blank; with none this is npos and the second
    // substr throws std::out_of_range. "   bbb" gives the joint "   " and the text "bbb".
    const size_t text = segment.find_first_not_of(" \t");
    fill.add(segment.substr(0, text), segment.substr(text));
    if (end == std::string_view::npos) break;
    if (script[end] == '\f') fill.flush();
    script.remove_prefix(end + 1);
  }
  fill.finish();
  return lines.lines;
}

std::string randomScript(std::mt19937& random, size_t words, bool mixed) {
  static const char* const kMixed[] = {
      "caf\xC3\xA9",
      "e\xCC\x81t\xC3\xA9",
      "\xE6\xBC\xA2\xE5\xAD\x97",
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99",
      "na\xC3\xAFve",
      "-"};
  std::string script;
  for (size_t word = 0; word < words; ++word) {
    if (word > 0) {
      // Of 12 draws, 0 gives a wide joint, 1 and 2 a plain one, 3 a run inside the segment, and
      // the other 8 a single blank. A bar comes only between two words, so no segment is without
      // text.
      const unsigned joint = random() % 12;
      if (joint == 0) {
        script += mixed && random() % 2 ? "|\t" : "|  ";
      } else if (joint < 3) {
        script += "| ";
      } else if (joint == 3) {
        script += mixed ? "\t " : "   ";
      } else {
        script += ' ';
      }
    }
    if (mixed && random() % 4 == 0) {
      script += kMixed[random() % std::size(kMixed)];
      continue;
    }
    const size_t letters = 1 + random() % 12;
    for (size_t letter = 0; letter < letters; ++letter) {
      script += static_cast<char>('a' + random() % 26);
    }
  }
  return script;
}

std::string scriptText(std::string_view script) {
  std::string text;
  for (const char c : script) {
    if (c != '|' && c != '\f') text += c;
  }
  return text;
}

bool notAnItem(std::string_view rest) {
  size_t mark = 0;
  while (mark < rest.size() && rest[mark] >= '0' && rest[mark] <= '9') ++mark;
  if (mark > 0 && mark < rest.size() && rest[mark] == '.') {
    ++mark;
  } else if (rest.starts_with('-')) {
    mark = 1;
  } else {
    return true;
  }
  // The end is tested first, so the index stays in range. "2019. was" is refused; "2019." alone
  // and "1.5" may start a line.
  return mark == rest.size() || !isBlankOrTab(rest[mark]);
}

void expectFilled(const std::vector<std::string>& lines, std::string_view text,
                  const FillShape& shape, FillRules rules) {
  FillMeasure measure(rules);
  std::string joined;
  for (size_t at = 0; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    // An assertion that leaves the function, because front() and back() need a character.
    ASSERT_FALSE(line.empty());
    EXPECT_FALSE(isBlankOrTab(line.front())) << line;
    EXPECT_FALSE(isBlankOrTab(line.back())) << line;
    const size_t width = at == 0 ? shape.firstWidth : shape.restWidth;
    const size_t column = at == 0 ? shape.firstColumn : shape.restColumn;
    // The last line's start is judged with nothing after it.
    const bool more = at + 1 < lines.size();
    // Stands for the next line's word, so that "-" or "2019." ending a line is judged as if more
    // text followed.
    const std::string after = more ? " x" : "";
    if (measure.advance(0, line, column) > width) {
      // Too wide only where the line has no place to break: one word, or
      // words that the check keeps together.
      for (FillPiece piece = measure.piece(line, 0); piece.next < line.size();
           piece = measure.piece(line, piece.next)) {
        EXPECT_FALSE(notAnItem(line.substr(piece.next) + after))
            << "line " << at << " is too wide: " << line;
      }
    }
    if (at > 0) {
      EXPECT_TRUE(notAnItem(line + after)) << line;
    }
    joined += line;
  }
  // Breaks drop their blanks, so both sides are compared without any; a lost, repeated or moved
  // word still shows.
  EXPECT_EQ(withoutBlanks(joined), withoutBlanks(text));
}

std::string withoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t') kept += c;
  }
  return kept;
}

}  // namespace lf::test
