#include "console/utf8_rules.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace lf {
namespace {

struct Step {
  int32_t code;  // negative: invalid byte(s)
  size_t size;
};

Step stepAt(std::string_view text, size_t at) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t i = static_cast<int32_t>(at);
  UChar32 c;
  U8_NEXT(s, i, static_cast<int32_t>(text.size()), c);
  return {c, static_cast<size_t>(i) - at};
}

size_t widthOf(Step step) {
  if (step.code < 0) return step.size;
  int kind = u_charType(step.code);
  if (kind == U_NON_SPACING_MARK || kind == U_ENCLOSING_MARK) return 0;
  int eaw = u_getIntPropertyValue(step.code, UCHAR_EAST_ASIAN_WIDTH);
  return (eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH) ? 2 : 1;
}

bool trimmed(UChar32 c) {
  return c < 33 || (c >= 127 && c <= 159) || u_isUWhiteSpace(c);
}

bool wide(Step step) { return step.code >= 0 && widthOf(step) == 2; }

bool extends(std::string_view text, size_t at) {
  if (at >= text.size()) return false;
  Step step = stepAt(text, at);
  return step.code >= 0 &&
         u_hasBinaryProperty(step.code, UCHAR_GRAPHEME_EXTEND);
}

}  // namespace

Utf8Rules::Utf8Rules() = default;

Utf8Rules::~Utf8Rules() {
  if (lineBreaks_ != nullptr) ubrk_close(lineBreaks_);
}

size_t Utf8Rules::columns(std::string_view text) {
  size_t total = 0;
  for (size_t at = 0; at < text.size();) {
    if (static_cast<uint8_t>(text[at]) < 0x80) {
      ++total;
      ++at;
      continue;
    }
    Step step = stepAt(text, at);
    total += widthOf(step);
    at += step.size;
  }
  return total;
}

size_t Utf8Rules::leadingTrim(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    Step step = stepAt(text, at);
    if (step.code < 0 || !trimmed(step.code)) break;
    at += step.size;
  }
  return at;
}

size_t Utf8Rules::trailingTrim(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t end = static_cast<int32_t>(text.size());
  while (end > 0) {
    int32_t i = end;
    UChar32 c;
    U8_PREV(s, 0, i, c);
    if (c < 0 || !trimmed(c)) break;
    end = i;
  }
  return text.size() - static_cast<size_t>(end);
}

std::optional<size_t> Utf8Rules::findBreak(std::string_view text,
                                           size_t margin) {
  std::optional<size_t> best;
  size_t width = 0;
  bool sawWide = false;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' && !extends(text, at + 1)) best = at;
    Step step = stepAt(text, at);
    width += widthOf(step);
    if (wide(step)) sawWide = true;
    if (width > margin) break;
    at += step.size;
  }
  if (sawWide) {
    size_t window = std::min(text.size(), at + 64);
    if (lineBreaks_ == nullptr) {
      UErrorCode status = U_ZERO_ERROR;
      lineBreaks_ = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(),
                               static_cast<int64_t>(window), &status);
    ubrk_setUText(lineBreaks_, ut, &status);
    for (int32_t p = ubrk_preceding(lineBreaks_, static_cast<int32_t>(at) + 1);
         p > 0 && (!best || static_cast<size_t>(p) > *best);
         p = ubrk_previous(lineBreaks_)) {
      size_t cut = static_cast<size_t>(p);
      if (cut > at) continue;
      size_t before = cut;
      do --before;
      while (before > 0 && (static_cast<uint8_t>(text[before]) & 0xC0) == 0x80);
      if ((cut < text.size() && wide(stepAt(text, cut))) ||
          wide(stepAt(text, before))) {
        best = cut;
        break;
      }
    }
    utext_close(ut);
  }
  return best;
}

size_t Utf8Rules::firstWordEnd(std::string_view text) {
  for (size_t at = 1; at < text.size(); ++at) {
    if (text[at] == ' ' && !extends(text, at + 1)) return at;
  }
  return text.size();
}

size_t Utf8Rules::lastCut(std::string_view text) {
  for (size_t at = text.size(); at-- > 1;) {
    if (text[at] == ' ' && !extends(text, at + 1)) return at;
  }
  return 0;
}

}  // namespace lf
