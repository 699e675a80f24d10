/*
 * Two tables drive a new WindowKeys for each case: one checks what keyDown returns for a press,
 * the other sends a press and then its text and checks what textInput returns. The order matters
 * in the second, because the press decides whether the text that follows it is dropped. A last
 * test sends two presses before one text, to show that a drop set by the first does not outlive
 * the second.
 */
#include "host/window_keys.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

// A character key holds a code page 437 code and a scan key a PC scan code: Tab is ch(9), but
// Shift-Tab is sc(15).
Key ch(uint8_t code) { return charKey(code); }
Key sc(uint8_t code) { return scanKey(code); }

// An empty `expected` covers both a press whose text follows and a press that means nothing, so
// this table cannot tell those two apart. `name` becomes part of the test's name, so the names
// must still differ once their punctuation is replaced.
struct PressCase {
  const char* name;
  SDL_Scancode scancode;
  Uint16 modifiers;
  bool keypadCursor;
  std::optional<Key> expected;
};

constexpr Uint16 kNone = KMOD_NONE;
// The modifier says that Num Lock is on, not that its key is held.
constexpr Uint16 kNum = KMOD_NUM;

// The function keys run in blocks of ten: F1 to F10 start at 59, with Shift at 84, with Ctrl at 94
// and with Alt at 104, so Ctrl F2 is 94 + 1 = 95 and Alt F10 is 104 + 9 = 113. F11 and F12 lie
// outside these blocks, from 133. Ctrl with a letter gives its place in the alphabet, so Ctrl-Z is
// 26. Alt with a digit counts from 120 for 1 to 129 for 0.
const PressCase kPresses[] = {
    {"Enter", SDL_SCANCODE_RETURN, kNone, false, ch(13)},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, kNum, false, ch(13)},
    {"Backspace", SDL_SCANCODE_BACKSPACE, kNone, false, ch(8)},
    {"Tab", SDL_SCANCODE_TAB, kNone, false, ch(9)},
    {"Shift-Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, false, sc(15)},
    {"Esc", SDL_SCANCODE_ESCAPE, kNone, false, ch(27)},
    {"cursor left", SDL_SCANCODE_LEFT, kNone, false, sc(75)},
    {"Shift cursor right", SDL_SCANCODE_RIGHT, KMOD_RSHIFT, false, sc(77)},
    {"Ctrl cursor left", SDL_SCANCODE_LEFT, KMOD_LCTRL, false, sc(115)},
    {"Alt cursor right", SDL_SCANCODE_RIGHT, KMOD_LALT, false, sc(157)},
    {"cursor up", SDL_SCANCODE_UP, kNone, false, sc(72)},
    {"cursor down", SDL_SCANCODE_DOWN, kNone, false, sc(80)},
    {"Home", SDL_SCANCODE_HOME, kNone, false, sc(71)},
    {"End", SDL_SCANCODE_END, kNone, false, sc(79)},
    {"Page Up", SDL_SCANCODE_PAGEUP, kNone, false, sc(73)},
    {"Ctrl Page Down", SDL_SCANCODE_PAGEDOWN, KMOD_RCTRL, false, sc(118)},
    {"Insert", SDL_SCANCODE_INSERT, kNone, false, sc(82)},
    {"Delete", SDL_SCANCODE_DELETE, kNum, false, sc(83)},
    {"F1", SDL_SCANCODE_F1, kNone, false, sc(59)},
    {"F10", SDL_SCANCODE_F10, kNone, false, sc(68)},
    {"Shift F1", SDL_SCANCODE_F1, KMOD_LSHIFT, false, sc(84)},
    {"Ctrl F2", SDL_SCANCODE_F2, KMOD_LCTRL, false, sc(95)},
    {"Alt F10", SDL_SCANCODE_F10, KMOD_LALT, false, sc(113)},
    {"F11", SDL_SCANCODE_F11, kNone, false, sc(133)},
    {"Shift F12", SDL_SCANCODE_F12, KMOD_LSHIFT, false, sc(136)},
    {"Alt F12", SDL_SCANCODE_F12, KMOD_LALT, false, sc(140)},
    {"Ctrl-A", SDL_SCANCODE_A, KMOD_LCTRL, false, ch(1)},
    {"Ctrl-Z", SDL_SCANCODE_Z, KMOD_RCTRL, false, ch(26)},
    {"Alt-Q", SDL_SCANCODE_Q, KMOD_LALT, false, sc(16)},
    {"Alt-M", SDL_SCANCODE_M, KMOD_LALT | KMOD_LSHIFT, false, sc(50)},
    {"Alt-1", SDL_SCANCODE_1, KMOD_LALT, false, sc(120)},
    {"Alt-0", SDL_SCANCODE_0, KMOD_LALT, false, sc(129)},
    {"letter types text", SDL_SCANCODE_A, kNone, false, std::nullopt},
    {"right Alt is the layout's", SDL_SCANCODE_Q, KMOD_RALT, false,
     std::nullopt},
    {"keypad 4 with Num Lock types", SDL_SCANCODE_KP_4, kNum, false,
     std::nullopt},
    {"keypad 4 as cursor with Num Lock", SDL_SCANCODE_KP_4, kNum, true, sc(75)},
    {"keypad 6 as cursor with Num Lock", SDL_SCANCODE_KP_6, kNum, true, sc(77)},
    {"keypad 8 with Num Lock types though cursor keys are on",
     SDL_SCANCODE_KP_8, kNum, true, std::nullopt},
    {"keypad 4 without Num Lock", SDL_SCANCODE_KP_4, kNone, false, sc(75)},
    {"keypad 9 without Num Lock", SDL_SCANCODE_KP_9, kNone, false, sc(73)},
    {"keypad 0 without Num Lock", SDL_SCANCODE_KP_0, kNone, false, sc(82)},
    {"keypad 5 means nothing", SDL_SCANCODE_KP_5, kNone, true, std::nullopt},
    {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, std::nullopt},
};

class WindowKeyPressTest : public testing::TestWithParam<PressCase> {};

TEST_P(WindowKeyPressTest, GivesThePcKey) {
  const PressCase& c = GetParam();
  // A new object for each row keeps the drop state of one press out of the next case.
  WindowKeys keys;
  EXPECT_EQ(keys.keyDown(c.scancode, c.modifiers, c.keypadCursor), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowKeyPressTest, testing::ValuesIn(kPresses),
                         [](const auto& info) {
                           // The test framework accepts only letters, digits and underscores here,
                           // so "Shift-Tab" becomes "Shift_Tab".
                           std::string name = info.param.name;
                           for (char& c : name) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold.
                             if (!isalnum(static_cast<unsigned char>(c))) {
                               c = '_';
                             }
                           }
                           return name;
                         });

struct TextCase {
  const char* name;
  SDL_Scancode scancode;
  Uint16 modifiers;
  bool keypadCursor;
  std::string text;
  std::vector<Key> expected;
};

const TextCase kTexts[] = {
    {"letter", SDL_SCANCODE_A, kNone, false, "a", {ch('a')}},
    {"blank", SDL_SCANCODE_SPACE, kNone, false, " ", {ch(' ')}},
    {"code page character", SDL_SCANCODE_E, kNone, false, "\u00e9", {ch(130)}},
    {"outside the code page", SDL_SCANCODE_E, kNone, false, "\u20ac", {}},
    {"several characters",
     SDL_SCANCODE_A,
     kNone,
     false,
     "a\u00bdb",
     {ch('a'), ch(171), ch('b')}},
    {"right Alt character", SDL_SCANCODE_Q, KMOD_RALT, false, "@", {ch('@')}},
    {"keypad digit", SDL_SCANCODE_KP_4, kNum, false, "4", {ch('4')}},
    {"keypad cursor types no digit", SDL_SCANCODE_KP_4, kNum, true, "4", {}},
    {"Alt letter types nothing", SDL_SCANCODE_X, KMOD_LALT, false, "x", {}},
    {"Ctrl digit types nothing", SDL_SCANCODE_1, KMOD_LCTRL, false, "1", {}},
};

class WindowTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(WindowTextTest, TypesCodePageCharacters) {
  const TextCase& c = GetParam();
  WindowKeys keys;
  // The returned key is ignored, since only the effect of the press on the text after it is
  // checked here.
  keys.keyDown(c.scancode, c.modifiers, c.keypadCursor);
  EXPECT_EQ(keys.textInput(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowTextTest, testing::ValuesIn(kTexts));

TEST(WindowKeysTest, EscFollowedAtOnceByALetterGivesBoth) {
  WindowKeys keys;
  EXPECT_EQ(keys.keyDown(SDL_SCANCODE_ESCAPE, kNone, false), ch(27));
  // This press must end the drop that Esc began; otherwise the "b" below would be lost.
  EXPECT_EQ(keys.keyDown(SDL_SCANCODE_B, kNone, false), std::nullopt);
  EXPECT_EQ(keys.textInput("b"), std::vector<Key>{ch('b')});
}

}  // namespace
}  // namespace lf
