#pragma once

namespace lf {

/// The SDL2 libraries by the names of their ABI: the names a binary linked
/// with them asks for, and the files of Debian's libsdl2-2.0-0 and
/// libsdl2-ttf-2.0-0.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
inline constexpr const char* kSdlTtfLibrary = "libSDL2_ttf-2.0.so.0";

}  // namespace lf
