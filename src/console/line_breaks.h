#pragma once

#include <cstddef>
#include <string_view>

namespace lf {

/// Whether the Unicode line breaking rules (UAX #14 of Unicode 15.0, as
/// ICU 72's root locale tailors them) allow a break at byte offset `at` of
/// the UTF-8 `text`, 0 < `at` <= text.size(), `at` the start of a
/// character. The text is taken to end where `text` ends: a caller that
/// shows only a window of a longer text gets the answers of that window.
/// The rules look back as far as the context they need and ahead past the
/// next character only over combining marks and a number's opening
/// punctuation, so a few dozen bytes beyond `at` decide nearly every place
/// as the whole text would. Ill-formed sequences are U+FFFD, as ICU reads
/// them; complex-context scripts get no dictionary: only the places next
/// to other characters are answered as ICU answers them.
bool isLineBreak(std::string_view text, size_t at);

}  // namespace lf
