#pragma once

// Only the types and constants: every function and variable is reached
// through the tables below, never linked, so that the batch command maps
// neither library.
#include <curses.h>

#include <memory>
#include <string>

#include "console/shared_library.h"
#include "host/needed_library.h"

// The three names the terminal takes from the terminal database that only
// <term.h> declares, declared here as it declares them: <term.h> itself is
// not included, as its capability macros (lines, columns, bell and hundreds
// more) would rename whatever includes this. curses_library.cpp includes
// both, so the compiler holds these to it.
struct term;
extern "C" {
extern term* cur_term;
int setupterm(const char* type, int fd, int* error);
int del_curterm(term* terminal);
}

// The terminfo functions and variables, in libtinfo.
#define LF_TINFO_SYMBOLS(X)  \
  X(stdscr, stdScr)          \
  X(curscr, curScr)          \
  X(LINES, screenLines)      \
  X(COLS, screenCols)        \
  X(cur_term, curTerm)       \
  X(setupterm, setupTerm)    \
  X(del_curterm, delCurTerm) \
  X(tigetstr, tigetStr)      \
  X(tigetnum, tigetNum)      \
  X(use_tioctl, useTioctl)   \
  X(raw, raw)                \
  X(typeahead, typeAhead)    \
  X(curs_set, cursSet)       \
  X(keypad, keypad)

// The ncursesw functions and variables, in libncursesw.
#define LF_NCURSESW_SYMBOLS(X) \
  X(COLORS, colors)            \
  X(newterm, newTerm)          \
  X(endwin, endWin)            \
  X(resizeterm, resizeTerm)    \
  X(start_color, startColor)   \
  X(alloc_pair, allocPair)     \
  X(noecho, noEcho)            \
  X(nonl, noNl)                \
  X(leaveok, leaveOk)          \
  X(clearok, clearOk)          \
  X(beep, beep)                \
  X(werase, wErase)            \
  X(wrefresh, wRefresh)        \
  X(wmove, wMove)              \
  X(wattrset, wAttrSet)        \
  X(waddnstr, wAddNStr)        \
  X(wadd_wch, wAddWch)         \
  X(setcchar, setCchar)

namespace lf {

/// The libtinfo library's table.
struct TinfoSymbols {
  LF_LIBRARY_TABLE(LF_TINFO_SYMBOLS)
};

/// The libncursesw library's table.
struct NcurseswSymbols {
  LF_LIBRARY_TABLE(LF_NCURSESW_SYMBOLS)
};

/// The ncursesw and terminfo functions and variables the terminal uses,
/// looked up in libtinfo.so.6 and libncursesw.so.6 (Debian's libtinfo6 and
/// libncursesw6) when the terminal front opens: the batch command and the
/// window never load them. The curses macros that reach a library variable
/// or function (stdscr, LINES, COLS, COLORS, curscr, cur_term, erase,
/// refresh, attrset, mvadd_wch and the like) are not for use with it.
class CursesLibrary : public TinfoSymbols, public NcurseswSymbols {
 public:
  /// Loads both libraries and looks up everything; nullptr with `why`
  /// saying what the terminal needs when a library or a name is missing.
  static std::unique_ptr<CursesLibrary> load(std::string* why);

 private:
  CursesLibrary() = default;

  std::unique_ptr<SharedLibrary> tinfo_;
  std::unique_ptr<SharedLibrary> ncursesw_;
};

}  // namespace lf
