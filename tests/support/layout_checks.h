#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lf::test {

/// The lines of `text`, each without its line feed; a last line without
/// one counts too.
std::vector<std::string_view> linesOf(std::string_view text);

/// The text of `doc` as the host layout must keep it: every line without
/// its quote or comment key (shapeOf(line, {}).key: a key may repeat on
/// new lines or vanish on joined ones) and without white space (ASCII
/// blanks and controls, and in UTF-8 the Unicode White_Space characters).
/// Stars are left out too: whether " * " is a C block comment's key, which
/// repeats, or text depends on lines far before.
std::string textWithoutKeys(std::string_view doc, bool utf8);

/// textWithoutKeys of `output`, a run's output over `input`, except that
/// a line of nothing but a key that does not stand in the input counts as
/// text: a fill still cuts a paragraph's first line so in front of a wide
/// character (" *" of " *中文" at a narrow width).
std::string writtenTextWithoutKeys(std::string_view input,
                                   std::string_view output, bool utf8);

/// Display columns of `line`: a tab reaches the next multiple of 8, the
/// rest counts by Utf8Rules::columns in UTF-8 and one a byte otherwise.
size_t lineColumns(std::string_view line, bool utf8);

/// The first line of `output` wider than `width` that is neither one word
/// (its text after key, indentation and item holds no blank or tab; words
/// that may not begin a later line of a paragraph may follow it) nor a
/// line that stands in `input` as it is; nothing when there is none.
std::optional<std::string> overWideLine(std::string_view input,
                                        std::string_view output, size_t width,
                                        bool utf8);

/// Where `actual` first differs from `expected`: the line's number and the
/// lines around it on both sides, for a failure's message.
std::string firstDifference(std::string_view expected, std::string_view actual);

}  // namespace lf::test
