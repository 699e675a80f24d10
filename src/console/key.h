#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace lf {

/// A key as `readKey` returns it, as the PC keyboard gives it: a character
/// code for a key that produces one, or character 0 and the PC scan code
/// for a key that does not. Both 0 is no key.
class Key {
 public:
  /// No key.
  constexpr Key() = default;

  /// The key of character `code` (1 to 255).
  static constexpr Key character(uint8_t code) { return Key(code, 0); }
  /// The key with PC scan code `scanCode` that produces no character.
  static constexpr Key scan(uint8_t scanCode) { return Key(0, scanCode); }

  /// No key was waiting.
  constexpr bool empty() const { return character_ == 0 && scanCode_ == 0; }
  /// The character, or 0 for a key without one.
  constexpr uint8_t character() const { return character_; }
  /// The scan code of a key without a character, otherwise 0.
  constexpr uint8_t scanCode() const { return scanCode_; }
  /// The PC's text of the key: empty for no key, the character, or code 0
  /// followed by the scan code.
  std::string text() const;

  friend constexpr bool operator==(Key, Key) = default;

 private:
  constexpr Key(uint8_t character, uint8_t scanCode)
      : character_(character), scanCode_(scanCode) {}

  uint8_t character_ = 0;
  uint8_t scanCode_ = 0;
};

/// The key's text, with codes outside 32 to 126 as their numbers, so that
/// a test's failure message shows which key it was.
std::ostream& operator<<(std::ostream& out, Key key);

/// The key without a character of a PC scan code.
constexpr Key scanKey(uint8_t scanCode) { return Key::scan(scanCode); }

/// The key of a character code.
constexpr Key charKey(uint8_t code) { return Key::character(code); }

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
