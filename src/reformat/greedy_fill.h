#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reformat/engine_settings.h"
#include "reformat/fill_measure.h"
#include "reformat/paragraph_fill.h"

namespace lf {

/// The fill that puts as many words on each line as fit in its width. The
/// rest of the last line is carried in one buffer, and the next segment is
/// joined to it; lines are handed on as views into that buffer. Text of
/// single-column bytes without tabs is cut by a search for the last blank
/// to break at within the width, with no work for each word; other UTF-8 text
/// without tabs by the Unicode rules' search for the last place within the
/// width; text with tabs is measured piece by piece.
///
/// `check` (may be null: every line start is good) is asked of each later
/// line's start once the held text shows the word after the line's first:
/// where it refuses, the break moves back a word, and where there is no
/// earlier place on the line, the refused word stays on the line before,
/// even if it overflows.
class GreedyFill final : public ParagraphFill {
 public:
  GreedyFill(FillRules rules, LongWords longWords, LineStartCheck check,
             FilledLines* lines);

  void start(const FillShape& shape) override;
  void add(std::string_view joint, std::string_view text) override;
  void flush() override;
  void discard() override;

  /// Bytes of text held: less than a line and a word after each `add`
  /// unless `check` refuses the places to break.
  size_t heldBytes() const { return held_.size() - from_; }

 private:
  // A place to break: the end of the line before it and the start of the
  // line after it, the blanks and tabs between dropped.
  struct Cut {
    size_t end;
    size_t next;
  };

  // Hands on every line that is settled, and with `flushing` the rest too.
  void fit(bool flushing);
  // The cut of the line that starts at `start` in the held text, or nothing
  // when the rest fits or must wait for more text. Throws WordTooLong for a
  // first word wider than `width` under LongWords::Stop.
  std::optional<Cut> plainCut(size_t start, size_t width, bool flushing);
  std::optional<Cut> wideCut(size_t start, size_t width, bool flushing);
  std::optional<Cut> measuredCut(size_t start, size_t width, bool flushing);
  // The blanks around the blank at `at`.
  Cut plainRun(size_t start, size_t at) const;
  // The place at `at`: the blanks around a blank, or a place next to a wide
  // character.
  Cut wideRun(size_t start, size_t at) const;
  // The place after the first piece of the line that `cut` starts, if the
  // held text has one.
  std::optional<Cut> plainAfter(const Cut& cut);
  std::optional<Cut> measuredAfter(const Cut& cut);
  // `cut`, or the place `check` moves it to: one of `before` (the places
  // before it on the line, last first) or after it; nothing to wait.
  template <typename Before, typename After>
  std::optional<Cut> checked(Cut cut, bool flushing, Before before,
                             After after);
  [[noreturn]] void tooLong(size_t start, size_t wordEnd);
  void emit(size_t start, size_t end);

  FillMeasure measure_;
  LongWords longWords_;
  LineStartCheck check_;
  FilledLines* lines_;
  FillShape shape_;
  // The held text from `from_` on, after text already handed on.
  std::string held_;
  size_t from_ = 0;
  // The held text is plain (FillMeasure::plain), or it holds a tab.
  bool plain_ = true;
  bool tabbed_ = false;
  // The next line is the paragraph's first.
  bool first_ = true;
  // The places within the width of the line being measured.
  std::vector<Cut> places_;
};

}  // namespace lf
