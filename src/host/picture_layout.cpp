#include "host/picture_layout.h"

#include <algorithm>

namespace lf {

namespace {

constexpr int kGlyphColumns = PictureLayout::kTextWidth / 2;
// The 4:3 picture's height per `across`: 3/4 of its width.
constexpr int kFourThreeRows = kGlyphColumns * 3 / 4;

// The widest `across` whose 4:3 picture fits `width` by `height`, where a
// picture may be up to 2% shorter than 4:3; at least 2.
int fourThreeAcross(int width, int height) {
  int across = 2;
  while (kGlyphColumns * (across + 1) <= width &&
         kFourThreeRows * (across + 1) * 49 <= height * 50) {
    ++across;
  }
  return across;
}

int squareScale(int width, int height) {
  return std::max(1, std::min(width / PictureLayout::kTextWidth,
                              height / PictureLayout::kTextHeight));
}

}  // namespace

PictureLayout fitPicture(int width, int height, bool squarePixels) {
  PictureLayout layout;
  int textHeight;
  if (squarePixels) {
    const int scale = squareScale(width, height);
    layout.across = 2 * scale;
    textHeight = PictureLayout::kTextHeight * scale;
  } else {
    layout.across = fourThreeAcross(width, height);
    // Never fewer rows than lines: below that the picture is cut instead.
    textHeight = std::max(PictureLayout::kTextHeight,
                          std::min(kFourThreeRows * layout.across, height));
  }
  layout.rowsPerLine = textHeight / PictureLayout::kTextHeight;
  layout.blendedRows = textHeight % PictureLayout::kTextHeight;
  layout.left = (width - layout.width()) / 2;
  layout.top = (height - textHeight) / 2;
  return layout;
}

PictureSize openingSize(int width, int height, bool squarePixels) {
  const int room = 2 * PictureLayout::kBorder;
  const int usableWidth = width * 9 / 10 - room;
  const int usableHeight = height * 9 / 10 - room;
  if (squarePixels) {
    const int scale = squareScale(usableWidth, usableHeight);
    return {PictureLayout::kTextWidth * scale + room,
            PictureLayout::kTextHeight * scale + room};
  }
  int across = 2;
  while (kGlyphColumns * (across + 1) <= usableWidth &&
         kFourThreeRows * (across + 1) <= usableHeight) {
    ++across;
  }
  return {kGlyphColumns * across + room, kFourThreeRows * across + room};
}

PictureSize smallestSize(bool squarePixels) {
  return {PictureLayout::kMinWidth, squarePixels ? PictureLayout::kTextHeight
                                                 : PictureLayout::kMinHeight};
}

}  // namespace lf
