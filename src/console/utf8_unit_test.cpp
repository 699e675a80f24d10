#include "console/utf8_unit.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <string>
#include <vector>

namespace lf {
namespace {

// Bytes at every edge of UTF-8's ranges.
const uint8_t kBytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                          0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                          0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};

// Every text of up to four of those bytes.
std::vector<std::string> shortTexts() {
  std::vector<std::string> texts = {""};
  for (size_t first = 0; first < texts.size(); ++first) {
    if (texts[first].size() == 4) continue;
    for (uint8_t byte : kBytes) {
      texts.push_back(texts[first] + static_cast<char>(byte));
    }
  }
  return texts;
}

// Reading forward and stepping back cut the text as ICU's U8_NEXT and
// U8_PREV do, which the text rules relied on before they had their own.
TEST(Utf8UnitTest, UnitsAsIcu) {
  for (const std::string& text : shortTexts()) {
    SCOPED_TRACE(testing::PrintToString(text));
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < size; ++at) {
      int32_t next = at;
      UChar32 code;
      U8_NEXT(bytes, next, size, code);
      const Utf8Unit unit = unitAt(text, static_cast<size_t>(at));
      ASSERT_EQ(unit.code < 0 ? -1 : unit.code, code < 0 ? -1 : code) << at;
      ASSERT_EQ(unit.size, static_cast<size_t>(next - at)) << at;
    }
    for (int32_t end = 1; end <= size; ++end) {
      const int32_t base = end > 4 ? end - 4 : 0;
      int32_t at = end - base;
      UChar32 code;
      U8_PREV(bytes + base, 0, at, code);
      const Utf8Unit unit = unitBefore(text, static_cast<size_t>(end));
      ASSERT_EQ(unit.code < 0 ? -1 : unit.code, code < 0 ? -1 : code) << end;
      ASSERT_EQ(unit.size, static_cast<size_t>(end - base - at)) << end;
    }
  }
}

}  // namespace
}  // namespace lf
