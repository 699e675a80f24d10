#pragma once

#include <string>

namespace lf {

struct Console;

/// The in-place, single-line input field of the main form. Shows
/// `initialText` at `row`, `startColumn` and lets the user edit at most
/// `width` characters there (overwrite and insert mode, Delete, the cursor
/// keys as key events, a blinking cursor of its own) until Enter, and
/// returns the text without trailing blanks. Then `initialText` is empty,
/// the result stands in the field in bright white on blue, the colours are
/// yellow on blue, the cursor-key events are off and the position is column
/// 1 of row `row` + 1.
///
/// Requires `width` >= 1 and the cell right of the field on the screen; an
/// `initialText` longer than `width` is cut to `width` characters. While the
/// field waits for keys it sleeps on the keyboard, in pause units of 10 ms.
std::string editField(Console* console, std::string& initialText, int row,
                      int startColumn, int width);

}  // namespace lf
