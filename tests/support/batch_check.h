#pragma once

#include <string>
#include <string_view>

namespace lf::test {

/// What a batch job was asked to do, as far as its output can be checked.
struct BatchCheck {
  size_t margin = 60;
  bool marked = false;
  bool keepLongWords = false;
  /// Columns counted as UTF-8 (an East Asian wide character is two);
  /// otherwise a byte is a column.
  bool utf8 = false;
  /// The PC layout, which drops dot-command lines; the host layout keeps
  /// them.
  bool pcLayout = true;
};

/// What is wrong with `output`, written by a batch job on `input` that
/// ended with exit status `status`, by rules of its own that share nothing
/// with the engine: the status is 0, or 1 when a word wider than the
/// margin stopped the job; every output line fits the margin, or is a word
/// kept whole, or, in the host layout, a line of the input left as it
/// stands or one word after an indentation that leaves no room; and the
/// characters that are not blanks (dot-command lines
/// in the PC layout and "+" marks left out) are those of the input, in order,
/// all of them when the job finished. Empty when nothing is wrong. `input`
/// holds no text that the PC's rules drop (characters above 126 at a line's
/// ends, PC lines over 255 bytes).
std::string batchOutputFault(std::string_view input, std::string_view output,
                             int status, const BatchCheck& check);

}  // namespace lf::test
