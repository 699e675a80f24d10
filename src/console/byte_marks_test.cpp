#include "console/byte_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lf {
namespace {

// The marks of `text` as the positions they stand for, read back bit by
// bit; every bit past the text must be clear.
std::vector<size_t> markedPositions(MarkWidth width, const std::string& text,
                                    char byte) {
  // One more word than needed, filled with ones, shows a write past the
  // last word.
  std::vector<uint64_t> marks(markWords(text.size()) + 1, ~uint64_t{0});
  markByteWith(width, text, byte, marks.data());
  EXPECT_EQ(marks.back(), ~uint64_t{0}) << "a word past the text written";
  std::vector<size_t> positions;
  for (size_t i = 0; i < 64 * markWords(text.size()); ++i) {
    if ((marks[i / 64] >> (i % 64)) & 1) positions.push_back(i);
  }
  return positions;
}

TEST(ByteMarksTest, MarksEveryPlaceOfTheByteAndNothingElse) {
  // Lengths on both sides of the 16-byte chunks and the 64-bit words.
  for (size_t size : {0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200}) {
    std::string text(size, 'a');
    std::vector<size_t> expected;
    for (size_t i = 0; i < size; ++i) {
      // Bytes that differ from the mark by one bit, and the high half.
      if (i % 7 == 3) text[i] = '\x0c';
      if (i % 11 == 5) text[i] = '\x8d';
      if (i % 5 == 0 || i + 1 == size) {
        text[i] = '\r';
        expected.push_back(i);
      }
    }
    for (MarkWidth width : {MarkWidth::Widest, MarkWidth::Sixteen}) {
      EXPECT_EQ(markedPositions(width, text, '\r'), expected)
          << "size " << size << ", width " << static_cast<int>(width);
    }
  }
}

TEST(ByteMarksTest, FirstMarkFindsTheNearestWithinTheRange) {
  std::string text(300, 'x');
  for (size_t at : {2, 64, 130, 131, 299}) text[at] = '\n';
  std::vector<uint64_t> marks(markWords(text.size()));
  markByte(text, '\n', marks.data());
  struct Case {
    size_t from, to, found;
  };
  for (Case c : std::vector<Case>{{0, 300, 2},
                                  {2, 300, 2},
                                  {3, 300, 64},
                                  {65, 300, 130},
                                  {131, 132, 131},
                                  {132, 299, 299},
                                  {132, 300, 299},
                                  {3, 64, 64},
                                  {65, 130, 130},
                                  {5, 5, 5}}) {
    EXPECT_EQ(firstMark(marks.data(), c.from, c.to), c.found)
        << c.from << ".." << c.to;
  }
}

}  // namespace
}  // namespace lf
