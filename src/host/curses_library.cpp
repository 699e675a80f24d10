#include "host/curses_library.h"

// After the header, so that its declarations of the database's names meet
// the real ones.
#include <term.h>

namespace lf {

std::unique_ptr<CursesLibrary> CursesLibrary::load(std::string* why) {
  // The terminal database first: ncursesw needs it, and a missing one is
  // then named as itself.
  constexpr NeededLibrary kTinfo{"the terminal", "libtinfo.so.6", "libtinfo6"};
  constexpr NeededLibrary kNcursesw{"the terminal", "libncursesw.so.6",
                                    "libncursesw6"};
  std::unique_ptr<CursesLibrary> curses(new CursesLibrary);
  curses->tinfo_ = kTinfo.load<TinfoSymbols>(curses.get(), why);
  if (!curses->tinfo_) return nullptr;
  curses->ncursesw_ = kNcursesw.load<NcurseswSymbols>(curses.get(), why);
  if (!curses->ncursesw_) return nullptr;
  return curses;
}

}  // namespace lf
