/*
 * Compares names without regard to the case of a to z and looks up a name's first five characters
 * in a fixed table of devices.
 */
#include "console/device_name.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lf {

char upperLetter(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because `std::equal` reads as many characters of `b` as `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperLetter(x) == upperLetter(y);
         });
}

DeviceName deviceNamed(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, DeviceName>, 8>
      kDevices{{{"NULL:", DeviceName::Null},
                {"SCRN:", DeviceName::Screen},
                {"KYBD:", DeviceName::Keyboard},
                {"LPT1:", DeviceName::Printer1},
                {"LPT2:", DeviceName::Printer2},
                {"LPT3:", DeviceName::Printer3},
                {"COM1:", DeviceName::Serial1},
                {"COM2:", DeviceName::Serial2}}};
  // "NULL" without its colon is too short to be a device, while "KYBD:rest" still matches, as what
  // follows the fifth character is ignored.
  if (name.size() < 5) return DeviceName::None;
  for (const auto& [device, value] : kDevices) {
    if (sameIgnoringCase(name.substr(0, 5), device)) return value;
  }
  return DeviceName::None;
}

}  // namespace lf
