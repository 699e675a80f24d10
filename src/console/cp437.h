#pragma once

#include <cstdint>
#include <optional>

namespace lf {

/// The Unicode character that shows the code page 437 glyph of `code`.
/// Codes 0 and 255 show as blanks.
char32_t cp437ToUnicode(uint8_t code);

/// A printable ASCII character (32 to 126) that stands in for the glyph of
/// `code` where the terminal cannot show Unicode.
char cp437ToAscii(uint8_t code);

/// The code 128 to 255 whose glyph is `ch`, for a character typed on the
/// keyboard; printable ASCII gives itself. Control codes and characters
/// without a glyph in the code page give nothing, so that no typed character
/// turns into a control key.
std::optional<uint8_t> cp437FromTyped(char32_t ch);

}  // namespace lf
