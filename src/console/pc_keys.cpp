/*
 * Turns a key press into a PC key code by table lookup and offset arithmetic. Navigation keys pick
 * one of three stored codes, function keys add their number to a base chosen by modifier, and
 * characters map to the code of the key that types them. Nothing is kept between calls.
 */
#include "console/pc_keys.h"

namespace lf {

namespace {

struct NavCodes {
  uint8_t plain, ctrl, alt;
};

// Indexed by NavKey.
constexpr NavCodes kNavCodes[] = {
    {scan::kUp, 141, 152},
    {scan::kDown, 145, 160},
    {scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kHome, 119, 151},
    {scan::kEnd, 117, 159},
    {scan::kPageUp, 132, 153},
    {scan::kPageDown, 118, 161},
    {scan::kInsert, 146, 162},
    {scan::kDelete, 147, 163}};

// PC scan codes of the letter keys a to z.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                     36, 37, 38, 50, 49, 24, 25, 16, 19,
                                     31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

Key navigationKey(NavKey key, KeyModifiers modifiers) {
  const NavCodes& codes = kNavCodes[static_cast<int>(key)];
  return scanKey(modifiers.alt    ? codes.alt
                 : modifiers.ctrl ? codes.ctrl
                                  : codes.plain);
}

Key functionKey(int n, KeyModifiers modifiers) {
  int code;
  if (n <= 10) {
    // F1 to F10 are consecutive, so the base lies one below F1: Alt with F3 gives 103 + 3 = 106.
    int base = modifiers.alt     ? 103
               : modifiers.ctrl  ? 93
               : modifiers.shift ? 83
                                 : scan::kF1 - 1;
    code = base + n;
  } else {
    // Here the base is the code of F11 itself: Shift with F12 gives 135 + 12 - 11 = 136.
    int base = modifiers.alt     ? 139
               : modifiers.ctrl  ? 137
               : modifiers.shift ? 135
                                 : scan::kF11;
    code = base + n - 11;
  }
  return scanKey(static_cast<uint8_t>(code));
}

uint8_t altScan(unsigned char ch) {
  switch (ch) {
    case 8:
    case 127:
      return 14;
    case 9:
      return 165;
    case 10:
    case 13:
      return 28;
    case '-':
      return 130;
    case '=':
      return 131;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    default:
      break;
  }
  if (ch >= 'a' && ch <= 'z') return kLetterScan[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return kLetterScan[ch - 'A'];
  // Ctrl with a letter arrives as 1 to 26, so 3 takes the entry of c, 46. The values 8, 9, 10 and
  // 13 never get here, as the switch has already answered them as Backspace, Tab and Enter.
  if (ch >= 1 && ch <= 26) return kLetterScan[ch - 1];
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(119 + ch - '0');
  if (ch == '0') return 129;
  return 0;
}

}  // namespace lf
