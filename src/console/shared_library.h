#pragma once

#include <memory>
#include <string>

namespace lf {

/// A shared library opened at run time by the name of its ABI (the name a
/// binary linked with it asks for), so that a program pays for it only when
/// it uses it. Once opened it stays mapped for the rest of the process:
/// libraries such as SDL keep threads and handlers of their own that must
/// never find their code unmapped.
class SharedLibrary {
 public:
  /// Opens the library `soname` and every library under it; nullptr with
  /// the loader's reason in `why` when it cannot.
  static std::unique_ptr<SharedLibrary> open(const char* soname,
                                             std::string* why);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  /// Points `*symbol` at the library's function or variable `name`; false
  /// when the library has none, as an older version of it may not.
  template <typename Symbol>
  bool find(const char* name, Symbol* symbol) const {
    *symbol = reinterpret_cast<Symbol>(this->symbol(name));
    return *symbol != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* symbol(const char* name) const;

  void* handle_;
};

}  // namespace lf
