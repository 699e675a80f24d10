#include "console/text_format.h"

#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>

namespace lf {
namespace {

// What the block says of UTF-8: whether it holds a valid multi-byte
// sequence, and whether it holds an invalid one. A sequence that the
// block's end cuts short counts as valid: the rest of it was not read.
struct Utf8Evidence {
  bool multiByte = false;
  bool invalid = false;
};

// Whether the bytes from a lead byte to the block's end are the valid
// start of a sequence that the end cut short.
bool cutByTheEnd(const uint8_t* start, int32_t left) {
  const int32_t trail = U8_COUNT_TRAIL_BYTES(start[0]);
  if (trail == 0 || left > trail) return false;
  // Complete the sequence with the smallest trail bytes that the lead
  // allows and see whether it would have been valid.
  uint8_t probe[4];
  for (int32_t i = 0; i < 4; ++i) probe[i] = i < left ? start[i] : 0x80;
  if (start[0] == 0xE0 && left == 1) probe[1] = 0xA0;
  if (start[0] == 0xF0 && left == 1) probe[1] = 0x90;
  int32_t at = 0;
  UChar32 c;
  U8_NEXT(probe, at, trail + 1, c);
  return c >= 0;
}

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
    if (c >= 0 || cutByTheEnd(bytes + start, length - start)) {
      evidence.multiByte = true;
    } else {
      evidence.invalid = true;
      return evidence;
    }
  }
  return evidence;
}

// Whether line feeds of their own outnumber carriage returns. A file of
// CR LF lines has none of its own, so it stays PC text even with a stray
// line feed; but a Unix file that picked up a CR LF line, or a stray
// carriage return, is still read by its line feeds: by the PC rules its
// lines would run together into 255-byte pieces, cutting its words. For
// the same reason a first line longer than a PC line, with no line end to
// judge by, is read as a line of any length.
bool unixLineEndsPrevail(std::string_view block) {
  size_t ownLineFeeds = 0;
  size_t carriageReturns = 0;
  char previous = 0;
  for (const char c : block) {
    if (c == '\r') ++carriageReturns;
    if (c == '\n' && previous != '\r') ++ownLineFeeds;
    previous = c;
  }
  if (ownLineFeeds == 0 && carriageReturns == 0) {
    return block.size() > kLongestPcLine;
  }
  return ownLineFeeds > carriageReturns;
}

}  // namespace

TextFormat detectFormat(std::string_view firstBlock,
                        const FormatChoice& choice) {
  TextFormat format;
  if (choice.lineEnds) {
    format.lineEnds = *choice.lineEnds;
  } else if (unixLineEndsPrevail(firstBlock)) {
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
