/*
 * Gives a key as the PC's one- or two-byte text or as readable output; in both, the scan code
 * counts only when the character is 0.
 */
#include "console/key.h"

#include <ostream>

namespace lf {

std::string Key::text() const {
  if (empty()) return {};
  if (character_ != 0) return std::string(1, static_cast<char>(character_));
  // The braces keep the leading zero byte: scan code 83 gives the bytes 0 and 83.
  return std::string{'\0', static_cast<char>(scanCode_)};
}

std::ostream& operator<<(std::ostream& out, Key key) {
  if (key.empty()) return out << "no key";
  if (key.character() == 0) return out << "scan " << int{key.scanCode()};
  if (key.character() >= 32 && key.character() <= 126) {
    return out << '\'' << static_cast<char>(key.character()) << '\'';
  }
  return out << "character " << int{key.character()};
}

}  // namespace lf
