/*
 * Fills one object's two function tables from SDL2 and SDL2_ttf, failing at the first that will
 * not load.
 */
#include "host/sdl_video.h"

namespace lf {

std::unique_ptr<SdlVideo> SdlVideo::load(std::string* why) {
  constexpr NeededLibrary kSdl{"the window", kSdlLibrary, "libsdl2-2.0-0"};
  constexpr NeededLibrary kTtf{"the window", kSdlTtfLibrary,
                               "libsdl2-ttf-2.0-0"};
  std::unique_ptr<SdlVideo> video(new SdlVideo);
  // The named table type picks one base; each has its own `findAll`.
  video->sdl_ = kSdl.load<SdlFunctions>(video.get(), why);
  if (!video->sdl_) return nullptr;
  video->ttf_ = kTtf.load<SdlTtfFunctions>(video.get(), why);
  if (!video->ttf_) return nullptr;
  return video;
}

}  // namespace lf
