/*
 * Keeps one loader handle per object: opening obtains it, lookups go through it and destruction
 * gives it back.
 */
#include "console/shared_library.h"

#include <dlfcn.h>

namespace lf {

std::unique_ptr<SharedLibrary> SharedLibrary::open(const char* soname,
                                                   std::string* why) {
  // RTLD_NOW resolves functions at once, so a missing one fails here and not at its first call.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* reason = dlerror();
    *why = reason != nullptr ? reason : soname;
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::symbol(const char* name) const {
  return dlsym(handle_, name);
}

}  // namespace lf
