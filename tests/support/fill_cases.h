#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "reformat/engine_settings.h"
#include "reformat/paragraph_fill.h"
#include "reformat/word_too_long.h"
#include "support/fill_script.h"

namespace lf::test {

/// A paragraph's script (fillScript) and the lines a fill makes of it with
/// LongWords::Keep and notAnItem for its check.
struct FillCase {
  const char* name;
  FillRules rules;
  FillShape shape;
  const char* script;
  std::vector<std::string> lines;
};

/// A paragraph with a word wider than its line, and the lines a fill hands
/// on before it fails with LongWords::Stop.
struct StopCase {
  const char* name;
  FillRules rules;
  FillShape shape;
  const char* script;
  std::vector<std::string> before;
  size_t wordLength;
};

/// The cases where every fill breaks alike: where one way fits, words too
/// wide, tabs, wide and combining characters, the check, flushes.
std::vector<FillCase> sharedFillCases();
std::vector<StopCase> sharedStopCases();

/// `shape` with its goals at `firstGoal` and `restGoal`.
FillShape withGoals(FillShape shape, size_t firstGoal, size_t restGoal);
/// A shape of `width` columns, its text at column `column` of the line.
FillShape tabbedShape(size_t width, size_t column);

/// Test names for the cases.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

template <typename Fill>
void expectCase(const FillCase& c) {
  RecordedLines lines;
  Fill fill(c.rules, LongWords::Keep, notAnItem, &lines);
  EXPECT_EQ(fillScript(fill, lines, c.shape, c.script), c.lines);
}

/// The fill hands on the lines before the word too wide, and holds nothing
/// after it throws.
template <typename Fill>
void expectStop(const StopCase& c) {
  RecordedLines lines;
  Fill fill(c.rules, LongWords::Stop, nullptr, &lines);
  try {
    fillScript(fill, lines, c.shape, c.script);
    ADD_FAILURE() << "no WordTooLong";
  } catch (const WordTooLong& failure) {
    EXPECT_EQ(failure.wordLength, c.wordLength);
  }
  EXPECT_EQ(lines.lines, c.before);
  EXPECT_EQ(fill.heldBytes(), 0u);
}

/// Only a paragraph's first line is marked first, a flush's next line not.
template <typename Fill>
void expectFirstMarks() {
  RecordedLines lines;
  Fill fill(FillRules::Bytes, LongWords::Keep, nullptr, &lines);
  fillScript(fill, lines, shapeOf(8, 8), "aaa bbb ccc\f ddd");
  EXPECT_EQ(lines.firsts, (std::vector<bool>{true, false, false}));
  fillScript(fill, lines, shapeOf(8, 8), "eee");
  EXPECT_EQ(lines.firsts, (std::vector<bool>{true}));
}

/// A random shape for `rules`: widths of 4 to 43, goals up to 3 below, and
/// up to 9 columns in front of the text.
FillShape randomShape(std::mt19937& random);

/// expectFilled over random paragraphs, ASCII and mixed.
template <typename Fill>
void expectRandomParagraphsFilled(unsigned seed) {
  std::mt19937 random(seed);
  for (int round = 0; round < 400; ++round) {
    const bool mixed = round % 2 == 1;
    const FillRules rules = mixed ? FillRules::Utf8 : FillRules::Bytes;
    const FillShape shape = randomShape(random);
    const std::string script = randomScript(random, 1 + random() % 60, mixed);
    RecordedLines lines;
    Fill fill(rules, LongWords::Keep, mixed ? notAnItem : nullptr, &lines);
    SCOPED_TRACE(script);
    expectFilled(fillScript(fill, lines, shape, script), scriptText(script),
                 shape, rules);
  }
}

/// Random paragraphs at narrow widths, goals and columns, with flushes
/// and either long-word rule: a paragraph without flushes that is kept
/// comes out as expectFilled expects, and a fill that fails holds nothing.
template <typename Fill>
void expectNarrowParagraphsFilled(unsigned seed) {
  std::mt19937 random(seed);
  for (int round = 0; round < 3000; ++round) {
    const bool mixed = random() % 2 == 1;
    const FillRules rules = mixed ? FillRules::Utf8 : FillRules::Bytes;
    FillShape shape = shapeOf(1 + random() % 12, 1 + random() % 12);
    shape.firstGoal = random() % (shape.firstWidth + 1);
    shape.restGoal = random() % (shape.restWidth + 1);
    shape.firstColumn = random() % 9;
    shape.restColumn = random() % 9;
    std::string script = randomScript(random, 1 + random() % 40, mixed);
    const bool flushes = random() % 2 == 1;
    if (flushes) std::replace(script.begin(), script.end(), '|', '\f');
    const LongWords longWords =
        random() % 3 == 0 ? LongWords::Stop : LongWords::Keep;
    RecordedLines lines;
    Fill fill(rules, longWords, mixed ? notAnItem : nullptr, &lines);
    SCOPED_TRACE(script);
    try {
      fillScript(fill, lines, shape, script);
      if (longWords == LongWords::Keep && !flushes) {
        expectFilled(lines.lines, scriptText(script), shape, rules);
      }
    } catch (const WordTooLong&) {
      EXPECT_EQ(longWords, LongWords::Stop);
      EXPECT_EQ(fill.heldBytes(), 0u);
    }
  }
}

/// What a fill held at most of a long stream, and the lines it handed on
/// before the stream's end.
struct StreamHeld {
  size_t bytes = 0;
  size_t linesBeforeEnd = 0;
};

/// A paragraph of 50,000 segments of ten ideographs, joined without blanks,
/// at 60 columns.
template <typename Fill>
StreamHeld streamWideText() {
  RecordedLines lines;
  Fill fill(FillRules::Utf8, LongWords::Keep, notAnItem, &lines);
  fill.start(shapeOf(60, 60));
  std::string segment;
  for (int at = 0; at < 10; ++at) segment += "\xE6\xBC\xA2";
  StreamHeld held;
  for (int at = 0; at < 50000; ++at) {
    fill.add("", segment);
    held.bytes = std::max(held.bytes, fill.heldBytes());
  }
  held.linesBeforeEnd = lines.lines.size();
  fill.finish();
  return held;
}

}  // namespace lf::test
