/*
 * Translates SDL key presses and typed text into PC keys. SDL reports one keystroke as a key press
 * and, when it types something, a text event after it. keyDown() handles keys known by their
 * position, such as cursor, function, Ctrl and Alt keys, and leaves plain characters to
 * textInput(). The two share dropText_, which keeps a keystroke from arriving twice, so they have
 * to be called in the order of SDL's events.
 */
#include "host/window_keys.h"

#include "console/cp437.h"
#include "console/pc_keys.h"
#include "console/utf8_unit.h"

namespace lf {

namespace {

std::optional<NavKey> navOf(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_UP:
      return NavKey::Up;
    case SDL_SCANCODE_DOWN:
      return NavKey::Down;
    case SDL_SCANCODE_LEFT:
      return NavKey::Left;
    case SDL_SCANCODE_RIGHT:
      return NavKey::Right;
    case SDL_SCANCODE_HOME:
      return NavKey::Home;
    case SDL_SCANCODE_END:
      return NavKey::End;
    case SDL_SCANCODE_PAGEUP:
      return NavKey::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return NavKey::PageDown;
    case SDL_SCANCODE_INSERT:
      return NavKey::Insert;
    case SDL_SCANCODE_DELETE:
      return NavKey::Delete;
    default:
      return std::nullopt;
  }
}

// The keypad's keys as cursor and editing keys, which they are with Num
// Lock off.
std::optional<NavKey> keypadNavOf(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_8:
      return NavKey::Up;
    case SDL_SCANCODE_KP_2:
      return NavKey::Down;
    case SDL_SCANCODE_KP_4:
      return NavKey::Left;
    case SDL_SCANCODE_KP_6:
      return NavKey::Right;
    case SDL_SCANCODE_KP_7:
      return NavKey::Home;
    case SDL_SCANCODE_KP_1:
      return NavKey::End;
    case SDL_SCANCODE_KP_9:
      return NavKey::PageUp;
    case SDL_SCANCODE_KP_3:
      return NavKey::PageDown;
    case SDL_SCANCODE_KP_0:
      return NavKey::Insert;
    case SDL_SCANCODE_KP_PERIOD:
      return NavKey::Delete;
    default:
      return std::nullopt;
  }
}

// The ASCII character of the main block's key, for its Ctrl and Alt forms.
char mainBlockChar(SDL_Scancode scancode) {
  // Scancodes name positions on a US keyboard, whatever the layout: the key that types a on a
  // French keyboard counts as q here. Letters are consecutive, so the third one gives 'a' + 2,
  // 'c'.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  }
  // SDL places 0 after 9, so it cannot share this range and has its own case below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
  }
  switch (scancode) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_MINUS:
      return '-';
    case SDL_SCANCODE_EQUALS:
      return '=';
    case SDL_SCANCODE_LEFTBRACKET:
      return '[';
    case SDL_SCANCODE_RIGHTBRACKET:
      return ']';
    case SDL_SCANCODE_SEMICOLON:
      return ';';
    case SDL_SCANCODE_APOSTROPHE:
      return '\'';
    case SDL_SCANCODE_GRAVE:
      return '`';
    case SDL_SCANCODE_BACKSLASH:
      return '\\';
    case SDL_SCANCODE_COMMA:
      return ',';
    case SDL_SCANCODE_PERIOD:
      return '.';
    case SDL_SCANCODE_SLASH:
      return '/';
    default:
      return 0;
  }
}

// Enter, Backspace, Tab and Esc, which give characters without typing text.
std::optional<Key> controlKey(SDL_Scancode scancode, KeyModifiers mods) {
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // Alt gives a scan code in place of a character, and in this function it wins over Ctrl and
      // Shift.
      return mods.alt ? scanKey(altScan('\r')) : charKey(13);
    case SDL_SCANCODE_BACKSPACE:
      return mods.alt ? scanKey(altScan(8)) : charKey(mods.ctrl ? 127 : 8);
    case SDL_SCANCODE_TAB:
      if (mods.alt) return scanKey(altScan('\t'));
      // Ctrl is tested before Shift, so Ctrl+Shift+Tab gives 148 and not the 15 of Shift+Tab.
      if (mods.ctrl) return scanKey(148);
      return mods.shift ? scanKey(15) : charKey(9);
    case SDL_SCANCODE_ESCAPE:
      return mods.alt ? scanKey(1) : charKey(27);
    default:
      return std::nullopt;
  }
}

std::optional<Key> pcKeyOf(SDL_Scancode scancode, Uint16 modifiers,
                           bool keypadCursor) {
  // Only the left Alt counts. The right one is AltGr on many layouts and types characters, which
  // have to come through as text.
  const KeyModifiers mods{(modifiers & KMOD_SHIFT) != 0,
                          (modifiers & KMOD_CTRL) != 0,
                          (modifiers & KMOD_LALT) != 0};
  if (auto nav = navOf(scancode)) return navigationKey(*nav, mods);
  if (auto nav = keypadNavOf(scancode)) {
    const bool cursorKey = *nav == NavKey::Left || *nav == NavKey::Right;
    // With Num Lock off the keypad moves the cursor. With it on, keypad 4 and 6 still do so when
    // the caller asks for it; the other keys return nothing here and arrive as typed digits.
    if ((modifiers & KMOD_NUM) == 0 || (keypadCursor && cursorKey)) {
      return navigationKey(*nav, mods);
    }
    return std::nullopt;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    // The scancodes F1 to F12 are consecutive, so this passes 1 to 12.
    return functionKey(scancode - SDL_SCANCODE_F1 + 1, mods);
  }
  if (auto key = controlKey(scancode, mods)) return key;
  const char ch = mainBlockChar(scancode);
  if (ch == 0) return std::nullopt;
  if (mods.alt) {
    // A code of 0 means that the character has no Alt form, and the press gives no key.
    if (uint8_t code = altScan(static_cast<unsigned char>(ch))) {
      return scanKey(code);
    }
    return std::nullopt;
  }
  // Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C is 3. Digits and punctuation with Ctrl give nothing.
  if (mods.ctrl && ch >= 'a' && ch <= 'z') {
    return charKey(static_cast<uint8_t>(ch - 'a' + 1));
  }
  return std::nullopt;
}

}  // namespace

std::optional<Key> WindowKeys::keyDown(SDL_Scancode scancode, Uint16 modifiers,
                                       bool keypadCursor) {
  std::optional<Key> key = pcKeyOf(scancode, modifiers, keypadCursor);
  // Text is dropped when the press already gave a key, or keypad 4 read as Left would also type a
  // 4. It is dropped as well while Ctrl or the left Alt is held, even if the combination gave
  // none. Each press decides anew, so the next plain letter gets through.
  dropText_ = key.has_value() || (modifiers & (KMOD_CTRL | KMOD_LALT)) != 0;
  return key;
}

std::vector<Key> WindowKeys::textInput(std::string_view utf8) {
  std::vector<Key> keys;
  if (dropText_) return keys;
  for (size_t at = 0; at < utf8.size();) {
    const Utf8Unit unit = unitAt(utf8, at);
    // Advanced before the test below, or a unit that is skipped would be read again without end.
    at += unit.size;
    if (unit.code < 0) continue;
    // A character without a code page 437 code is left out, and the rest of the text still arrives
    // in order.
    if (auto code = cp437FromTyped(static_cast<char32_t>(unit.code))) {
      keys.push_back(charKey(*code));
    }
  }
  return keys;
}

}  // namespace lf
