// The program's line breaking rules against ICU's line break iterator on
// random UTF-8 text: at every place where the text rules may cut (after a
// run of blanks; next to a wide character or after a zero width space,
// not right after a blank), both answer alike.
#include <fuzzer/FuzzedDataProvider.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/icu_line_breaks.h"

namespace {

// Where the code points come from: ranges that hold the characters the
// rules turn on, so that they meet often, and the whole of Unicode.
struct Range {
  uint32_t first;
  uint32_t last;
};

constexpr Range kRanges[] = {
    {0x0000, 0x007F},    // ASCII
    {0x0080, 0x036F},    // Latin-1, combining marks
    {0x0590, 0x05FF},    // Hebrew
    {0x0E00, 0x0E7F},    // Thai
    {0x1100, 0x11FF},    // Hangul jamo
    {0x2000, 0x206F},    // general punctuation
    {0x20A0, 0x20FF},    // currency, combining marks for symbols
    {0x3000, 0x30FF},    // CJK punctuation, kana
    {0x4E00, 0x4E3F},    // ideographs
    {0xAC00, 0xAC3F},    // Hangul syllables
    {0xFE10, 0xFE6F},    // vertical, small and compatibility forms
    {0xFF00, 0xFFEF},    // fullwidth and halfwidth forms
    {0x1F1E6, 0x1F1FF},  // regional indicators
    {0x1F300, 0x1FAFF},  // pictographs, emoji modifiers
    {0x0000, 0x10FFFF},  // anything
};

// A text of characters from the ranges, now and then a raw byte, which
// may be ill-formed (surrogates come in as such).
std::string consumeText(FuzzedDataProvider* provider) {
  std::string text;
  while (provider->remaining_bytes() > 0 && text.size() < 256) {
    const size_t range =
        provider->ConsumeIntegralInRange<size_t>(0, std::size(kRanges));
    if (range == std::size(kRanges)) {
      text.push_back(static_cast<char>(provider->ConsumeIntegral<uint8_t>()));
      continue;
    }
    const uint32_t code = provider->ConsumeIntegralInRange<uint32_t>(
        kRanges[range].first, kRanges[range].last);
    char bytes[4];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, code);
    text.append(bytes, static_cast<size_t>(length));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string text = consumeText(&provider);
  static lf::IcuLineBreaks icu;
  const std::vector<size_t> differences = icu.differences(text);
  lf::fuzz::check(differences.empty(),
                  "the rules break where ICU does next to wide characters");
  return 0;
}
