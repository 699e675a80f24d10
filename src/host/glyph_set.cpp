/*
 * Builds the table of 9-pixel glyphs once, in the constructor, so that row() is a plain lookup.
 */
#include "host/glyph_set.h"

#include <cstddef>

namespace lf {

namespace {

constexpr int kFirstLineCode = 192;
constexpr int kLastLineCode = 223;

}  // namespace

GlyphSet::GlyphSet(int fontWidth, const std::array<Glyph, 256>& glyphs)
    : glyphs_(glyphs) {
  if (fontWidth >= kCellWidth) return;
  for (std::size_t code = 0; code < glyphs_.size(); ++code) {
    const bool lineCode = code >= kFirstLineCode && code <= kLastLineCode;
    for (uint16_t& row : glyphs_[code]) {
      row &= 0xff;
      // Bit 7 is the eighth pixel: 0x81 becomes 0x181 in code 196 and stays 0x81 in code 65.
      if (lineCode && (row & (1u << 7))) row |= 1u << 8;
    }
  }
}

}  // namespace lf
