/*
 * Runs names through deviceNamed, both matches in mixed case and near misses that must count as
 * files.
 */
#include "console/device_name.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace lf {
namespace {

TEST(DeviceNamedTest, FirstFiveCharactersInAnyCase) {
  // A blank or a drive in front shifts the five characters compared: "c:null:" is looked up as
  // "c:nul" and finds nothing.
  const std::vector<std::pair<const char*, DeviceName>> cases = {
      {"NULL:", DeviceName::Null},     {"null:", DeviceName::Null},
      {"Scrn:", DeviceName::Screen},   {"KYBD:rest", DeviceName::Keyboard},
      {"lpt1:", DeviceName::Printer1}, {"LPT3:", DeviceName::Printer3},
      {"com2:", DeviceName::Serial2},  {"LPT4:", DeviceName::None},
      {"COM3:", DeviceName::None},     {"NULL", DeviceName::None},
      {" NULL:", DeviceName::None},    {"c:null:", DeviceName::None},
      {"null.txt", DeviceName::None},
  };
  for (const auto& [name, device] : cases) {
    EXPECT_EQ(deviceNamed(name), device) << name;
  }
}

}  // namespace
}  // namespace lf
