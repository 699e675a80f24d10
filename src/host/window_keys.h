#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace lf {

/// Turns the window's SDL key presses and typed text into PC keys. Keys
/// that produce no character (the cursor and editing keys, the function
/// keys, Ctrl and Alt combinations, Enter, Backspace, Tab and Esc) come
/// from the key presses by their SDL scancode; characters come from the
/// typed text, in code page 437. Left Alt is the PC's Alt; right Alt is
/// left to the keyboard layout, which types characters with it.
class WindowKeys {
 public:
  /// A key went down with the SDL modifiers `modifiers` (Num Lock
  /// included). With `keypadCursor`, the keypad's 4 and 6 are the cursor
  /// keys whatever Num Lock says. The PC key, or nothing when the press
  /// types text (which follows) or means nothing on the PC. The text that a
  /// press with a PC key, Ctrl or Alt types is dropped.
  std::optional<Key> keyDown(SDL_Scancode scancode, Uint16 modifiers,
                             bool keypadCursor);
  /// Text typed by the latest key press, as UTF-8: one key for each
  /// character in code page 437; other characters are dropped.
  std::vector<Key> textInput(std::string_view utf8);

 private:
  bool dropText_ = false;
};

}  // namespace lf
