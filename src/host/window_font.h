#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/glyph_set.h"

namespace lf {

class SdlVideo;

/// Where Debian's fonts-pc puts the IBM VGA ROM fonts: the 9x16 one first,
/// then the 8x16 one.
inline constexpr const char* kVgaFontPaths[] = {
    "/usr/share/fonts/pc/Px_IBM_VGA9.ttf",
    "/usr/share/fonts/pc/Px_IBM_VGA8.ttf"};

/// Reads a VGA ROM font in TrueType form through `sdl`'s SDL2_ttf (FreeType) at
/// its native 16 pixels, with hinting and anti-aliasing off, so that every
/// glyph is the ROM's bitmap: the code page 437 glyphs through their
/// Unicode characters. Nothing, with `why` saying so, when the file cannot
/// be read or is not a font of 8 or 9 by 16 pixels holding every glyph.
std::optional<GlyphSet> loadVgaFont(const SdlVideo& sdl,
                                    const std::filesystem::path& path,
                                    std::string* why);

}  // namespace lf
