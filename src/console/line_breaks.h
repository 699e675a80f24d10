#pragma once

#include <cstddef>
#include <string_view>

namespace lf {

/// Whether the Unicode line breaking rules (UAX #14 of Unicode 15.0, as
/// ICU 72's root locale tailors them) allow a break at byte offset `at` of
/// the UTF-8 `text`, 0 < `at` <= text.size(), `at` the start of a
/// character; ill-formed sequences count as U+FFFD, as ICU reads them.
/// The text is taken to end where `text` ends: a caller that shows only a
/// window of a longer text gets the answers of that window. The rules look
/// back as far as their context reaches (spaces, combining marks, a
/// number's digits, regional indicators) and ahead past the character at
/// `at` only over combining marks and a number's opening punctuation or
/// separator. Within a run of complex-context letters (Thai, Lao, Khmer,
/// Myanmar) ICU also breaks between the words its dictionaries find; these
/// rules do not, and the text rules never ask there: they ask only after a
/// run of blanks, next to East Asian wide characters and after a zero
/// width space.
bool isLineBreak(std::string_view text, size_t at);

}  // namespace lf
