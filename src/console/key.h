#pragma once

#include <cstdint>
#include <string>

namespace lf {

/// A key as `readKey` returns it: the empty text when none is waiting, one
/// character for a key that produces one, or code 0 followed by the PC scan
/// code for a key that does not.
using Key = std::string;

/// The two-character key of a PC scan code.
inline Key scanKey(uint8_t scanCode) {
  return Key{'\0', static_cast<char>(scanCode)};
}

/// The one-character key of a character code.
inline Key charKey(uint8_t code) { return Key(1, static_cast<char>(code)); }

/// Scan codes the program itself names.
namespace scan {
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kAltLeft = 155;
inline constexpr uint8_t kAltRight = 157;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kPageDown = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
inline constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;
}  // namespace scan

/// The two keys that can be turned into key events.
enum class CursorKey { Left, Right };

}  // namespace lf
