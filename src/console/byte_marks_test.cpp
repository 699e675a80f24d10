#include "console/byte_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lf {
namespace {

// The marks of `text` as the positions they stand for, read back bit by
// bit; every bit past the text must be clear.
// With `high`, the positions of the high marks go there.
std::vector<size_t> markedPositions(MarkWidth width, const std::string& text,
                                    char byte,
                                    std::vector<size_t>* high = nullptr) {
  // One more word than needed, filled with ones, shows a write past the
  // last word.
  const size_t words = markWords(text.size());
  std::vector<uint64_t> marks(words + 1, ~uint64_t{0});
  std::vector<uint64_t> highMarks(words + 1, ~uint64_t{0});
  markByteWith(width, text, byte, marks.data(),
               high != nullptr ? highMarks.data() : nullptr);
  EXPECT_EQ(marks.back(), ~uint64_t{0}) << "a word past the text written";
  EXPECT_EQ(highMarks.back(), ~uint64_t{0}) << "a high word past the text";
  const auto positionsOf = [words](const std::vector<uint64_t>& bits) {
    std::vector<size_t> positions;
    for (size_t i = 0; i < 64 * words; ++i) {
      if ((bits[i / 64] >> (i % 64)) & 1) positions.push_back(i);
    }
    return positions;
  };
  if (high != nullptr) *high = positionsOf(highMarks);
  return positionsOf(marks);
}

TEST(ByteMarksTest, MarksEveryPlaceOfTheByteAndNothingElse) {
  // Lengths on both sides of the 16-byte chunks and the 64-bit words.
  for (size_t size : {0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200}) {
    std::string text(size, 'a');
    std::vector<size_t> expected;
    std::vector<size_t> expectedHigh;
    for (size_t i = 0; i < size; ++i) {
      // Bytes that differ from the mark by one bit, and the high half at
      // its edges.
      if (i % 7 == 3) text[i] = '\x0c';
      if (i % 11 == 5) text[i] = '\x8d';
      if (i % 13 == 6) text[i] = '\x7f';
      if (i % 17 == 8) text[i] = '\x80';
      if (i % 5 == 0 || i + 1 == size) {
        text[i] = '\r';
        expected.push_back(i);
      }
      if (static_cast<unsigned char>(text[i]) >= 0x80) {
        expectedHigh.push_back(i);
      }
    }
    for (MarkWidth width : {MarkWidth::Widest, MarkWidth::Sixteen}) {
      EXPECT_EQ(markedPositions(width, text, '\r'), expected)
          << "size " << size << ", width " << static_cast<int>(width);
      std::vector<size_t> high;
      EXPECT_EQ(markedPositions(width, text, '\r', &high), expected);
      EXPECT_EQ(high, expectedHigh)
          << "size " << size << ", width " << static_cast<int>(width);
    }
  }
}

TEST(ByteMarksTest,
     FirstMarkFindsTheNearestWithinTheRangeAndAnyMarkWhetherOneIs) {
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

TEST(ByteMarksTest, FirstMarkNotingTellsTheOtherMarksBeforeTheOneFound) {
  uint32_t seed = 2468;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) % range;
  };
  std::vector<uint64_t> marks(markWords(400));
  std::vector<uint64_t> others(markWords(400));
  for (int round = 0; round < 20000; ++round) {
    // Sparse marks, so that ranges span several words.
    std::string text(400, 'x');
    for (int n = 0; n < 3; ++n) text[next(400)] = '\n';
    for (int n = 0; n < 3; ++n) text[next(400)] = '\xA9';
    markByte(text, '\n', marks.data(), others.data());
    const size_t from = next(401);
    const size_t to = from + next(static_cast<uint32_t>(401 - from));
    bool between = round % 2 == 0;
    const bool before = between;
    const size_t found =
        firstMarkNoting(marks.data(), others.data(), from, to, &between);
    ASSERT_EQ(found, firstMark(marks.data(), from, to)) << from << ".." << to;
    if (found == to) {
      EXPECT_EQ(between, before) << "left as it was";
    } else {
      EXPECT_EQ(between, firstMark(others.data(), from, found) != found)
          << from << ".." << found;
    }
  }
}

}  // namespace
}  // namespace lf
