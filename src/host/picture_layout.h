#pragma once

namespace lf {

/// How the VGA picture sits in an output of whole pixels. The picture is
/// the 720x400 text area (80 cells of 9 pixels or 40 of 18, 25 rows of 16)
/// in an overscan border of `kBorder` pixels on every side. Each picture
/// pixel becomes `scaleX` by `scaleY` output pixels; the output around the
/// text area is the border's.
struct PictureLayout {
  static constexpr int kTextWidth = 720;
  static constexpr int kTextHeight = 400;
  static constexpr int kBorder = 8;
  static constexpr int kWidth = kTextWidth + 2 * kBorder;
  static constexpr int kHeight = kTextHeight + 2 * kBorder;

  int scaleX = 1;
  int scaleY = 1;
  /// The text area's top left corner in the output; negative where the
  /// output is smaller than the picture.
  int left = kBorder;
  int top = kBorder;

  bool operator==(const PictureLayout&) const = default;
};

/// The largest picture that fits an output of `width` by `height` pixels,
/// centred, at whole-number scales of at least 1. With `squarePixels` both
/// scales are the same; otherwise they are the pair whose picture is
/// nearest in shape to the 4:3 of a PC monitor (the larger one among
/// equals).
PictureLayout fitPicture(int width, int height, bool squarePixels);

}  // namespace lf
