// The ICU functions the text rules call (utf8_rules.cpp), defined here
// under the names ICU's headers give them, so that the program links no
// ICU: the first call loads libicuuc and each function goes on to the
// library's own. A run that meets only ASCII text (every batch run of PC
// text, the terminal, the window) then never maps ICU, its 30 MB of data
// and the shared C++ runtime under it, which made up half of a small
// batch run's time and memory.
//
// The loaded library is the process's, as a linked one would be: the
// names bound here are process-wide C symbols.
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>
#include <unicode/uvernum.h>

#include <memory>
#include <string>

#include "console/run_failure.h"
#include "console/shared_library.h"

// The name under which the library exports `function`: ICU's headers
// rename every function to carry the library's version (u_charType_72).
#define LINEFITTER_ICU_NAME(function) LINEFITTER_ICU_STRING(function)
#define LINEFITTER_ICU_STRING(name) #name

namespace lf {
namespace {

// The library by the name of its ABI, of the version of the headers.
constexpr const char* kSoname = "libicuuc.so." U_ICU_VERSION_SHORT;
// A missing library is failed as where ICU lacks memory or its data: the
// text rules cannot go on.
constexpr FailureKind kMissing = FailureKind::OutOfMemory;

// Opened on first use and kept for the rest of the process.
class Icu {
 public:
  Icu() : library_(SharedLibrary::open(kSoname, &why_)) {}

  template <typename Function>
  Function find(const char* name) const {
    Function function = nullptr;
    if (!library_) {
      throw RunFailure(kMissing, "unicodeRules", 0,
                       std::string("the library ") + kSoname +
                           " could not be loaded (Debian package libicu" +
                           U_ICU_VERSION_SHORT + "): " + why_);
    }
    if (!library_->find(name, &function)) {
      throw RunFailure(kMissing, "unicodeRules", 0,
                       std::string(kSoname) + " has no " + name);
    }
    return function;
  }

 private:
  std::string why_;
  std::unique_ptr<SharedLibrary> library_;
};

const Icu& icu() {
  static const Icu loaded;
  return loaded;
}

// Calls the library's `Declared`, exported as `name`, with `args`; looked
// up once for each function.
template <auto Declared, typename... Args>
auto forward(const char* name, Args... args) {
  static const auto real = icu().find<decltype(Declared)>(name);
  return real(args...);
}

}  // namespace
}  // namespace lf

int8_t u_charType(UChar32 c) {
  return lf::forward<&u_charType>(LINEFITTER_ICU_NAME(u_charType), c);
}

const char* u_errorName(UErrorCode code) {
  return lf::forward<&u_errorName>(LINEFITTER_ICU_NAME(u_errorName), code);
}

int32_t u_getIntPropertyValue(UChar32 c, UProperty which) {
  return lf::forward<&u_getIntPropertyValue>(
      LINEFITTER_ICU_NAME(u_getIntPropertyValue), c, which);
}

UBool u_hasBinaryProperty(UChar32 c, UProperty which) {
  return lf::forward<&u_hasBinaryProperty>(
      LINEFITTER_ICU_NAME(u_hasBinaryProperty), c, which);
}

UBreakIterator* ubrk_open(UBreakIteratorType type, const char* locale,
                          const UChar* text, int32_t textLength,
                          UErrorCode* status) {
  return lf::forward<&ubrk_open>(LINEFITTER_ICU_NAME(ubrk_open), type, locale,
                                 text, textLength, status);
}

void ubrk_close(UBreakIterator* bi) {
  return lf::forward<&ubrk_close>(LINEFITTER_ICU_NAME(ubrk_close), bi);
}

void ubrk_setUText(UBreakIterator* bi, UText* text, UErrorCode* status) {
  return lf::forward<&ubrk_setUText>(LINEFITTER_ICU_NAME(ubrk_setUText), bi,
                                     text, status);
}

UBool ubrk_isBoundary(UBreakIterator* bi, int32_t offset) {
  return lf::forward<&ubrk_isBoundary>(LINEFITTER_ICU_NAME(ubrk_isBoundary), bi,
                                       offset);
}

int32_t ubrk_preceding(UBreakIterator* bi, int32_t offset) {
  return lf::forward<&ubrk_preceding>(LINEFITTER_ICU_NAME(ubrk_preceding), bi,
                                      offset);
}

int32_t ubrk_previous(UBreakIterator* bi) {
  return lf::forward<&ubrk_previous>(LINEFITTER_ICU_NAME(ubrk_previous), bi);
}

UText* utext_openUTF8(UText* ut, const char* s, int64_t length,
                      UErrorCode* status) {
  return lf::forward<&utext_openUTF8>(LINEFITTER_ICU_NAME(utext_openUTF8), ut,
                                      s, length, status);
}

UText* utext_close(UText* ut) {
  return lf::forward<&utext_close>(LINEFITTER_ICU_NAME(utext_close), ut);
}

UChar32 utf8_prevCharSafeBody(const uint8_t* s, int32_t start, int32_t* pi,
                              UChar32 c, UBool strict) {
  return lf::forward<&utf8_prevCharSafeBody>(
      LINEFITTER_ICU_NAME(utf8_prevCharSafeBody), s, start, pi, c, strict);
}
