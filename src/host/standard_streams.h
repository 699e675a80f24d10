#pragma once

#include <string_view>

namespace lf {

/// Whether standard input is a terminal.
bool standardInputIsTerminal();

/// Whether standard input and standard output are both a terminal.
bool standardStreamsAreTerminal();

/// Writes all of `text` to `fd`, going on after an interruption. A failure
/// drops the rest: for a report, with nowhere left to report to.
void writeAllTo(int fd, std::string_view text);

}  // namespace lf
