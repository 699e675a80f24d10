#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reformat/engine_settings.h"
#include "reformat/fill_measure.h"
#include "reformat/paragraph_fill.h"

namespace lf {

/// The words an optimal fill holds at most: past them it commits the best
/// breaks found so far. Lines are mostly handed on long before, as soon as
/// every candidate agrees on them, so that everyday paragraphs get the exact
/// optimum, and a paragraph of any length runs in bounded memory.
inline constexpr size_t kOptimalFillHeldWords = 4096;

/// The fill that chooses a paragraph's breaks so that the squares of its
/// lines' differences from the goal (FillShape firstGoal, restGoal), summed
/// over every line but the last, are least. A line is never wider than its
/// width unless it is one word wider than that, alone on it (or words that
/// `check` keeps together).
///
/// Each word's least cost is found from the lines that end before it and
/// fit, so the time is linear in the words for a bounded width. Lines are
/// handed on as soon as every sequence of breaks that may still be the best
/// agrees on them (the candidates are compared every few dozen words, more
/// seldom while many are held); past kOptimalFillHeldWords words held, the
/// best sequence so far is committed up to where it has come. The last
/// line is free: a paragraph ends on its cheapest line start from which the
/// rest fits.
///
/// `check` (may be null: every line start is good) is asked of each word
/// but the paragraph's first (and a flush's next) once the word after it
/// is held: where it refuses, the word is kept together with the word
/// before, as if there were no place to break between them, so that the
/// break moves back a word or the word stays on the line before, even if
/// that overflows.
class OptimalFill final : public ParagraphFill {
 public:
  OptimalFill(FillRules rules, LongWords longWords, LineStartCheck check,
              FilledLines* lines);

  void start(const FillShape& shape) override;
  void add(std::string_view joint, std::string_view text) override;
  void flush() override;
  void discard() override;

  /// The words held, and the bytes of their text: bounded by
  /// kOptimalFillHeldWords and the words' length, however long the
  /// paragraph.
  size_t heldWords() const { return count() - base_; }
  size_t heldBytes() const {
    return count() == base_ ? 0 : text_.size() - units_[base_ - origin_].start;
  }

 private:
  // A word, or words that the check keeps together, that a line may start
  // with: the only places the lines break.
  struct Unit {
    // Columns from the held text's start to the unit's start and end,
    // tabs counted as one column.
    int64_t startColumn;
    int64_t endColumn;
    // The least cost of the lines before a line that starts here, and
    // where the last of those lines starts (an index).
    int64_t cost;
    size_t back;
    // Its text in `text_`.
    size_t start;
    size_t end;
    // Tabs in the held text before the unit's start and before its end: a
    // line holds one when these differ across it. Only equality counts.
    uint32_t tabsBefore;
    uint32_t tabsThrough;
    // One word, not words kept together.
    bool single;
  };

  // Whether all that is held is text not yet cut into units that fits on
  // the next line as it stands.
  bool oneLine();
  // Cuts the held text into units, the last piece too with `flushing`.
  void parse(bool flushing);
  void addPiece(size_t start, const FillPiece& piece);
  // Columns of the first line's text from its start to `end` in `text_`.
  int64_t firstLineColumns(size_t end);
  // The least costs of the lines before every held unit, and the lines
  // that every candidate agrees on handed on.
  void advance(bool flushing);
  // The least cost of the lines before unit `to`, from every line that
  // may end before it.
  void reach(size_t to);
  // The line starts that may still be on the best sequence, in `nodes_`.
  void gatherCandidates();
  void commitAgreed();
  void commitBest();
  // Hands on the lines of the best sequence up to the line start `to`, and
  // drops what is before it.
  void commit(size_t to);
  // Hands on every line of the held text.
  void flushHeld();
  [[noreturn]] void tooLong(size_t columns);
  void clear();

  Unit& unit(size_t index) { return units_[index - origin_]; }
  size_t count() const { return origin_ + units_.size(); }
  bool firstLineAt(size_t index) const { return first_ && index == base_; }
  size_t widthAt(size_t index) const;
  // The widest that a line from a held unit may be.
  int64_t widest() const;
  // Columns of the line from unit `from` through unit `to`, tabs counted
  // as one: never more than its real columns.
  int64_t leastColumns(size_t from, size_t to) {
    return unit(to).endColumn - unit(from).startColumn;
  }
  void emit(size_t from, size_t to);

  FillMeasure measure_;
  LongWords longWords_;
  LineStartCheck check_;
  FilledLines* lines_;
  FillShape shape_;
  // The held text, from the start of the first unit held.
  std::string text_;
  // Where the text not yet cut into units starts, and the end of the last
  // piece before it.
  size_t parsed_ = 0;
  size_t lastEnd_ = 0;
  // Tabs in `text_` up to `lastEnd_`.
  uint32_t tabs_ = 0;
  std::vector<Unit> units_;
  // The index of `units_[0]`, of the first unit held (those before it are
  // handed on), and of the next unit whose cost is due.
  size_t origin_ = 0;
  size_t base_ = 0;
  size_t next_ = 1;
  // `next_` when the candidates were last compared.
  size_t compared_ = 1;
  // No line has been handed on since the paragraph's start.
  bool first_ = true;
  std::vector<size_t> nodes_;
};

}  // namespace lf
