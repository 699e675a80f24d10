/*
 * Turns a screen of text cells into 32-bit output pixels, repainting as little as it can. draw()
 * first brings shown_, the record of the cells as painted, up to date with the screen, and only
 * then paints; paintCell() and lineColour() take their cells from that record and never from the
 * screen. setTarget() has to supply pixels before a frame can appear, and it forces a full
 * repaint.
 */
#include "host/window_renderer.h"

#include <algorithm>
#include <cstddef>

namespace lf {

namespace {

// The row stride of shown_ in both text modes, so a 40-column screen leaves the right half of each
// stored row unused.
constexpr int kStoredColumns = 80;
constexpr int kCellLines = GlyphSet::kCellHeight;

// The cell as it is painted: in the off phase of its blink, a blinking
// character is its background only.
Cell asShown(Cell cell, bool blinkOn) {
  if (cell.blink && !blinkOn) {
    cell.foreground = cell.background;
    cell.blink = false;
  }
  return cell;
}

// The mean of two pixels, channel by channel.
uint32_t blend(uint32_t a, uint32_t b) {
  // Equal bits count whole and differing bits count half. The mask drops each channel's lowest bit
  // so that the shift cannot carry it into the channel below: 0xff and 0xaa give 0xaa + 0x2a =
  // 0xd4, rounded down.
  return (a & b) + (((a ^ b) & 0xfefefefeu) >> 1);
}

}  // namespace

WindowRenderer::WindowRenderer(const GlyphSet* glyphs,
                               const std::array<uint32_t, 16>& colours)
    : glyphs_(glyphs), colours_(colours) {}

void WindowRenderer::setTarget(const PixelTarget& target,
                               const PictureLayout& layout) {
  target_ = target;
  layout_ = layout;
  fresh_ = true;
}

std::vector<PixelRect> WindowRenderer::draw(const Screen& screen,
                                            bool blinkOn) {
  std::vector<PixelRect> painted;
  // Returns with fresh_ still set, so the first real target gets its full paint.
  if (target_.pixels == nullptr) return painted;
  const int columns = screen.width();
  // A new border colour also needs the full path, because paintBorder() fills the text area too.
  if (fresh_ || columns != shownColumns_ || screen.border() != shownBorder_) {
    paintBorder(colours_[static_cast<size_t>(screen.border())]);
    shown_.assign(Screen::kRows * kStoredColumns, Cell{});
    for (int row = 0; row < Screen::kRows; ++row) {
      for (int column = 0; column < columns; ++column) {
        shown_[static_cast<size_t>(row * kStoredColumns + column)] =
            asShown(screen.cell(row + 1, column + 1), blinkOn);
      }
    }
    for (int row = 0; row < Screen::kRows; ++row) {
      for (int column = 0; column < columns; ++column) {
        paintCell(row, column, columns);
      }
    }
    fresh_ = false;
    shownColumns_ = columns;
    shownBorder_ = screen.border();
    painted.push_back(clip({0, 0, target_.width, target_.height}));
    return painted;
  }
  // Every change is taken before any is painted: a blended row between two
  // rows of cells shows both.
  std::array<std::pair<int, int>, Screen::kRows> spans;
  std::array<bool, Screen::kRows * kStoredColumns> changed{};
  for (int row = 0; row < Screen::kRows; ++row) {
    spans[static_cast<size_t>(row)] = {-1, -1};
    for (int column = 0; column < columns; ++column) {
      const Cell cell = asShown(screen.cell(row + 1, column + 1), blinkOn);
      Cell& was = shown_[static_cast<size_t>(row * kStoredColumns + column)];
      if (cell == was) continue;
      was = cell;
      changed[static_cast<size_t>(row * kStoredColumns + column)] = true;
      auto& [first, last] = spans[static_cast<size_t>(row)];
      if (first < 0) first = column;
      last = column;
    }
  }
  for (int row = 0; row < Screen::kRows; ++row) {
    const auto [first, last] = spans[static_cast<size_t>(row)];
    if (first < 0) continue;
    // Unchanged cells inside the span are not painted, though the one rectangle reported for the
    // row covers them.
    for (int column = first; column <= last; ++column) {
      if (changed[static_cast<size_t>(row * kStoredColumns + column)]) {
        paintCell(row, column, columns);
      }
    }
    PixelRect from = cellRect(row, first, columns);
    PixelRect to = cellRect(row, last, columns);
    // The blended row above belongs to the cells above, and changes too.
    const int above = row > 0 && layout_.blendsAfter(row * kCellLines - 1);
    PixelRect span = clip({from.x, from.y - above, to.x + to.width - from.x,
                           from.height + above});
    // Cells wholly off the target clip to nothing and are not reported.
    if (span.width > 0 && span.height > 0) painted.push_back(span);
  }
  return painted;
}

void WindowRenderer::paintBorder(uint32_t colour) {
  for (int y = 0; y < target_.height; ++y) {
    // Rows are `pitch` pixels apart; those beyond the width stay untouched.
    uint32_t* line =
        target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
    std::fill(line, line + target_.width, colour);
  }
}

PixelRect WindowRenderer::cellRect(int row, int column, int columns) const {
  // 80 columns halve the 40-column cell, which may leave cells of two
  // widths: each takes the output pixels whose glyph pixel is its own.
  const int perGlyph = columns / 40;
  // Rounds up to match the division in lineColour(). With `across` 3 in 80 columns, the edges fall
  // at 0, 14 and 27, so the cells are 14 and 13 pixels wide.
  auto edge = [&](int c) {
    return (c * GlyphSet::kCellWidth * layout_.across + perGlyph - 1) /
           perGlyph;
  };
  const int top = layout_.lineTop(row * kCellLines);
  const int bottom = layout_.lineTop((row + 1) * kCellLines);
  return {layout_.left + edge(column), layout_.top + top,
          edge(column + 1) - edge(column), bottom - top};
}

PixelRect WindowRenderer::clip(PixelRect rect) const {
  // The far edges are taken before x and y move, so a rectangle at x -5 of width 18 keeps 13
  // pixels.
  const int right = std::min(rect.x + rect.width, target_.width);
  const int bottom = std::min(rect.y + rect.height, target_.height);
  rect.x = std::max(rect.x, 0);
  rect.y = std::max(rect.y, 0);
  rect.width = std::max(0, right - rect.x);
  rect.height = std::max(0, bottom - rect.y);
  return rect;
}

uint32_t WindowRenderer::lineColour(int line, int column, int columns,
                                    int x) const {
  const Cell& cell =
      shown_[static_cast<size_t>(line / kCellLines * kStoredColumns + column)];
  // The inverse of cellRect()'s edges: the output pixel is scaled back to a glyph pixel counted
  // from the cell's left, where bit 0 is the leftmost.
  const int glyphPixel = (x - layout_.left) * (columns / 40) / layout_.across -
                         column * GlyphSet::kCellWidth;
  const uint16_t bits = glyphs_->row(cell.code, line % kCellLines);
  return colours_[(bits >> glyphPixel) & 1 ? cell.foreground : cell.background];
}

void WindowRenderer::paintCell(int row, int column, int columns) {
  const PixelRect rect = cellRect(row, column, columns);
  // Clips sideways only; paintRow checks each output row itself, so a cell cut off at the top or
  // bottom still paints its visible rows.
  const PixelRect across = clip({rect.x, 0, rect.width, 1});
  if (across.width == 0) return;
  auto paintRow = [&](int y, int line, bool blended) {
    const int outputY = layout_.top + y;
    if (outputY < 0 || outputY >= target_.height) return;
    uint32_t* pixels =
        target_.pixels + static_cast<std::ptrdiff_t>(outputY) * target_.pitch;
    for (int x = across.x; x < across.x + across.width; ++x) {
      const uint32_t colour = lineColour(line, column, columns, x);
      // Reads the next line, which may belong to the cell below, so the picture's last line must
      // not be one that blends.
      pixels[x] = blended
                      ? blend(colour, lineColour(line + 1, column, columns, x))
                      : colour;
    }
  };
  const int firstLine = row * kCellLines;
  // The blended row depends on this cell's first line as well, so it is repainted even when the
  // cell above did not change.
  if (row > 0 && layout_.blendsAfter(firstLine - 1)) {
    paintRow(layout_.lineTop(firstLine) - 1, firstLine - 1, true);
  }
  for (int line = firstLine; line < firstLine + kCellLines; ++line) {
    const int top = layout_.lineTop(line);
    for (int y = top; y < top + layout_.rowsPerLine; ++y) {
      paintRow(y, line, false);
    }
    if (layout_.blendsAfter(line)) {
      paintRow(top + layout_.rowsPerLine, line, true);
    }
  }
}

}  // namespace lf
