#pragma once

#include <memory>
#include <string>

#include "console/shared_library.h"

namespace lf {

/// A library that a front loads when it opens, and what its failure says:
/// who needs it, by its ABI name and its Debian package, so that the report
/// tells what to install.
struct NeededLibrary {
  /// Who needs it: "the window", "the terminal".
  const char* user;
  /// The ABI name it is opened by.
  const char* soname;
  /// The Debian package that ships it.
  const char* package;

  /// The library and every library under it; nullptr with `why` saying
  /// what is needed when the loader cannot open it.
  std::unique_ptr<SharedLibrary> open(std::string* why) const;

  /// Points `*symbol` at `name` in `library` (this one, opened); false with
  /// `why` saying that a newer version is needed when it has none.
  template <typename Symbol>
  bool find(const SharedLibrary& library, const char* name, Symbol* symbol,
            std::string* why) const {
    if (library.find(name, symbol)) return true;
    *why =
        needs(std::string("it has no ") + name + "; a newer version is needed");
    return false;
  }

 private:
  std::string needs(const std::string& reason) const;
};

}  // namespace lf
