/*
 * Loads the terminfo entry that TERM names, reads its colour count and frees the entry, without
 * starting a curses screen.
 */
#include "host/terminal_database.h"

#include <algorithm>

#include "host/curses_library.h"

namespace lf {

int terminalTypeColours(const CursesLibrary& curses, int fd) {
  int error = 0;
  if (curses.setupTerm(nullptr, fd, &error) != OK) return -1;
  // Absent (-1) or cancelled (-2) means none.
  int colours = std::max(0, curses.tigetNum("colors"));
  curses.delCurTerm(*curses.curTerm);
  return colours;
}

}  // namespace lf
