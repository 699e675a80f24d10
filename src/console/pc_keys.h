#pragma once

#include <cstdint>

#include "console/key.h"

namespace lf {

/// The Shift, Ctrl and Alt keys held with a key press.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

/// The keys of the cursor block and the editing block.
enum class NavKey {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete
};

/// The PC key of a cursor or editing key: its plain code, or its Ctrl or
/// Alt form (Alt wins over Ctrl; Shift leaves the code as it is).
Key navigationKey(NavKey key, KeyModifiers modifiers);

/// The PC key of function key `n` (1 to 12) in its plain, Shift, Ctrl or
/// Alt form (Alt wins over Ctrl, Ctrl over Shift).
Key functionKey(int n, KeyModifiers modifiers);

/// The scan code of the Alt form of the key that types the ASCII character
/// `ch` (a letter in either case, a digit, Backspace, Tab, Enter and the
/// punctuation of the main block, or Ctrl with a letter), 0 when the PC has
/// none.
uint8_t altScan(unsigned char ch);

}  // namespace lf
