#include "console/short_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace lf {
namespace {

// Every size through the block sizes and past the inline ones, at every
// alignment of source and destination within a word, with the bytes
// around the destination left as they were.
TEST(ShortCopyTest, CopiesExactlyTheBytesAskedAtEverySize) {
  std::string source(300, '\0');
  for (size_t i = 0; i < source.size(); ++i) {
    source[i] = static_cast<char>('A' + i % 53);
  }
  for (size_t size = 0; size <= 140; ++size) {
    for (size_t from = 0; from < 8; ++from) {
      for (size_t to = 0; to < 8; ++to) {
        std::string target(size + 24, '#');
        copyShort(target.data() + to, source.data() + from, size);
        std::string expected(size + 24, '#');
        expected.replace(to, size, source, from, size);
        ASSERT_EQ(target, expected)
            << "size " << size << " from " << from << " to " << to;
      }
    }
  }
}

}  // namespace
}  // namespace lf
