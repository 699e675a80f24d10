#pragma once

namespace lf {

/// The front the user asked for on the command line.
enum class FrontRequest { Either, Terminal, Window };

/// Where an interactive run shows itself.
enum class Front { Terminal, Window };

/// The front of an interactive run: the one asked for; otherwise the
/// terminal when standard input and output are a terminal, and the window
/// when they are not (standard output to a pipe, as in `linefitter | tee
/// log`; the desktop menu's entry asks for the window).
Front chooseFront(FrontRequest request, bool standardStreamsAreTerminal);

/// What an interactive run needs where it finds neither front.
inline constexpr const char* kFrontNeeded =
    "a terminal on standard input and output, or a display for --window, is "
    "needed";

}  // namespace lf
