#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "reformat/paragraph_fill.h"

namespace lf::test {

/// The lines a fill hands on, and which of them it marks as a paragraph's
/// first.
class RecordedLines : public FilledLines {
 public:
  void line(std::string_view text, bool first) override;
  std::vector<std::string> lines;
  std::vector<bool> firsts;
};

/// A shape of `first` and `rest` columns, each goal at its width, the text
/// at column 0.
FillShape shapeOf(size_t first, size_t rest);

/// Runs one paragraph through `fill` into `lines` and returns its lines.
/// `script` is the paragraph's segments separated by "|", each segment's
/// leading blanks and tabs its joint, and "\f" for a flush between two
/// segments.
std::vector<std::string> fillScript(ParagraphFill& fill, RecordedLines& lines,
                                    const FillShape& shape,
                                    std::string_view script);

/// A paragraph of `words` random words as a script for fillScript: ASCII
/// words of 1 to 12 letters, runs of blanks inside segments and as joints,
/// and with `mixed` also tabs, accented letters, combining marks, words
/// of CJK characters without blanks and dashes.
std::string randomScript(std::mt19937& random, size_t words, bool mixed);

/// The text of a script with its joints and without flushes: what a fill
/// holds of it.
std::string scriptText(std::string_view script);

/// A line start check that refuses what would read as a list item: "-",
/// or a number and a dot, before a blank or tab.
bool notAnItem(std::string_view rest);

/// Expects of a fill's `lines` of `text` what every fill keeps: the words
/// in order, no line wider than its width unless it is one word, no blank
/// at a line's edges, and no later line that notAnItem refuses.
void expectFilled(const std::vector<std::string>& lines, std::string_view text,
                  const FillShape& shape, FillRules rules);

/// `text` without blanks and tabs.
std::string withoutBlanks(std::string_view text);

}  // namespace lf::test
