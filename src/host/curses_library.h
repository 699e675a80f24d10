#pragma once

// Only the types and constants: every function and variable is reached
// through the table below, never linked, so that the batch command maps
// neither library. No <term.h> here: its capability macros (lines,
// columns, bell and hundreds more) would rename whatever includes this.
#include <curses.h>

#include <memory>
#include <string>

#include "console/shared_library.h"

// The terminal database's description of a terminal (TERMINAL of
// <term.h>).
struct term;

namespace lf {

/// The ncursesw and terminfo functions and variables the terminal uses,
/// looked up in libtinfo.so.6 and libncursesw.so.6 (Debian's libtinfo6 and
/// libncursesw6) when the terminal front opens: the batch command and the
/// window never load them. The curses macros that reach a library variable
/// or function (stdscr, LINES, COLS, COLORS, curscr, cur_term, erase,
/// refresh, attrset, mvadd_wch and the like) are not for use with it.
class CursesLibrary {
 public:
  /// Loads both libraries and looks up everything; nullptr with `why`
  /// saying what the terminal needs when a library or a name is missing.
  static std::unique_ptr<CursesLibrary> load(std::string* why);

  // In libtinfo.
  WINDOW** stdScr = nullptr;
  WINDOW** curScr = nullptr;
  int* screenLines = nullptr;
  int* screenCols = nullptr;
  term** curTerm = nullptr;
  int (*setupTerm)(const char* type, int fd, int* error) = nullptr;
  int (*delCurTerm)(term* terminal) = nullptr;
  decltype(&::tigetstr) tigetStr = nullptr;
  decltype(&::tigetnum) tigetNum = nullptr;
  decltype(&::use_tioctl) useTioctl = nullptr;
  decltype(&::raw) raw = nullptr;
  decltype(&::typeahead) typeAhead = nullptr;
  decltype(&::curs_set) cursSet = nullptr;
  decltype(&::keypad) keypad = nullptr;

  // In libncursesw.
  int* colors = nullptr;
  decltype(&::newterm) newTerm = nullptr;
  decltype(&::endwin) endWin = nullptr;
  decltype(&::resizeterm) resizeTerm = nullptr;
  decltype(&::start_color) startColor = nullptr;
  decltype(&::alloc_pair) allocPair = nullptr;
  decltype(&::noecho) noEcho = nullptr;
  decltype(&::nonl) noNl = nullptr;
  decltype(&::leaveok) leaveOk = nullptr;
  decltype(&::clearok) clearOk = nullptr;
  decltype(&::beep) beep = nullptr;
  decltype(&::werase) wErase = nullptr;
  decltype(&::wrefresh) wRefresh = nullptr;
  decltype(&::wmove) wMove = nullptr;
  decltype(&::wattrset) wAttrSet = nullptr;
  decltype(&::waddnstr) wAddNStr = nullptr;
  decltype(&::wadd_wch) wAddWch = nullptr;
  decltype(&::setcchar) setCchar = nullptr;

 private:
  CursesLibrary(std::unique_ptr<SharedLibrary> tinfo,
                std::unique_ptr<SharedLibrary> ncursesw)
      : tinfo_(std::move(tinfo)), ncursesw_(std::move(ncursesw)) {}

  std::unique_ptr<SharedLibrary> tinfo_;
  std::unique_ptr<SharedLibrary> ncursesw_;
};

}  // namespace lf
