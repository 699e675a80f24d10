#pragma once

namespace lf {

/// How the VGA picture sits in an output of whole pixels. The picture is
/// the 720x400 text area (80 cells of 9 pixels or 40 of 18, 25 rows of 16);
/// the border colour fills the output around it.
///
/// Across, every glyph pixel of the 40-column mode (two picture pixels)
/// covers `across` whole output pixels, so the program's text stays sharp
/// at every width. Down, every picture line covers `rowsPerLine` whole
/// output rows, and `blendedRows` of the 399 gaps between lines, spread
/// evenly, get one more row that mixes the lines on either side: the
/// picture takes the height its shape asks for without a line twice as
/// thick as its neighbour.
struct PictureLayout {
  static constexpr int kTextWidth = 720;
  static constexpr int kTextHeight = 400;
  /// The border around the picture of a window as it opens, on every side.
  static constexpr int kBorder = 8;
  /// The smallest output that holds the picture in the PC monitor's 4:3.
  static constexpr int kMinWidth = kTextWidth;
  static constexpr int kMinHeight = kTextWidth * 3 / 4;

  int across = 2;
  int rowsPerLine = 1;
  int blendedRows = 0;
  /// The text area's top left corner in the output; negative where the
  /// output is smaller than the picture.
  int left = 0;
  int top = 0;

  int width() const { return kTextWidth / 2 * across; }
  int height() const { return kTextHeight * rowsPerLine + blendedRows; }
  /// The first output row of picture line `line` (0 to 400, where 400
  /// gives `height()`), counted from the text area's top.
  int lineTop(int line) const {
    const int gaps = line < kTextHeight ? line : kTextHeight - 1;
    return line * rowsPerLine + gaps * blendedRows / (kTextHeight - 1);
  }
  /// Whether a blended row follows the whole rows of line `line`.
  bool blendsAfter(int line) const {
    return line + 1 < kTextHeight &&
           lineTop(line + 1) > lineTop(line) + rowsPerLine;
  }

  bool operator==(const PictureLayout&) const = default;
};

/// The picture that fits an output of `width` by `height` pixels, centred.
/// With `squarePixels`, the largest whole-number scale of 720x400 (at
/// least 1). Otherwise the PC monitor's 4:3, within 2%: the widest
/// `across` (at least 2) whose picture fits, as tall as 4:3 asks or as the
/// output allows within 2%.
PictureLayout fitPicture(int width, int height, bool squarePixels);

/// An output size in pixels.
struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

/// The size a window opens at on a display whose usable area is `width` by
/// `height`: the largest picture with `kBorder` around it that fits nine
/// tenths of it (room for the window manager's frame), in 4:3 unless
/// `squarePixels`; the smallest picture where none fits.
PictureSize openingSize(int width, int height, bool squarePixels);

/// The smallest output the window may be made: one that holds the
/// smallest picture.
PictureSize smallestSize(bool squarePixels);

}  // namespace lf
