#include "host/picture_layout.h"

#include <algorithm>

namespace lf {

namespace {

// How far a picture of scales x, y is from 4:3, as a factor of its shape:
// 1 for 4:3, 2 for twice or half as wide.
double shapeError(int scaleX, int scaleY) {
  const double shape = static_cast<double>(PictureLayout::kWidth * scaleX) /
                       (PictureLayout::kHeight * scaleY);
  const double factor = shape / (4.0 / 3.0);
  return std::max(factor, 1 / factor);
}

}  // namespace

PictureLayout fitPicture(int width, int height, bool squarePixels) {
  const int mostX = std::max(1, width / PictureLayout::kWidth);
  const int mostY = std::max(1, height / PictureLayout::kHeight);
  PictureLayout layout;
  if (squarePixels) {
    layout.scaleX = layout.scaleY = std::min(mostX, mostY);
  } else {
    double best = 0;
    for (int x = 1; x <= mostX; ++x) {
      for (int y = 1; y <= mostY; ++y) {
        const double error = shapeError(x, y);
        // Ties within rounding go to the larger picture, which comes later.
        if ((x == 1 && y == 1) || error <= best + 1e-9) {
          best = error;
          layout.scaleX = x;
          layout.scaleY = y;
        }
      }
    }
  }
  layout.left = (width - PictureLayout::kTextWidth * layout.scaleX) / 2;
  layout.top = (height - PictureLayout::kTextHeight * layout.scaleY) / 2;
  return layout;
}

}  // namespace lf
