#include "host/sdl_audio.h"

#include <string>

namespace lf {

std::unique_ptr<SdlAudio> SdlAudio::load() {
  constexpr NeededLibrary kSdl{"the sound", kSdlLibrary, "libsdl2-2.0-0"};
  // Nothing reports why: without audio the tones go to the bell.
  std::string why;
  std::unique_ptr<SdlAudio> audio(new SdlAudio);
  audio->library_ = kSdl.load<SdlFunctions>(audio.get(), &why);
  if (!audio->library_) return nullptr;
  audio->library_->find("SDL_TLSCleanup", &audio->tlsCleanup);
  return audio;
}

}  // namespace lf
