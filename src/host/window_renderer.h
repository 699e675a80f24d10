#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/screen.h"
#include "host/glyph_set.h"
#include "host/picture_layout.h"

namespace lf {

/// The 16 PC colours at their standard VGA values, as 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> kVgaColours = {
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa,
    0xaa5500, 0xaaaaaa, 0x555555, 0x5555ff, 0x55ff55, 0x55ffff,
    0xff5555, 0xff55ff, 0xffff55, 0xffffff};

/// Output pixels of 32 bits, rows `pitch` pixels apart.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

/// A rectangle of output pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

/// Draws the screen model into output pixels as the VGA text mode shows
/// it: 9x16 cells (18x16 in 40 columns), glyphs in the foreground colour
/// on the background colour, blinking characters shown only in the blink's
/// on phase, and the border colour around the text area, all at the
/// layout's scales; a blended row is the mean of the lines above and below
/// it, channel by channel, which takes pixels of four 8-bit channels.
/// Keeps what it drew, so that a frame paints only the cells that changed.
class WindowRenderer {
 public:
  /// `glyphs` must outlive the renderer; `colours` are the PC colours as
  /// the target's pixel values.
  WindowRenderer(const GlyphSet* glyphs,
                 const std::array<uint32_t, 16>& colours);

  /// Draws into `target` at `layout` from now on; the next frame paints
  /// everything.
  void setTarget(const PixelTarget& target, const PictureLayout& layout);
  /// Paints what differs from the last frame; returns the rectangles it
  /// painted, clipped to the target.
  std::vector<PixelRect> draw(const Screen& screen, bool blinkOn);

 private:
  void paintBorder(uint32_t colour);
  /// The output pixels of the cell at row, column (from 0) of a screen
  /// `columns` wide, with the row that blends its last line into the next
  /// cell's first.
  PixelRect cellRect(int row, int column, int columns) const;
  /// Paints the cell as `shown_` holds it, and the blended row above it.
  void paintCell(int row, int column, int columns);
  /// The colour of picture line `line` in column `column`, at output pixel
  /// `x`, as `shown_` holds it.
  uint32_t lineColour(int line, int column, int columns, int x) const;
  PixelRect clip(PixelRect rect) const;

  const GlyphSet* glyphs_;
  std::array<uint32_t, 16> colours_;
  PixelTarget target_;
  PictureLayout layout_;
  bool fresh_ = true;
  int shownColumns_ = 0;
  int shownBorder_ = -1;
  // The cells as painted; a blinking cell in its off phase is kept in its
  // background colour on both sides and without its blink flag, which
  // tells the two phases apart.
  std::vector<Cell> shown_;
};

}  // namespace lf
