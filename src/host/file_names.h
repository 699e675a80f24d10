#pragma once

#include <filesystem>
#include <string_view>

#include "console/device_name.h"

namespace lf {

/// The host device file behind a printer or serial port name.
std::filesystem::path deviceFile(DeviceName device);

/// Maps a name as typed onto the host: backslashes separate folders, a
/// leading drive letter and colon stands for `startDirectory`, relative
/// names are taken from `startDirectory`, and every part of the path is
/// matched against its folder without regard to the case of a to z (an
/// exact match wins; a part with no match is kept as typed). Raises
/// RunFailure kind PathNotFound when a folder on the way does not exist.
std::filesystem::path hostPathFor(std::string_view name,
                                  const std::filesystem::path& startDirectory);

}  // namespace lf
