#pragma once

#include <string_view>

namespace lf {

/// The devices that a name's first five characters can open.
enum class DeviceName {
  None,
  Null,
  Screen,
  Keyboard,
  Printer1,
  Printer2,
  Printer3,
  Serial1,
  Serial2,
};

/// The device that `name` opens ("NULL:", "SCRN:", "KYBD:", "LPT1:" to
/// "LPT3:", "COM1:", "COM2:", in any case), or DeviceName::None for a file.
DeviceName deviceNamed(std::string_view name);

/// `c` as a capital when it is a letter a to z; any other byte as it is.
/// The PC's names match without regard to the case of a to z alone.
char upperLetter(char c);

/// Whether `a` and `b` are the same name to the PC: equal but for the case
/// of a to z.
bool sameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace lf
