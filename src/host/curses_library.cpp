/*
 * Opens the two terminal libraries at run time and fills a table of pointers to their functions
 * and variables. Both are opened before any name is looked up, and the new object takes ownership
 * of them, so the pointers are for use only while it lives. The caller gets a complete table or
 * nullptr.
 */
#include "host/curses_library.h"

#include <term.h>

#include <type_traits>

#include "host/needed_library.h"

namespace lf {

// The header declares these three members by hand because it does not include <term.h>. Here the
// real declarations are visible, so a mismatch stops the build instead of leading to a call
// through the wrong type.
static_assert(std::is_same_v<decltype(CursesLibrary::curTerm), TERMINAL**>);
static_assert(
    std::is_same_v<decltype(CursesLibrary::setupTerm), decltype(&::setupterm)>);
static_assert(std::is_same_v<decltype(CursesLibrary::delCurTerm),
                             decltype(&::del_curterm)>);

std::unique_ptr<CursesLibrary> CursesLibrary::load(std::string* why) {
  // The terminal database first: ncursesw needs it, and a missing one is
  // then named as itself.
  constexpr NeededLibrary kTinfo{"the terminal", "libtinfo.so.6", "libtinfo6"};
  constexpr NeededLibrary kNcursesw{"the terminal", "libncursesw.so.6",
                                    "libncursesw6"};
  std::unique_ptr<SharedLibrary> tinfoLibrary = kTinfo.open(why);
  if (!tinfoLibrary) return nullptr;
  std::unique_ptr<SharedLibrary> ncurseswLibrary = kNcursesw.open(why);
  if (!ncurseswLibrary) return nullptr;
  // Taken before the moves below empty the two pointers. Moving a unique_ptr leaves the library
  // object where it is, so the references stay valid while `curses` owns it.
  const SharedLibrary& tinfo = *tinfoLibrary;
  const SharedLibrary& ncursesw = *ncurseswLibrary;
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<CursesLibrary> curses(
      new CursesLibrary(std::move(tinfoLibrary), std::move(ncurseswLibrary)));
  auto inTinfo = [&](const char* name, auto* symbol) {
    return kTinfo.find(tinfo, name, symbol, why);
  };
  auto inNcursesw = [&](const char* name, auto* symbol) {
    return kNcursesw.find(ncursesw, name, symbol, why);
  };
  CursesLibrary& c = *curses;
  // The chain stops at the first name that is missing, so no later lookup can write over `why`.
  const bool complete =
      inTinfo("stdscr", &c.stdScr) && inTinfo("curscr", &c.curScr) &&
      inTinfo("LINES", &c.screenLines) && inTinfo("COLS", &c.screenCols) &&
      inTinfo("cur_term", &c.curTerm) && inTinfo("setupterm", &c.setupTerm) &&
      inTinfo("del_curterm", &c.delCurTerm) &&
      inTinfo("tigetstr", &c.tigetStr) && inTinfo("tigetnum", &c.tigetNum) &&
      inTinfo("use_tioctl", &c.useTioctl) && inTinfo("raw", &c.raw) &&
      inTinfo("typeahead", &c.typeAhead) && inTinfo("curs_set", &c.cursSet) &&
      inTinfo("keypad", &c.keypad) && inNcursesw("COLORS", &c.colors) &&
      inNcursesw("newterm", &c.newTerm) && inNcursesw("endwin", &c.endWin) &&
      inNcursesw("resizeterm", &c.resizeTerm) &&
      inNcursesw("start_color", &c.startColor) &&
      inNcursesw("alloc_pair", &c.allocPair) &&
      inNcursesw("noecho", &c.noEcho) && inNcursesw("nonl", &c.noNl) &&
      inNcursesw("leaveok", &c.leaveOk) && inNcursesw("clearok", &c.clearOk) &&
      inNcursesw("beep", &c.beep) && inNcursesw("werase", &c.wErase) &&
      inNcursesw("wrefresh", &c.wRefresh) && inNcursesw("wmove", &c.wMove) &&
      inNcursesw("wattrset", &c.wAttrSet) &&
      inNcursesw("waddnstr", &c.wAddNStr) &&
      inNcursesw("wadd_wch", &c.wAddWch) && inNcursesw("setcchar", &c.setCchar);
  // With a name missing, the partly filled table is destroyed here along with its hold on both
  // libraries.
  return complete ? std::move(curses) : nullptr;
}

}  // namespace lf
