#pragma once

#include <memory>
#include <string>

#include "console/shared_library.h"

/// In a struct, the table of the functions and variables a program takes
/// from a library: `LIST(X)` names each with one `X(symbol, member)`, and
/// `member` points at `symbol` with the type the library's own header
/// declares it with, so that adding one to the list is all it takes.
/// `findAll(find)` points each member with `find(name, &member)`, in the
/// list's order, and stops at the first that fails.
#define LF_LIBRARY_TABLE(LIST)               \
  LIST(LF_LIBRARY_TABLE_MEMBER)              \
  template <typename Find>                   \
  bool findAll(Find find) {                  \
    return true LIST(LF_LIBRARY_TABLE_FIND); \
  }
#define LF_LIBRARY_TABLE_MEMBER(symbol, member) \
  decltype(&::symbol) member = nullptr;
#define LF_LIBRARY_TABLE_FIND(symbol, member) &&find(#symbol, &member)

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

  /// The library and every library under it, with every member of `table`
  /// (an `LF_LIBRARY_TABLE`) pointed at its symbol; nullptr with `why`
  /// saying what is needed when the loader cannot open it or it lacks one
  /// of them.
  template <typename Table>
  std::unique_ptr<SharedLibrary> load(Table* table, std::string* why) const {
    std::unique_ptr<SharedLibrary> library = open(why);
    const bool complete =
        library && table->findAll([&](const char* name, auto* symbol) {
          return library->find(name, symbol) || lacks(name, why);
        });
    return complete ? std::move(library) : nullptr;
  }

 private:
  std::unique_ptr<SharedLibrary> open(std::string* why) const;
  // Says in `why` that the library has no `name`; false.
  bool lacks(const char* name, std::string* why) const;
  std::string needs(const std::string& reason) const;
};

}  // namespace lf
