/*
 * Quotes a file name for messages in two passes. The first pass classifies the characters and
 * picks the simplest form that will do: bare, single quotes or double quotes. Only a name that
 * none of these can hold reaches the second pass, which builds it from quoted runs and escapes.
 */
#include "frontend/quoted_name.h"

#include <cstdint>
#include <cstdio>

#include "console/utf8_unit.h"

namespace lf {
namespace {

// Whether the unit is text that a terminal shows as it is.
bool printable(const Utf8Unit& unit) {
  // A negative code counts as unprintable, so its bytes are escaped.
  if (unit.code < 0) return false;
  if (unit.code < 0x20 || unit.code == 0x7F) return false;
  // Leaves out 0x80 to 0x9F, the C1 controls, which a terminal may act on.
  return unit.code < 0x80 || unit.code >= 0xA0;
}

bool plainMark(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') ||
         std::string_view("%+,-./:=@^_").find(c) != std::string_view::npos;
}

// The $'...' form of one byte that cannot stand as it is.
std::string escaped(uint8_t byte) {
  switch (byte) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    default:
      break;
  }
  // Room for the backslash, three octal digits and the closing null: 0x1B gives \033, 0xFF gives
  // \377.
  char octal[5];
  std::snprintf(octal, sizeof octal, "\\%03o", byte);
  return octal;
}

}  // namespace

std::string quotedName(std::string_view name) {
  // An empty name is not plain, or it would vanish from the message; it comes out as ''.
  bool plain = !name.empty();
  bool control = false;
  bool singleQuote = false;
  bool doubleQuoteSpecial = false;
  for (size_t at = 0; at < name.size();) {
    const Utf8Unit unit = unitAt(name, at);
    if (!printable(unit)) {
      control = true;
    } else if (unit.code < 0x80) {
      const char c = static_cast<char>(unit.code);
      if (!plainMark(c)) plain = false;
      if (c == '\'') singleQuote = true;
      // These keep a special meaning inside double quotes, so a name with one of them and a single
      // quote needs the second pass.
      if (std::string_view("\"$`\\!").find(c) != std::string_view::npos) {
        doubleQuoteSpecial = true;
      }
    }
    at += unit.size;
  }
  if (plain && !control) return std::string(name);
  if (!control && !singleQuote) return "'" + std::string(name) + "'";
  if (!control && !doubleQuoteSpecial) return "\"" + std::string(name) + "\"";
  // Quoted runs, and between them what has to be escaped.
  std::string quoted;
  bool inQuotes = false;
  for (size_t at = 0; at < name.size();) {
    const Utf8Unit unit = unitAt(name, at);
    const std::string_view bytes = name.substr(at, unit.size);
    at += unit.size;
    if (printable(unit) && unit.code != '\'') {
      if (!inQuotes) quoted += '\'';
      inQuotes = true;
      quoted += bytes;
      continue;
    }
    if (inQuotes) quoted += '\'';
    inQuotes = false;
    if (unit.code == '\'') {
      // A single quote cannot stand inside single quotes, so the run was closed above and the
      // quote gets a backslash.
      quoted += "\\'";
      continue;
    }
    quoted += "$'";
    // Escapes byte by byte, not by character: U+009B becomes \302\233.
    for (const char byte : bytes) quoted += escaped(static_cast<uint8_t>(byte));
    quoted += '\'';
  }
  if (inQuotes) quoted += '\'';
  return quoted;
}

}  // namespace lf
