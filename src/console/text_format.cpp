#include "console/text_format.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace lf {
namespace {

// What the block says of UTF-8: whether it holds a valid multi-byte
// sequence, and whether it holds an invalid one. A sequence that the
// block's end cuts short counts as neither.
struct Utf8Evidence {
  bool multiByte = false;
  bool invalid = false;
};

Utf8Evidence examineUtf8(std::string_view block) {
  Utf8Evidence evidence;
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
  const int32_t length = static_cast<int32_t>(block.size());
  int32_t at = 0;
  while (at < length) {
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const int32_t start = at;
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    if (c >= 0) {
      evidence.multiByte = true;
    } else if (at < length || U8_COUNT_TRAIL_BYTES(bytes[start]) == 0 ||
               start + 1 + U8_COUNT_TRAIL_BYTES(bytes[start]) <= length) {
      // Invalid inside the block: not merely cut by its end.
      evidence.invalid = true;
      return evidence;
    }
  }
  return evidence;
}

}  // namespace

TextFormat detectFormat(std::string_view firstBlock,
                        const FormatChoice& choice) {
  TextFormat format;
  if (choice.lineEnds) {
    format.lineEnds = *choice.lineEnds;
  } else if (firstBlock.find('\n') != std::string_view::npos &&
             firstBlock.find('\r') == std::string_view::npos) {
    format.lineEnds = LineEnds::Unix;
  }
  const bool mark = firstBlock.starts_with(kByteOrderMark);
  if (choice.encoding) {
    format.encoding = *choice.encoding;
  } else if (mark || format.lineEnds == LineEnds::Unix) {
    format.encoding = Encoding::Utf8;
  } else {
    const Utf8Evidence evidence = examineUtf8(firstBlock);
    if (evidence.multiByte && !evidence.invalid) {
      format.encoding = Encoding::Utf8;
    }
  }
  format.byteOrderMark = mark && format.encoding == Encoding::Utf8;
  return format;
}

TextFormat outputFormatFor(const TextFormat& input,
                           const FormatChoice& choice) {
  TextFormat output = input;
  if (choice.outputLineEnds) output.lineEnds = *choice.outputLineEnds;
  return output;
}

}  // namespace lf
