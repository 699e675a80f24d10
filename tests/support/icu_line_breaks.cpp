/*
 * Compares the program's line breaking rules with ICU's at the offsets where the text rules would
 * ask them. A text is first shown to the iterator, which then answers for single byte offsets;
 * differences does both and collects the offsets where the two disagree. One iterator lives as
 * long as the object, and each new text replaces the last.
 */
#include "support/icu_line_breaks.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cstdint>
#include <stdexcept>

#include "console/line_breaks.h"
#include "console/unicode_properties.h"
#include "console/utf8_unit.h"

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
  // Closed before the status is checked, so that a throw does not skip it.
  utext_close(&shown);
  throwIfFailed(status);
}

bool IcuLineBreaks::isBreak(size_t at) {
  // Offsets count bytes because the text was opened as UTF-8.
  return ubrk_isBoundary(breaks_, static_cast<int32_t>(at)) != 0;
}

std::vector<size_t> IcuLineBreaks::differences(std::string_view text) {
  show(text);
  std::vector<size_t> found;
  for (size_t at : placesAsked(text)) {
    if (isLineBreak(text, at) != isBreak(at)) found.push_back(at);
  }
  return found;
}

std::vector<size_t> placesAsked(std::string_view text) {
  std::vector<size_t> places;
  bool lastEndsPlace = false;
  for (size_t at = 0; at < text.size();) {
    const Utf8Unit unit = unitAt(text, at);
    bool wide = false;
    bool endsPlace = false;
    // A unit with a negative code has no properties to look up and counts as neither wide nor a
    // zero width space.
    if (unit.code >= 0) {
      const CharProperties properties =
          charProperties(static_cast<char32_t>(unit.code));
      wide = properties.wide();
      endsPlace = wide || properties.lineBreak() == LineBreakClass::ZW;
    }
    const bool afterBlank = at > 0 && text[at - 1] == ' ';
    // Offset 0 and the text's end are not places. In "a  b" only 3 is one, after the whole run of
    // blanks; in "a中b", where the middle character takes three bytes, 1 and 4 are.
    if (at > 0 && (afterBlank ? text[at] != ' ' : wide || lastEndsPlace)) {
      places.push_back(at);
    }
    lastEndsPlace = endsPlace;
    at += unit.size;
  }
  return places;
}

}  // namespace lf
