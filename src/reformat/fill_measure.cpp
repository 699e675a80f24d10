#include "reformat/fill_measure.h"

#include <string.h>

namespace lf {

bool FillMeasure::plain(std::string_view text) {
  if (memchr(text.data(), '\t', text.size()) != nullptr) return false;
  switch (rules_) {
    case FillRules::Bytes:
      return true;
    case FillRules::Utf8:
      return Utf8Rules::allAscii(text);
  }
  return false;
}

size_t FillMeasure::columns(std::string_view text) {
  switch (rules_) {
    case FillRules::Bytes:
      return text.size();
    case FillRules::Utf8:
      return utf8_.columns(text);
  }
  return text.size();
}

size_t FillMeasure::advance(size_t width, std::string_view text,
                            size_t column) {
  for (;;) {
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos) return width + columns(text);
    width = afterTab(width + columns(text.substr(0, tab)), column);
    text.remove_prefix(tab + 1);
  }
}

FillPiece FillMeasure::piece(std::string_view text, size_t from) {
  FillPiece piece;
  unsigned char high = 0;
  size_t end = from;
  while (end < text.size() && !isBlankOrTab(text[end])) {
    high |= static_cast<unsigned char>(text[end]);
    ++end;
  }
  piece.ascii = (high & 0x80) == 0;
  if (!piece.ascii && rules_ == FillRules::Utf8) {
    // Without a blank the Unicode rules may still break next to a wide
    // character.
    const size_t cut = from + utf8_.firstWordEnd(text.substr(from, end - from));
    if (cut < end) {
      piece.end = piece.next = cut;
      return piece;
    }
  }
  piece.end = end;
  while (end < text.size() && isBlankOrTab(text[end])) ++end;
  piece.next = end;
  return piece;
}

}  // namespace lf
