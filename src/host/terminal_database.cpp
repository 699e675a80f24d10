#include "host/terminal_database.h"

#include <curses.h>
#include <term.h>

#include <algorithm>

namespace lf {

int terminalTypeColours(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return -1;
  // Absent (-1) or cancelled (-2) means none.
  int colours = std::max(0, tigetnum(const_cast<char*>("colors")));
  del_curterm(cur_term);
  return colours;
}

}  // namespace lf
