#pragma once

#include <memory>
#include <string>

#include "console/shared_library.h"
#include "host/sdl_library.h"

namespace lf {

/// The SDL2 and SDL2_ttf functions the window calls, looked up in the two
/// libraries when the window front is chosen: every other run (the batch
/// command, the terminal front) never loads them and the many libraries
/// under them (X11, Wayland, FreeType, the sound servers).
class SdlVideo : public SdlFunctions, public SdlTtfFunctions {
 public:
  /// Loads both libraries and looks up every function; nullptr with `why`
  /// saying what the window needs when a library or a function is missing.
  static std::unique_ptr<SdlVideo> load(std::string* why);

 private:
  SdlVideo() = default;

  std::unique_ptr<SharedLibrary> sdl_;
  std::unique_ptr<SharedLibrary> ttf_;
};

}  // namespace lf
