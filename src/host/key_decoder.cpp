#include "host/key_decoder.h"

#include <cstdint>
#include <optional>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace lf {

namespace {

// Modifier bits of xterm's parameter (the parameter is 1 + these).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

using Nav = NavKey;

// xterm's modifier bits as the PC's Shift, Ctrl and Alt (Meta counts as
// Alt).
KeyModifiers modifiersOf(int mods) {
  return {(mods & kShift) != 0, (mods & kCtrl) != 0,
          (mods & (kAlt | kMeta)) != 0};
}

Key navKey(Nav nav, int mods) { return navigationKey(nav, modifiersOf(mods)); }

Key functionKeyOf(int n, int mods) { return functionKey(n, modifiersOf(mods)); }

// The key of a "CSI n ~" sequence (VT220, xterm, rxvt, Linux console).
std::optional<Key> tildeKey(int n, int mods) {
  switch (n) {
    case 1:
    case 7:
      return navKey(Nav::Home, mods);
    case 2:
      return navKey(Nav::Insert, mods);
    case 3:
      return navKey(Nav::Delete, mods);
    case 4:
    case 8:
      return navKey(Nav::End, mods);
    case 5:
      return navKey(Nav::PageUp, mods);
    case 6:
      return navKey(Nav::PageDown, mods);
    case 23:
      return functionKeyOf(11, mods);
    case 24:
      return functionKeyOf(12, mods);
    default:
      break;
  }
  // The numbering skips 16 and 22: 11 to 15 are F1 to F5, 17 to 21 are F6 to F10, and 23 and 24
  // above are F11 and F12.
  if (n >= 11 && n <= 15) return functionKeyOf(n - 10, mods);
  if (n >= 17 && n <= 21) return functionKeyOf(n - 11, mods);
  return std::nullopt;
}

std::optional<Nav> letterNav(unsigned char final) {
  switch (final) {
    case 'A':
      return Nav::Up;
    case 'B':
      return Nav::Down;
    case 'C':
      return Nav::Right;
    case 'D':
      return Nav::Left;
    case 'H':
      return Nav::Home;
    case 'F':
      return Nav::End;
    default:
      return std::nullopt;
  }
}

// The keys of the cursor block that CSI and SS3 sequences share: xterm's
// letters with their modifier parameter, and rxvt's lower-case arrows,
// which stand for the arrows with `rxvtMods` (Shift after CSI, Ctrl after
// SS3).
std::optional<Key> cursorBlockKey(unsigned char final, int mods, int rxvtMods) {
  if (auto nav = letterNav(final)) return navKey(*nav, mods);
  if (final >= 'a' && final <= 'd') {
    constexpr Nav kRxvt[] = {Nav::Up, Nav::Down, Nav::Right, Nav::Left};
    return navKey(kRxvt[final - 'a'], rxvtMods);
  }
  return std::nullopt;
}

// The parameters of a sequence: numbers separated by ";", empty ones 0.
// False for anything else (private markers, intermediates).
bool parseParams(const std::string& params, std::vector<int>* numbers) {
  // Starts with one number, so numbers[0] exists even for an empty string; "1;5" gives {1, 5} and
  // ";5" gives {0, 5}.
  numbers->assign(1, 0);
  for (char c : params) {
    if (c == ';') {
      numbers->push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& n = numbers->back();
      // Further digits are ignored once the value has six, so a long run cannot overflow: the
      // largest result is 999999.
      if (n < 100000) n = n * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

// An empty parameter reads as 0 and means no modifiers, as 1 does; 6 gives 5, which is Shift and
// Ctrl.
int modsOf(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

constexpr size_t kMaxParams = 32;

// The kitty protocol's codes of the keypad's keys.
constexpr int kKeypadFirst = 57399;  // KP_0
constexpr int kKeypadLast = 57426;   // KP_DELETE

// A keypad key of the kitty protocol: digits and operators type their
// characters, the 4 and 6 are the cursor keys whatever Num Lock says (as
// with the application keypad), the navigation keys are those keys.
std::optional<Key> keypadKey(int code, int mods) {
  constexpr std::string_view kChars = "0123456789./*-+\r=,";
  const int at = code - kKeypadFirst;
  if (at == 4) return navKey(Nav::Left, mods);
  if (at == 6) return navKey(Nav::Right, mods);
  if (at < static_cast<int>(kChars.size())) {
    return charKey(static_cast<uint8_t>(kChars[static_cast<size_t>(at)]));
  }
  constexpr Nav kNavs[] = {Nav::Left,   Nav::Right,    Nav::Up,   Nav::Down,
                           Nav::PageUp, Nav::PageDown, Nav::Home, Nav::End,
                           Nav::Insert, Nav::Delete};
  return navKey(kNavs[at - static_cast<int>(kChars.size())], mods);
}

// The control code that Ctrl gives with `ch` on a terminal: Ctrl with a
// letter, and Ctrl-@ (the PC's Ctrl-2) and its neighbours.
std::optional<Key> ctrlKey(int ch) {
  if (ch >= 'a' && ch <= 'z') return charKey(static_cast<uint8_t>(ch - 96));
  switch (ch) {
    case '@':
    case ' ':
    case '2':
      return scanKey(3);
    case '[':
      return charKey(27);
    case '\\':
      return charKey(28);
    case ']':
      return charKey(29);
    case '^':
    case '6':
      return charKey(30);
    case '_':
    case '-':
      return charKey(31);
    default:
      return std::nullopt;
  }
}

// A key that the kitty protocol reports as "CSI code ; modifiers u", or
// modifyOtherKeys as "CSI 27 ; modifiers ; code ~": the code is the key's
// Unicode character (unshifted), its keypad key or a key of its own.
std::optional<Key> codedKey(int code, int mods, bool utf8) {
  const KeyModifiers held = modifiersOf(mods);
  if (code >= kKeypadFirst && code <= kKeypadLast) return keypadKey(code, mods);
  switch (code) {
    case 27:
      return charKey(27);
    case 13:
      return held.alt ? scanKey(altScan(13)) : charKey(13);
    case 9:
      if (held.alt) return scanKey(altScan(9));
      return held.shift ? scanKey(15) : charKey(9);
    case 8:
    case 127:
      return held.alt ? scanKey(altScan(8)) : charKey(8);
    default:
      break;
  }
  if (code >= 0x80) {
    if (held.alt || held.ctrl || !utf8) return std::nullopt;
    if (auto typed = cp437FromTyped(static_cast<char32_t>(code))) {
      return charKey(*typed);
    }
    return std::nullopt;
  }
  if (code < 0x20) return std::nullopt;
  int ch = code;
  if (held.shift && ch >= 'a' && ch <= 'z') ch -= 32;
  if (held.alt) {
    // As the byte that ESC would come before: Ctrl's code, or the
    // character.
    auto legacy = static_cast<unsigned char>(ch);
    if (held.ctrl) {
      const std::optional<Key> control = ctrlKey(code);
      if (!control || control->character() == 0) return std::nullopt;
      legacy = control->character();
    }
    const uint8_t scan = altScan(legacy);
    if (scan == 0) return std::nullopt;
    return scanKey(scan);
  }
  if (held.ctrl) return ctrlKey(code);
  return charKey(static_cast<uint8_t>(ch));
}

// The fields of a "CSI ... u" key report: numbers separated by ";", each
// with sub-fields after ":" of which only the first counts. False for
// anything else.
bool parseKeyReport(const std::string& params, std::vector<int>* numbers) {
  std::string firsts;
  bool inSubField = false;
  for (char c : params) {
    if (c == ';') {
      inSubField = false;
      firsts.push_back(c);
    } else if (c == ':') {
      inSubField = true;
    } else if (!inSubField) {
      firsts.push_back(c);
    }
  }
  return parseParams(firsts, numbers);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<Key>* presses) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::Ground:
        ground(byte, presses);
        break;
      case State::Escape:
        escape(byte, presses);
        break;
      case State::Csi:
        csi(byte, presses);
        break;
      case State::LinuxFunction:
        // A single byte ends this state whatever it is; one outside A to E is dropped.
        state_ = State::Ground;
        if (byte >= 'A' && byte <= 'E') {
          presses->push_back(functionKeyOf(byte - 'A' + 1, 0));
        }
        break;
      case State::Ss3:
        ss3(byte, presses);
        break;
      case State::Utf8:
        utf8(byte, presses);
        break;
    }
  }
}

// ESC alone becomes the Escape key, while ESC [ and ESC O with nothing after them become Alt with
// that character. A sequence cut off later, or a partial UTF-8 character, is dropped without a
// press.
void KeyDecoder::timeout(std::vector<Key>* presses) {
  if (state_ == State::Escape) {
    presses->push_back(charKey(27));
  } else if (state_ == State::Csi && params_.empty()) {
    presses->push_back(scanKey(altScan('[')));
  } else if (state_ == State::Ss3 && params_.empty()) {
    presses->push_back(scanKey(altScan('O')));
  }
  state_ = State::Ground;
}

void KeyDecoder::ground(unsigned char byte, std::vector<Key>* presses) {
  if (byte == 27) {
    state_ = State::Escape;
    return;
  }
  if (byte >= 0x80) {
    if (!utf8_) return;
    // The lead byte gives the top bits and the number of bytes to come; 0xC0, 0xC1 and those above
    // 0xF4 never start valid UTF-8 and are dropped.
    if (byte >= 0xC2 && byte <= 0xDF) {
      codePoint_ = byte & 0x1F;
      utf8Missing_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      codePoint_ = byte & 0x0F;
      utf8Missing_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      codePoint_ = byte & 0x07;
      utf8Missing_ = 3;
    } else {
      return;
    }
    state_ = State::Utf8;
    return;
  }
  Key key;
  if (byte == 0) {
    key = scanKey(3);  // Ctrl-@ (Ctrl-2 on the PC)
  } else if (byte == 127 || byte == 8) {
    key = charKey(8);
  } else if (byte == 10) {
    key = charKey(13);
  } else {
    key = charKey(byte);
  }
  presses->push_back(key);
}

void KeyDecoder::escape(unsigned char byte, std::vector<Key>* presses) {
  params_.clear();
  if (byte == '[') {
    state_ = State::Csi;
    return;
  }
  if (byte == 'O') {
    state_ = State::Ss3;
    return;
  }
  if (byte == 27) {
    presses->push_back(charKey(27));
    return;
  }
  state_ = State::Ground;
  if (uint8_t code = byte < 0x80 && !escapeIsItsOwnKey_ ? altScan(byte) : 0) {
    presses->push_back(scanKey(code));
    return;
  }
  presses->push_back(charKey(27));
  ground(byte, presses);
}

void KeyDecoder::csi(unsigned char byte, std::vector<Key>* presses) {
  bool rxvtShift = byte == '$' && !params_.empty() &&
                   params_.find_first_not_of("0123456789") == std::string::npos;
  if (byte >= 0x20 && byte <= 0x3F && !rxvtShift) {
    if (params_.size() < kMaxParams) params_.push_back(static_cast<char>(byte));
    return;
  }
  if (!isFinalByte(byte, presses)) return;
  if (byte == '[' && params_.empty()) {
    state_ = State::LinuxFunction;
    return;
  }
  if (params_.size() >= kMaxParams || protocolAnswer(byte)) return;
  std::vector<int> numbers;
  if (byte == 'u') {
    if (!parseKeyReport(params_, &numbers)) return;
    const int mods = numbers.size() > 1 ? modsOf(numbers[1]) : 0;
    if (auto press = codedKey(numbers[0], mods, utf8_)) {
      presses->push_back(*press);
    }
    return;
  }
  if (!parseParams(params_, &numbers)) return;
  int first = numbers[0];
  int mods = numbers.size() > 1 ? modsOf(numbers[1]) : 0;
  if (byte == '~' && first == 27 && numbers.size() == 3) {
    if (auto press = codedKey(numbers[2], mods, utf8_)) {
      presses->push_back(*press);
    }
    return;
  }
  if (auto press = cursorBlockKey(byte, mods, kShift)) {
    presses->push_back(*press);
    return;
  }
  switch (byte) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      presses->push_back(functionKeyOf(byte - 'P' + 1, mods));
      return;
    case 'Z':
      presses->push_back(scanKey(15));  // Shift-Tab
      return;
    case '~':
    case '$':
    case '^':
    case '@': {
      if (byte == '$') mods = kShift;
      if (byte == '^') mods = kCtrl;
      if (byte == '@') mods = kCtrl | kShift;
      if (auto press = tildeKey(first, mods)) presses->push_back(*press);
      return;
    }
    default:
      return;
  }
}

void KeyDecoder::ss3(unsigned char byte, std::vector<Key>* presses) {
  if (byte >= '0' && byte <= '9') {
    if (params_.size() < kMaxParams) params_.push_back(static_cast<char>(byte));
    return;
  }
  if (!isFinalByte(byte, presses)) return;
  std::vector<int> numbers;
  // Only digits were collected, so this cannot fail and yields one number, the modifier: "ESC O 5
  // P" is Ctrl-F1.
  parseParams(params_, &numbers);
  int mods = modsOf(numbers[0]);
  if (auto press = cursorBlockKey(byte, mods, kCtrl)) {
    presses->push_back(*press);
    return;
  }
  if (byte >= 'P' && byte <= 'S') {
    presses->push_back(functionKeyOf(byte - 'P' + 1, mods));
    return;
  }
  // The application keypad. Its 4 and 6 are the cursor keys whatever the
  // Num Lock state; the other keys type their characters.
  if (byte == 't') {
    presses->push_back(navKey(Nav::Left, 0));
    return;
  }
  if (byte == 'v') {
    presses->push_back(navKey(Nav::Right, 0));
    return;
  }
  if (byte >= 'p' && byte <= 'y') {
    presses->push_back(charKey(static_cast<uint8_t>('0' + byte - 'p')));
    return;
  }
  // The two strings are matched by position, so they must stay equally long: 'M' gives Enter, 'k'
  // gives '+', 'X' gives '='.
  constexpr std::string_view kKeypadFinals = "MjklmnoX";
  constexpr std::string_view kKeypadChars = "\r*+,-./=";
  if (size_t at = kKeypadFinals.find(static_cast<char>(byte));
      at != std::string_view::npos) {
    presses->push_back(charKey(static_cast<uint8_t>(kKeypadChars[at])));
  }
}

bool KeyDecoder::protocolAnswer(unsigned char final) {
  const char leader = params_.empty() ? '\0' : params_[0];
  if ((leader != '?' || final != 'u') && (leader != '>' || final != 'm')) {
    return false;
  }
  std::vector<int> numbers;
  if (!parseParams(params_.substr(1), &numbers)) return true;
  // The kitty flags in force ("CSI ? flags u"), with disambiguation; or
  // xterm's modifyOtherKeys ("CSI > 4 ; level m") at level 2.
  const bool kitty = final == 'u' && (numbers[0] & 1) != 0;
  const bool modifyOtherKeys =
      final == 'm' && numbers[0] == 4 && numbers.size() > 1 && numbers[1] >= 2;
  if (kitty || modifyOtherKeys) escapeIsItsOwnKey_ = true;
  return true;
}

// True when `byte` may end the sequence, with the state back at Ground. An Escape starts a new
// sequence instead; a control byte or one above 0x7E abandons this sequence and is decoded by
// itself.
bool KeyDecoder::isFinalByte(unsigned char byte, std::vector<Key>* presses) {
  if (byte == 27) {
    state_ = State::Escape;
    return false;
  }
  state_ = State::Ground;
  if (byte < 0x20 || byte > 0x7E) {
    ground(byte, presses);
    return false;
  }
  return true;
}

void KeyDecoder::utf8(unsigned char byte, std::vector<Key>* presses) {
  // Not a continuation byte: the partial character is dropped and this byte is decoded afresh.
  if (byte < 0x80 || byte > 0xBF) {
    state_ = State::Ground;
    ground(byte, presses);
    return;
  }
  // Each continuation byte adds six bits: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--utf8Missing_ > 0) return;
  state_ = State::Ground;
  if (auto code = cp437FromTyped(codePoint_)) {
    presses->push_back(charKey(*code));
  }
}

}  // namespace lf
