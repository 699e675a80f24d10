/*
 * Opens a library by its ABI name and words each failure to open it or find a symbol as one
 * sentence.
 */
#include "host/needed_library.h"

namespace lf {

std::unique_ptr<SharedLibrary> NeededLibrary::open(std::string* why) const {
  std::string reason;
  std::unique_ptr<SharedLibrary> library = SharedLibrary::open(soname, &reason);
  if (!library) *why = needs(reason);
  return library;
}

bool NeededLibrary::lacks(const char* name, std::string* why) const {
  *why =
      needs(std::string("it has no ") + name + "; a newer version is needed");
  // The false ends `findAll` in `load` at this name.
  return false;
}

std::string NeededLibrary::needs(const std::string& reason) const {
  return std::string(user) + " needs the library " + soname +
         " (Debian package " + package + "): " + reason;
}

}  // namespace lf
