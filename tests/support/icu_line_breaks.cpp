#include "support/icu_line_breaks.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cstdint>
#include <stdexcept>

namespace lf {
namespace {

void throwIfFailed(UErrorCode status) {
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
}

}  // namespace

IcuLineBreaks::IcuLineBreaks() {
  UErrorCode status = U_ZERO_ERROR;
  breaks_ = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
  throwIfFailed(status);
}

IcuLineBreaks::~IcuLineBreaks() { ubrk_close(breaks_); }

void IcuLineBreaks::show(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UText shown = UTEXT_INITIALIZER;
  utext_openUTF8(&shown, text.data(), static_cast<int64_t>(text.size()),
                 &status);
  // The iterator keeps a shallow copy: it reads the text itself.
  ubrk_setUText(breaks_, &shown, &status);
  utext_close(&shown);
  throwIfFailed(status);
}

bool IcuLineBreaks::isBreak(size_t at) {
  return ubrk_isBoundary(breaks_, static_cast<int32_t>(at)) != 0;
}

}  // namespace lf
