/*
 * Opens a library by its ABI name and, on failure, wraps the loader's reason in a message naming
 * the user, library and Debian package.
 */
#include "host/needed_library.h"

namespace lf {

std::unique_ptr<SharedLibrary> NeededLibrary::open(std::string* why) const {
  std::string reason;
  std::unique_ptr<SharedLibrary> library = SharedLibrary::open(soname, &reason);
  if (!library) *why = needs(reason);
  return library;
}

std::string NeededLibrary::needs(const std::string& reason) const {
  return std::string(user) + " needs the library " + soname +
         " (Debian package " + package + "): " + reason;
}

}  // namespace lf
