#pragma once

#include <array>
#include <cstdint>

namespace lf {

/// The glyphs of the 256 codes as the VGA text mode shows them, one 9x16
/// cell each. A row is a bit mask: bit x is the pixel x from the left.
class GlyphSet {
 public:
  static constexpr int kCellWidth = 9;
  static constexpr int kCellHeight = 16;
  using Glyph = std::array<uint16_t, kCellHeight>;

  /// From a font of `fontWidth` pixels, 8 or 9. A 9-pixel font is taken as
  /// it is. For an 8-pixel font the ninth column is the VGA's: a copy of
  /// the eighth for the line-drawing codes 192 to 223, so that their lines
  /// join, and blank for every other code.
  GlyphSet(int fontWidth, const std::array<Glyph, 256>& glyphs);

  /// Row `y` (0 to 15) of the glyph of `code` in the 9-pixel cell.
  uint16_t row(uint8_t code, int y) const { return glyphs_[code][y]; }

 private:
  std::array<Glyph, 256> glyphs_;
};

}  // namespace lf
