/*
 * Fills each line with as many words as fit: segments are joined in one buffer, and a line is
 * handed on once its end is settled, while the rest waits for the next segment. `add` appends and
 * `fit` cuts, using the cheapest search that the held text allows: by blanks, by the UTF-8 rules,
 * or piece by piece when it has tabs. Where a line start check is given, a cut moves until the
 * text after it may start a line. `flush` hands on what is left, while `start` and `discard` drop
 * it.
 */
#include "reformat/greedy_fill.h"

#include <string.h>

#include "reformat/word_too_long.h"

namespace lf {
namespace {

// Handed-on bytes in front of the held text that are dropped together.
constexpr size_t kCompactAt = 2048;

}  // namespace

GreedyFill::GreedyFill(FillRules rules, LongWords longWords,
                       LineStartCheck check, FilledLines* lines)
    : measure_(rules), longWords_(longWords), check_(check), lines_(lines) {
  // Enough for the carried rest and an input line at everyday widths: the
  // buffer rarely grows after the first paragraph.
  held_.reserve(2 * kCompactAt);
}

// Text still held is dropped, not handed on, so the paragraph before must have been flushed.
void GreedyFill::start(const FillShape& shape) {
  shape_ = shape;
  discard();
  first_ = true;
}

void GreedyFill::add(std::string_view joint, std::string_view text) {
  const bool plain =
      measure_.plain(text) &&
      (joint.size() == 1 ? joint[0] == ' ' : measure_.plain(joint));
  // Text that is neither plain nor tabbed holds bytes beyond ASCII under the UTF-8 rules.
  const bool tabbed = !plain && (joint.find('\t') != std::string_view::npos ||
                                 text.find('\t') != std::string_view::npos);
  if (from_ == held_.size()) {
    // Nothing to join to: a line never begins with a blank.
    plain_ = plain;
    // Both flags are replaced, not merged, since nothing of the earlier text is left to measure.
    tabbed_ = tabbed;
  } else {
    plain_ = plain_ && plain;
    tabbed_ = tabbed_ || tabbed;
    held_.append(joint);
  }
  held_.append(text);
  // Most segments of short lines only join the held text.
  if (plain_ &&
      held_.size() - from_ <= (first_ ? shape_.firstWidth : shape_.restWidth)) {
    // In plain text bytes are columns, so no line is full yet.
    return;
  }
  fit(false);
}

void GreedyFill::flush() { fit(true); }

void GreedyFill::discard() {
  held_.clear();
  from_ = 0;
  plain_ = true;
  tabbed_ = false;
}

// The width is chosen anew each time round, because `emit` ends the first line. The flags describe
// the whole buffer and so may be stricter than the rest needs, until they are tested again at the
// end.
void GreedyFill::fit(bool flushing) {
  size_t start = from_;
  for (;;) {
    const size_t width = first_ ? shape_.firstWidth : shape_.restWidth;
    const std::optional<Cut> cut = plain_ ? plainCut(start, width, flushing)
                                   : tabbed_
                                       ? measuredCut(start, width, flushing)
                                       : wideCut(start, width, flushing);
    if (!cut) break;
    emit(start, cut->end);
    start = cut->next;
  }
  if (flushing) {
    // Without a cut the rest is the last line, even if it is too wide and has no usable place to
    // break.
    if (start < held_.size()) emit(start, held_.size());
    discard();
    return;
  }
  from_ = start;
  // The handed-on text goes only now and then, for a share of the buffer's
  // size: moving the rest to the front for every segment costs more.
  if (from_ >= kCompactAt && from_ >= held_.size() / 2) {
    // With 3000 of 5000 bytes handed on, 2000 are moved; with 3000 of 8000 the move waits. The
    // bytes moved are thus hardly ever more than those dropped.
    held_.erase(0, from_);
    from_ = 0;
  }
  // What made the text slow to measure may have gone with the lines.
  if (!plain_) {
    const std::string_view rest = std::string_view(held_).substr(from_);
    plain_ = measure_.plain(rest);
    tabbed_ = !plain_ && rest.find('\t') != std::string_view::npos;
  }
}

// With a width of 11, "hello world again" is cut at the blank at 11, giving {11, 12}; with a width
// of 10 the blank at 5 gives {5, 6}. No result means that the rest fits or that its cut must wait
// for more text.
std::optional<GreedyFill::Cut> GreedyFill::plainCut(size_t start, size_t width,
                                                    bool flushing) {
  const size_t size = held_.size();
  if (size - start <= width) return std::nullopt;
  const std::string_view rest = std::string_view(held_).substr(start);
  // A blank just past the width still ends a line that fits.
  const size_t blank = measure_.lastBlank(rest, width + 1);
  Cut cut;
  if (blank == std::string_view::npos) {
    const size_t wordEnd = measure_.firstBlank(rest);
    const size_t end =
        wordEnd == std::string_view::npos ? size : start + wordEnd;
    // Comes before the test for the end of the text, so a long word that is last in the buffer
    // stops the job too.
    if (longWords_ == LongWords::Stop) tooLong(start, end);
    if (wordEnd == std::string_view::npos) return std::nullopt;
    cut = plainRun(start, end);
  } else {
    cut = plainRun(start, start + blank);
  }
  if (check_ == nullptr) return cut;
  // Mostly the line's start is judged at once, and good: the next blank is
  // a word away.
  if (!flushing && !FillMeasure::hasBlank(held_, cut.next)) {
    return std::nullopt;
  }
  if (check_(std::string_view(held_).substr(cut.next))) return cut;
  // Reached only when the check refused the first cut.
  return checked(
      cut, flushing,
      [&](const Cut& later) -> std::optional<Cut> {
        const size_t earlier = measure_.lastBlank(rest, later.end - start);
        if (earlier == std::string_view::npos) return std::nullopt;
        return plainRun(start, start + earlier);
      },
      [&](const Cut& from) { return plainAfter(from); });
}

// The rules give offsets into `rest`, so `start` is added to get places in the buffer.
std::optional<GreedyFill::Cut> GreedyFill::wideCut(size_t start, size_t width,
                                                   bool flushing) {
  const std::string_view text = held_;
  const std::string_view rest = text.substr(start);
  if (!measure_.wider(rest, width)) return std::nullopt;
  Utf8Rules& rules = measure_.utf8();
  const std::optional<size_t> at = rules.findBreak(rest, width);
  Cut cut;
  if (!at) {
    const size_t wordEnd = start + rules.firstWordEnd(rest);
    if (longWords_ == LongWords::Stop) tooLong(start, wordEnd);
    if (wordEnd >= text.size()) return std::nullopt;
    cut = wideRun(start, wordEnd);
  } else {
    cut = wideRun(start, start + *at);
  }
  if (check_ == nullptr) return cut;
  return checked(
      cut, flushing,
      [&](const Cut& later) -> std::optional<Cut> {
        // Searching only the text before `later` makes the line shorter at each step.
        const size_t earlier =
            rules.lastCut(text.substr(start, later.end - start));
        if (earlier == 0) return std::nullopt;
        return wideRun(start, start + earlier);
      },
      [&](const Cut& from) -> std::optional<Cut> {
        const std::string_view after = text.substr(from.next);
        const size_t end = rules.firstWordEnd(after);
        if (end >= after.size()) return std::nullopt;
        return wideRun(from.next, from.next + end);
      });
}

// Adds piece after piece and remembers each place that fits; the first piece that does not fit
// sends the line back to the last one. With a width of 10 from column 0, "ab\tcd ef" measures 2,
// then 10, then 13, so the cut is {5, 6}.
std::optional<GreedyFill::Cut> GreedyFill::measuredCut(size_t start,
                                                       size_t width,
                                                       bool flushing) {
  places_.clear();
  const size_t column = first_ ? shape_.firstColumn : shape_.restColumn;
  const std::string_view text = held_;
  size_t lineWidth = 0;
  size_t from = start;
  size_t lineEnd = start;
  Cut cut;
  for (;;) {
    const FillPiece piece = measure_.piece(text, from);
    // Measures from the end of the last piece, not from `from`, so that the blanks and tabs
    // between count, with each tab taken from the column where it starts.
    const size_t pieceWidth = measure_.advance(
        lineWidth, text.substr(lineEnd, piece.end - lineEnd), column);
    if (pieceWidth > width) {
      if (from > start) {
        // A piece before this one fitted, so `places_` is not empty.
        cut = places_.back();
        break;
      }
      if (longWords_ == LongWords::Stop) tooLong(start, piece.end);
      if (piece.next >= text.size()) return std::nullopt;
      cut = {piece.end, piece.next};
      break;
    }
    if (piece.next >= text.size()) return std::nullopt;
    places_.push_back({piece.end, piece.next});
    lineWidth = pieceWidth;
    lineEnd = piece.end;
    from = piece.next;
  }
  if (check_ == nullptr) return cut;
  return checked(
      cut, flushing,
      [&](const Cut& later) -> std::optional<Cut> {
        // The places are in rising order, so the first match from the back is the nearest earlier
        // one.
        for (size_t at = places_.size(); at-- > 0;) {
          if (places_[at].end < later.end) return places_[at];
        }
        return std::nullopt;
      },
      [&](const Cut& from) { return measuredAfter(from); });
}

// Widens the blank at `at` to its whole run, which belongs to neither line: in "ab   cd" a blank
// at 3 gives {2, 5}.
GreedyFill::Cut GreedyFill::plainRun(size_t start, size_t at) const {
  Cut cut{at, at + 1};
  while (cut.end > start && held_[cut.end - 1] == ' ') --cut.end;
  // The held text never ends with a blank.
  while (held_[cut.next] == ' ') ++cut.next;
  return cut;
}

GreedyFill::Cut GreedyFill::wideRun(size_t start, size_t at) const {
  if (held_[at] == ' ') return plainRun(start, at);
  // A break next to a wide character drops nothing, so the next line starts where this one ends.
  return {at, at};
}

// The place after the first word of the line that `cut` starts, or none while that word is the
// last one held.
std::optional<GreedyFill::Cut> GreedyFill::plainAfter(const Cut& cut) {
  const size_t blank =
      measure_.firstBlank(std::string_view(held_).substr(cut.next));
  if (blank == std::string_view::npos) return std::nullopt;
  return plainRun(cut.next, cut.next + blank);
}

std::optional<GreedyFill::Cut> GreedyFill::measuredAfter(const Cut& cut) {
  const FillPiece piece = measure_.piece(held_, cut.next);
  if (piece.next >= held_.size()) return std::nullopt;
  return Cut{piece.end, piece.next};
}

// Tries `cut`, then the places before it from the nearest back, then those after it. `before` and
// `after` give the neighbouring place under the rules of the caller's search. No result leaves the
// text held.
template <typename Before, typename After>
std::optional<GreedyFill::Cut> GreedyFill::checked(Cut cut, bool flushing,
                                                   Before before, After after) {
  const std::string_view text = held_;
  // A line's start is judged with the word after its first in view, as a
  // second run sees it: "2019." alone is no enumerator, "2019. was" is.
  auto settled = [&](const Cut& place) {
    return flushing || after(place).has_value();
  };
  if (!settled(cut)) return std::nullopt;
  // Earlier places need no `settled` test, having even more text in view than `cut`.
  for (std::optional<Cut> place = cut; place; place = before(*place)) {
    if (check_(text.substr(place->next))) return place;
  }
  // No place within the width will do, so the line grows past it to the first later place that the
  // check accepts.
  for (Cut place = cut;;) {
    const std::optional<Cut> later = after(place);
    // Skipping an unsettled place could pass over one that the next segment makes good, so the
    // search waits.
    if (!later || !settled(*later)) return std::nullopt;
    if (check_(text.substr(later->next))) return later;
    place = *later;
  }
}

// Does not return, which the callers count on. The columns are measured before `discard` empties
// the buffer, and the throw leaves no text held.
void GreedyFill::tooLong(size_t start, size_t wordEnd) {
  const size_t columns =
      measure_.columns(std::string_view(held_).substr(start, wordEnd - start));
  discard();
  throw WordTooLong(columns);
}

void GreedyFill::emit(size_t start, size_t end) {
  // The view points into `held_` and lasts only until the buffer next changes.
  lines_->line(std::string_view(held_).substr(start, end - start), first_);
  first_ = false;
}

}  // namespace lf
