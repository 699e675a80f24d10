#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lf {

/// Writes `pixels` (0xRRGGBB, row by row, `width` to a row) as an 8-bit RGB
/// PNG file. False when the file cannot be written.
bool writePng(const std::filesystem::path& path,
              const std::vector<uint32_t>& pixels, int width, int height);

}  // namespace lf
