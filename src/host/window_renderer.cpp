/*
 * Paints a text screen into the caller's pixels and remembers the cells it painted. After
 * setTarget, or when the column count or the border colour changes, draw paints everything and
 * reports the whole target. Otherwise it compares each cell with the remembered one, repaints on a
 * difference and reports at most one rectangle for each row. Until a target with pixels is set,
 * draw does nothing.
 */
#include "host/window_renderer.h"

#include <algorithm>
#include <cstddef>

namespace lf {

namespace {

// The row stride of `shown_` in both widths: row 2, column 5 (from 0) is at 2 * 80 + 5 = 165 even
// when the screen has 40 columns.
constexpr int kStoredColumns = 80;

}  // namespace

WindowRenderer::WindowRenderer(const GlyphSet* glyphs,
                               const std::array<uint32_t, 16>& colours)
    : glyphs_(glyphs), colours_(colours) {}

// The pixels stay the caller's and must remain valid while frames are drawn. Neither scale may be
// zero, because paintCell divides by values made from them.
void WindowRenderer::setTarget(const PixelTarget& target,
                               const PictureLayout& layout) {
  target_ = target;
  layout_ = layout;
  fresh_ = true;
}

std::vector<PixelRect> WindowRenderer::draw(const Screen& screen,
                                            bool blinkOn) {
  std::vector<PixelRect> painted;
  if (target_.pixels == nullptr) return painted;
  const int columns = screen.width();
  // A new width moves and resizes the cells, and a new border colour is filled over the text area
  // too, so in both cases every cell has to be painted again after the fill.
  if (fresh_ || columns != shownColumns_ || screen.border() != shownBorder_) {
    paintBorder(colours_[static_cast<size_t>(screen.border())]);
    shown_.assign(Screen::kRows * kStoredColumns, Cell{});
    for (int row = 0; row < Screen::kRows; ++row) {
      for (int column = 0; column < columns; ++column) {
        Cell cell = screen.cell(row + 1, column + 1);
        const bool shown = !cell.blink || blinkOn;
        paintCell(cell, shown, cellRect(row, column, columns), columns);
        cell.blink = cell.blink && shown;
        shown_[static_cast<size_t>(row * kStoredColumns + column)] = cell;
      }
    }
    fresh_ = false;
    shownColumns_ = columns;
    shownBorder_ = screen.border();
    painted.push_back(clip({0, 0, target_.width, target_.height}));
    return painted;
  }
  for (int row = 0; row < Screen::kRows; ++row) {
    int first = -1;
    int last = -1;
    for (int column = 0; column < columns; ++column) {
      Cell cell = screen.cell(row + 1, column + 1);
      const bool shown = !cell.blink || blinkOn;
      cell.blink = cell.blink && shown;
      Cell& was = shown_[static_cast<size_t>(row * kStoredColumns + column)];
      if (cell == was) continue;
      paintCell(cell, shown, cellRect(row, column, columns), columns);
      was = cell;
      if (first < 0) first = column;
      last = column;
    }
    if (first < 0) continue;
    PixelRect from = cellRect(row, first, columns);
    PixelRect to = cellRect(row, last, columns);
    // The span includes unchanged cells between the first and last changed ones: columns 4 and 8
    // give a span five cells wide, though two were painted.
    PixelRect span =
        clip({from.x, from.y, to.x + to.width - from.x, from.height});
    // A changed cell outside the target is remembered but reports nothing.
    if (span.width > 0 && span.height > 0) painted.push_back(span);
  }
  return painted;
}

void WindowRenderer::paintBorder(uint32_t colour) {
  for (int y = 0; y < target_.height; ++y) {
    // Rows are stepped by pitch but filled by width, so padding at the end of a row is left alone.
    uint32_t* line =
        target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
    std::fill(line, line + target_.width, colour);
  }
}

PixelRect WindowRenderer::cellRect(int row, int column, int columns) const {
  const int cellWidth = PictureLayout::kTextWidth / columns * layout_.scaleX;
  const int cellHeight = GlyphSet::kCellHeight * layout_.scaleY;
  return {layout_.left + column * cellWidth, layout_.top + row * cellHeight,
          cellWidth, cellHeight};
}

PixelRect WindowRenderer::clip(PixelRect rect) const {
  // The far edges are taken before x and y move: x = -10 with width 18 ends at 8, which leaves x =
  // 0 and width 8. A rectangle wholly outside gets a size of 0, not a negative one.
  const int right = std::min(rect.x + rect.width, target_.width);
  const int bottom = std::min(rect.y + rect.height, target_.height);
  rect.x = std::max(rect.x, 0);
  rect.y = std::max(rect.y, 0);
  rect.width = std::max(0, right - rect.x);
  rect.height = std::max(0, bottom - rect.y);
  return rect;
}

void WindowRenderer::paintCell(const Cell& cell, bool foregroundShown,
                               const PixelRect& rect, int columns) {
  const uint32_t background = colours_[cell.background];
  const uint32_t foreground =
      foregroundShown ? colours_[cell.foreground] : background;
  // Output pixels per glyph pixel across: 40 columns double the cell.
  const int across = PictureLayout::kTextWidth / columns /
                     GlyphSet::kCellWidth * layout_.scaleX;
  const PixelRect visible = clip(rect);
  for (int y = visible.y; y < visible.y + visible.height; ++y) {
    // Offsets count from the unclipped rectangle, so a cell cut at the top or left still shows the
    // correct part of its glyph.
    const uint16_t bits =
        glyphs_->row(cell.code, (y - rect.y) / layout_.scaleY);
    uint32_t* line =
        target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
    for (int x = visible.x; x < visible.x + visible.width; ++x) {
      // Bit 0 is the leftmost glyph pixel. With `across` 4, offsets 0 to 3 read bit 0 and offsets
      // 32 to 35 read bit 8.
      line[x] = (bits >> ((x - rect.x) / across)) & 1 ? foreground : background;
    }
  }
}

}  // namespace lf
