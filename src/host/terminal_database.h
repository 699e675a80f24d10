#pragma once

namespace lf {

class CursesLibrary;

/// The number of colours of the terminal type that TERM names, as the
/// terminal database of `curses` gives it for the terminal on `fd`: -1 when
/// the database does not know the type, 0 for a terminal without colours.
/// Sends nothing to the terminal.
int terminalTypeColours(const CursesLibrary& curses, int fd);

}  // namespace lf
