// The field editor under any keys: its result fits the field, is made of
// printable characters and has no trailing blank.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "console/console.h"
#include "console/key.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "fieldedit/field_editor.h"
#include "fuzz_support.h"
#include "host/system_files.h"
#include "support/fake_console.h"

namespace {

// Bytes 0 to 94 give the characters 32 to 126, bytes 95 to 106 the twelve scan codes, and from 107
// up the remainder picks a code: 108 % 9 = 0 gives 8. No byte gives 13, which leaves that key to
// the end of the script.
lf::Key keyFor(uint8_t b) {
  static constexpr uint8_t kScans[] = {
      lf::scan::kInsert,   lf::scan::kDelete,    lf::scan::kLeft,
      lf::scan::kRight,    lf::scan::kHome,      lf::scan::kEnd,
      lf::scan::kCtrlLeft, lf::scan::kCtrlRight, lf::scan::kUp,
      lf::scan::kAltLeft,  lf::scan::kF1,        lf::scan::kPageDown};
  if (b < 95) return lf::charKey(static_cast<uint8_t>(32 + b));
  if (b < 95 + sizeof kScans) return lf::scanKey(kScans[b - 95]);
  // Backspace, Tab, Esc, Ctrl letters and codes from 127 up.
  static constexpr uint8_t kCodes[] = {8, 9, 27, 1, 26, 127, 128, 200, 255};
  return lf::charKey(kCodes[b % sizeof kCodes]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const int width = provider.ConsumeIntegralInRange(1, 38);
  // Keeps column + width at 40 or less, to suit the screen width set below: width 38 leaves
  // columns 1 and 2, width 1 leaves 1 to 39.
  const int column = provider.ConsumeIntegralInRange(1, 40 - width);
  std::string initial;
  for (uint8_t b :
       provider.ConsumeBytes<uint8_t>(provider.ConsumeIntegralInRange(0, 60))) {
    initial.push_back(static_cast<char>(32 + b % 95));
  }

  lf::FakeClock clock;
  lf::FakeDisplay display;
  lf::FakeTones tones;
  lf::FakeKeySource keys(&clock);
  lf::FakeConsoleDevices devices;
  lf::SystemFiles hostFiles;
  lf::Screen screen(&display, &tones);
  lf::Keyboard keyboard(&keys);
  lf::FileTable files(&devices, &hostFiles, "/");
  lf::Console console{&screen, &keyboard, &tones, &files};
  screen.setScreenWidth(40);

  size_t presses = 0;
  while (provider.remaining_bytes() > 0 && presses++ < 300) {
    uint8_t b = provider.ConsumeIntegral<uint8_t>();
    // 0xff is a prefix: the byte after it becomes a key for typeNow, which is delivered ahead of
    // the scripted keys. If the data ends here, the provider yields 0, a blank.
    if (b == 0xff) {
      keys.typeNow(keyFor(provider.ConsumeIntegral<uint8_t>()));
    } else {
      keys.type(keyFor(b));
    }
  }
  // Queued last, so it arrives after all the other keys; a wait for input after the script has run
  // dry ends in ScriptExhausted.
  keys.type(lf::charKey(13));

  const std::string result = lf::editField(&console, initial, 7, column, width);
  lf::fuzz::check(result.size() <= static_cast<size_t>(width),
                  "the result fits the field");
  for (char c : result) {
    // Codes from 128 up fail this whether char is signed or not: 200 is either -56, below 32, or
    // 200, above 126.
    lf::fuzz::check(c >= 32 && c <= 126, "the result is printable");
  }
  lf::fuzz::check(result.empty() || result.back() != ' ',
                  "the result has no trailing blank");
  lf::fuzz::check(initial.empty(), "the initial text is used up");
  return 0;
}
