#include "reformat/optimal_fill.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "reformat/word_too_long.h"

namespace lf {
namespace {

// The cost of a line start that no sequence of lines reaches.
constexpr int64_t kUnreached = INT64_MAX / 4;
constexpr size_t kNone = SIZE_MAX;
// Units whose costs are found between two comparisons of the candidates,
// at least; more while more is held, so that the comparisons stay a small
// part of the work when the candidates disagree for long.
constexpr size_t kCompareEvery = 32;
// Handed-on units in front of the held ones that are dropped together.
constexpr size_t kCompactAt = 256;

int64_t square(int64_t value) { return value * value; }

}  // namespace

OptimalFill::OptimalFill(FillRules rules, LongWords longWords,
                         LineStartCheck check, FilledLines* lines)
    : measure_(rules), longWords_(longWords), check_(check), lines_(lines) {
  // Enough for everyday paragraphs' few held lines: the buffers rarely grow
  // after the first paragraph.
  text_.reserve(4096);
  units_.reserve(512);
  nodes_.reserve(64);
}

void OptimalFill::start(const FillShape& shape) {
  shape_ = shape;
  clear();
  first_ = true;
}

void OptimalFill::add(std::string_view joint, std::string_view text) {
  // Nothing to join to: a line never begins with a blank.
  if (!text_.empty()) text_.append(joint);
  text_.append(text);
  // Many paragraphs are one short line: no breaks to choose.
  if (oneLine()) return;
  parse(false);
  advance(false);
}

void OptimalFill::flush() {
  if (oneLine()) {
    lines_->line(text_, first_);
    first_ = false;
    clear();
    return;
  }
  parse(true);
  flushHeld();
}

bool OptimalFill::oneLine() {
  return !text_.empty() && parsed_ == 0 && count() == base_ &&
         text_.size() <= (first_ ? shape_.firstWidth : shape_.restWidth) &&
         measure_.plain(text_);
}

void OptimalFill::discard() { clear(); }

void OptimalFill::clear() {
  text_.clear();
  units_.clear();
  parsed_ = lastEnd_ = tabs_ = 0;
  origin_ = base_ = 0;
  next_ = compared_ = 1;
}

size_t OptimalFill::widthAt(size_t index) const {
  return firstLineAt(index) ? shape_.firstWidth : shape_.restWidth;
}

int64_t OptimalFill::widest() const {
  return static_cast<int64_t>(
      first_ ? std::max(shape_.firstWidth, shape_.restWidth)
             : shape_.restWidth);
}

void OptimalFill::parse(bool flushing) {
  const std::string_view text = text_;
  FillPiece pieces[16];
  while (parsed_ < text.size()) {
    const size_t found = measure_.asciiPieces(text, parsed_, pieces, 16);
    for (size_t at = 0; at < found; ++at) {
      addPiece(parsed_, pieces[at]);
      parsed_ = pieces[at].next;
    }
    if (found > 0) continue;
    const FillPiece piece = measure_.piece(text, parsed_);
    if (!flushing) {
      // The last piece may go on in the next segment, and a place next to a
      // wide character is known only with the text after it in view.
      if (piece.next >= text.size()) break;
      if (piece.next == piece.end &&
          text.size() - piece.end < kBreakLookAhead) {
        break;
      }
    }
    addPiece(parsed_, piece);
    parsed_ = piece.next;
  }
}

void OptimalFill::addPiece(size_t start, const FillPiece& piece) {
  const std::string_view text = text_;
  const int64_t gap = static_cast<int64_t>(start - lastEnd_);
  if (gap == 1) {
    // Mostly one blank or tab between words.
    tabs_ += text[lastEnd_] == '\t' ? 1 : 0;
  } else if (gap > 0) {
    tabs_ += static_cast<uint32_t>(
        std::count(text.begin() + lastEnd_, text.begin() + start, '\t'));
  }
  lastEnd_ = piece.end;
  const int64_t columns = static_cast<int64_t>(
      piece.ascii ? piece.end - start
                  : measure_.columns(text.substr(start, piece.end - start)));
  if (count() == base_) {
    if (longWords_ == LongWords::Stop &&
        columns > static_cast<int64_t>(widthAt(base_))) {
      tooLong(static_cast<size_t>(columns));
    }
    units_.push_back(
        {0, columns, 0, kNone, start, piece.end, tabs_, tabs_, true});
    return;
  }
  Unit& last = units_.back();
  const int64_t startColumn = last.endColumn + gap;
  const int64_t endColumn = startColumn + columns;
  // Wider than a later line, a word still fits where the first line can
  // reach it.
  if (longWords_ == LongWords::Stop &&
      columns > static_cast<int64_t>(shape_.restWidth) &&
      !(first_ && firstLineColumns(piece.end) <=
                      static_cast<int64_t>(shape_.firstWidth))) {
    tooLong(static_cast<size_t>(columns));
  }
  if (check_ != nullptr && !check_(text.substr(start))) {
    last.end = piece.end;
    last.endColumn = endColumn;
    last.tabsThrough = tabs_;
    last.single = false;
    return;
  }
  units_.push_back({startColumn, endColumn, kUnreached, kNone, start, piece.end,
                    tabs_, tabs_, true});
}

int64_t OptimalFill::firstLineColumns(size_t end) {
  const Unit& first = unit(base_);
  const std::string_view text =
      std::string_view(text_).substr(first.start, end - first.start);
  if (tabs_ == first.tabsBefore) {
    return static_cast<int64_t>(measure_.columns(text));
  }
  return static_cast<int64_t>(measure_.advance(0, text, shape_.firstColumn));
}

void OptimalFill::advance(bool flushing) {
  for (; next_ < count(); ++next_) reach(next_);
  if (flushing) return;
  if (next_ - compared_ >= std::max(kCompareEvery, (next_ - base_) / 4)) {
    compared_ = next_;
    commitAgreed();
  }
  if (heldWords() > kOptimalFillHeldWords) commitBest();
}

void OptimalFill::reach(size_t to) {
  // Indices less `origin_`.
  Unit* const units = units_.data();
  const Unit& last = units[to - 1 - origin_];
  int64_t best = kUnreached;
  size_t bestFrom = kNone;
  // Later lines without a tab that fit: the bulk of the work, kept free of
  // branches but for the loop's end. The first line's start is left to the
  // loop below.
  size_t from = to;
  const int64_t width = static_cast<int64_t>(shape_.restWidth);
  const int64_t goal = static_cast<int64_t>(shape_.restGoal);
  const size_t floor = first_ ? base_ + 1 : base_;
  const auto fitting = [&](auto tabsBetween) {
    for (; from > floor; --from) {
      const Unit& start = units[from - 1 - origin_];
      if constexpr (decltype(tabsBetween)::value) {
        if (start.tabsBefore != last.tabsThrough) break;
      }
      const int64_t lineWidth = last.endColumn - start.startColumn;
      if (lineWidth > width) {
        // Past the first line, with more than one unit, no earlier start
        // fits either.
        if (!first_ && from < to) from = base_;
        break;
      }
      const int64_t cost = start.cost + square(goal - lineWidth);
      const bool better = cost <= best;
      best = better ? cost : best;
      bestFrom = better ? from - 1 : bestFrom;
    }
  };
  // The tabs before a unit only grow with its index: with none between the
  // lowest start and this unit's end, no start needs the test.
  if (from > floor && units[floor - origin_].tabsBefore == last.tabsThrough) {
    fitting(std::false_type{});
  } else {
    fitting(std::true_type{});
  }
  // Lines with a tab, too wide, or the first: measured one by one, until
  // no earlier start can fit.
  for (; from > base_; --from) {
    const size_t start = from - 1;
    const Unit& first = units[start - origin_];
    const int64_t least = last.endColumn - first.startColumn;
    if (start + 1 < to && least > widest()) break;
    const bool firstLine = firstLineAt(start);
    const int64_t width = static_cast<int64_t>(widthAt(start));
    int64_t lineWidth = least;
    if (first.tabsBefore != last.tabsThrough) {
      lineWidth = static_cast<int64_t>(measure_.advance(
          0,
          std::string_view(text_).substr(first.start, last.end - first.start),
          firstLine ? shape_.firstColumn : shape_.restColumn));
    }
    int64_t lineCost = 0;
    if (lineWidth > width) {
      // Only a word wider than the line stands on it alone, and under
      // LongWords::Stop only words kept together.
      if (start + 1 < to || (longWords_ == LongWords::Stop && first.single)) {
        continue;
      }
    } else {
      lineCost = square(
          static_cast<int64_t>(firstLine ? shape_.firstGoal : shape_.restGoal) -
          lineWidth);
    }
    if (first.cost + lineCost <= best) {
      best = first.cost + lineCost;
      bestFrom = start;
    }
  }
  Unit& target = units[to - origin_];
  if (best >= kUnreached) {
    target.cost = kUnreached;
    target.back = kNone;
  } else {
    target.cost = best;
    target.back = bestFrom;
  }
}

void OptimalFill::gatherCandidates() {
  nodes_.clear();
  // The lines of every sequence still possible pass through the last
  // unit's start or through a start from which a line reaches past it.
  const size_t last = count() - 1;
  if (unit(last).cost < kUnreached) nodes_.push_back(last);
  for (size_t from = last; from-- > base_;) {
    const int64_t columns = leastColumns(from, last - 1);
    if (columns > widest()) break;
    if (columns <= static_cast<int64_t>(widthAt(from)) &&
        unit(from).cost < kUnreached) {
      nodes_.push_back(from);
    }
  }
}

void OptimalFill::commitAgreed() {
  gatherCandidates();
  if (nodes_.empty()) return;
  // Back along every candidate's sequence until all meet: the latest line
  // start goes back to the one before it, and sequences that reach the
  // same line start go on as one. `nodes_` runs from the latest down.
  while (nodes_.size() > 1) {
    const size_t up = unit(nodes_.front()).back;
    size_t at = 1;
    while (at < nodes_.size() && nodes_[at] > up) {
      nodes_[at - 1] = nodes_[at];
      ++at;
    }
    if (at < nodes_.size() && nodes_[at] == up) {
      nodes_.erase(nodes_.begin() + static_cast<ptrdiff_t>(at - 1));
    } else {
      nodes_[at - 1] = up;
    }
  }
  if (nodes_.front() > base_) commit(nodes_.front());
}

void OptimalFill::commitBest() {
  gatherCandidates();
  size_t best = base_;
  int64_t least = kUnreached;
  for (const size_t node : nodes_) {
    if (unit(node).cost < least) {
      least = unit(node).cost;
      best = node;
    }
  }
  if (best == base_) return;
  commit(best);
  // The lines after the committed ones are tried afresh from there.
  for (size_t at = best + 1; at < count(); ++at) {
    unit(at).cost = kUnreached;
    unit(at).back = kNone;
  }
  next_ = compared_ = best + 1;
}

void OptimalFill::commit(size_t to) {
  nodes_.clear();
  for (size_t at = to; at != base_; at = unit(at).back) nodes_.push_back(at);
  size_t from = base_;
  for (auto at = nodes_.rbegin(); at != nodes_.rend(); ++at) {
    emit(from, *at - 1);
    from = *at;
  }
  base_ = to;
  // The handed-on units and text go only now and then, for a share of the
  // buffers' size: moving the rest to the front at every commit costs more.
  const size_t dropped = base_ - origin_;
  if (dropped < kCompactAt || dropped < units_.size() / 2) return;
  const size_t offset = unit(base_).start;
  units_.erase(units_.begin(),
               units_.begin() + static_cast<ptrdiff_t>(dropped));
  origin_ = base_;
  text_.erase(0, offset);
  for (Unit& held : units_) {
    held.start -= offset;
    held.end -= offset;
  }
  parsed_ -= offset;
  lastEnd_ -= offset;
}

void OptimalFill::flushHeld() {
  if (count() == base_) {
    clear();
    return;
  }
  advance(true);
  // The last line is free: the best sequence ends with the cheapest line
  // start from which the rest fits.
  const size_t last = count() - 1;
  size_t best = last;
  int64_t least = kUnreached;
  for (size_t from = last + 1; from-- > base_;) {
    const int64_t width = static_cast<int64_t>(widthAt(from));
    if (from < last && leastColumns(from, last) > widest()) break;
    const Unit& start = unit(from);
    if (start.cost >= least) continue;
    int64_t lineWidth = leastColumns(from, last);
    if (unit(last).tabsThrough != start.tabsBefore) {
      lineWidth = static_cast<int64_t>(measure_.advance(
          0,
          std::string_view(text_).substr(start.start,
                                         unit(last).end - start.start),
          firstLineAt(from) ? shape_.firstColumn : shape_.restColumn));
    }
    if (lineWidth > width &&
        (from < last || (longWords_ == LongWords::Stop && start.single))) {
      continue;
    }
    least = start.cost;
    best = from;
  }
  commit(best);
  emit(best, last);
  clear();
}

void OptimalFill::tooLong(size_t columns) {
  flushHeld();
  throw WordTooLong(columns);
}

void OptimalFill::emit(size_t from, size_t to) {
  lines_->line(std::string_view(text_).substr(unit(from).start,
                                              unit(to).end - unit(from).start),
               first_);
  first_ = false;
}

}  // namespace lf
