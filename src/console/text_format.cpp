#include "console/text_format.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/utf8_unit.h"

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
// start of a sequence that the end cut short: the lead asks for more
// bytes than are left, and all those left belong to it.
bool cutByTheEnd(std::string_view rest) {
  return sequenceLength(static_cast<uint8_t>(rest[0])) > rest.size() &&
         unitAt(rest, 0).size == rest.size();
}

Utf8Evidence examineUtf8(std::string_view block) {
  Utf8Evidence evidence;
  size_t at = 0;
  while (at < block.size()) {
    if (static_cast<uint8_t>(block[at]) < 0x80) {
      ++at;
      continue;
    }
    const Utf8Unit unit = unitAt(block, at);
    if (unit.code >= 0 || cutByTheEnd(block.substr(at))) {
      evidence.multiByte = true;
    } else {
      evidence.invalid = true;
      return evidence;
    }
    at += unit.size;
  }
  return evidence;
}

// Whether line feeds of their own outnumber carriage returns. A file of
// CR LF lines has none of its own, so it stays PC text even with a stray
// line feed; but a Unix file that picked up a CR LF line, or a stray
// carriage return, is still read by its line feeds: by the PC rules its
// lines would run together into 255-byte pieces, cutting its words. A
// start with no line end to judge by is the host's own text: a short
// one is what `printf` or an editor without a final newline leaves, and a
// longer one would be cut into 255-byte pieces by the PC rules. What a
// typist has given so far is judged only by the latter.
bool unixLineEndsPrevail(std::string_view block, FirstBlock kind) {
  size_t ownLineFeeds = 0;
  size_t carriageReturns = 0;
  char previous = 0;
  for (const char c : block) {
    if (c == '\r') ++carriageReturns;
    if (c == '\n' && previous != '\r') ++ownLineFeeds;
    previous = c;
  }
  if (ownLineFeeds == 0 && carriageReturns == 0) {
    return kind == FirstBlock::Start || block.size() > kLongestPcLine;
  }
  return ownLineFeeds > carriageReturns;
}

}  // namespace

TextFormat detectFormat(std::string_view firstBlock, const FormatChoice& choice,
                        FirstBlock kind) {
  TextFormat format;
  if (choice.lineEnds) {
    format.lineEnds = *choice.lineEnds;
  } else if (unixLineEndsPrevail(firstBlock, kind)) {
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

bool encodingLeftOpen(std::string_view firstBlock, const FormatChoice& choice,
                      const TextFormat& detected) {
  return !choice.encoding && detected.lineEnds == LineEnds::Pc &&
         detected.encoding == Encoding::Cp437 &&
         !firstHighByte(firstBlock, false).has_value();
}

Encoding encodingFrom(std::string_view window) {
  const Utf8Evidence evidence = examineUtf8(window);
  return evidence.multiByte && !evidence.invalid ? Encoding::Utf8
                                                 : Encoding::Cp437;
}

std::optional<size_t> firstHighByte(std::string_view bytes, bool ctrlZEnds) {
  // A look ahead may cross a whole file of ASCII: whole runs of bytes are
  // passed over in a loop that the compiler makes vector code of.
  constexpr size_t kRun = 64;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t at = 0;
  for (; at + kRun <= bytes.size(); at += kRun) {
    uint8_t high = 0;
    uint8_t ctrlZ = 0;
    for (size_t i = 0; i < kRun; ++i) {
      high |= data[at + i];
      ctrlZ |= data[at + i] == 0x1A ? 1 : 0;
    }
    if ((high & 0x80) != 0 || (ctrlZEnds && ctrlZ != 0)) break;
  }
  for (; at < bytes.size(); ++at) {
    if (data[at] >= 0x80) return at;
    if (ctrlZEnds && data[at] == 0x1A) return std::nullopt;
  }
  return std::nullopt;
}

TextFormat outputFormatFor(const TextFormat& input,
                           const FormatChoice& choice) {
  TextFormat output = input;
  if (choice.outputLineEnds) output.lineEnds = *choice.outputLineEnds;
  return output;
}

}  // namespace lf
