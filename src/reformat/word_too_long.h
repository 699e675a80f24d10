#pragma once

#include <cstddef>
#include <exception>

namespace lf {

/// The search for a place to break found none: a word is longer than the
/// margin. Raised only by that search.
class WordTooLong : public std::exception {
 public:
  explicit WordTooLong(size_t wordLength, bool longerThanBlock = false)
      : wordLength(wordLength), longerThanBlock(longerThanBlock) {}
  const char* what() const noexcept override {
    return "* Word Greater Than Margin *";
  }
  /// Columns of the first word wider than the margin.
  size_t wordLength;
  /// The word did not fit in a block of the reader: it is wider still than
  /// `wordLength`, which counts the columns that were read of it.
  bool longerThanBlock;
};

}  // namespace lf
