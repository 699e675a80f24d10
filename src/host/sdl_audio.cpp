#include "host/sdl_audio.h"

#include <string>

#include "host/sdl_library.h"

namespace lf {

std::unique_ptr<SdlAudio> SdlAudio::load() {
  std::string why;
  std::unique_ptr<SharedLibrary> library =
      SharedLibrary::open(kSdlLibrary, &why);
  if (!library) return nullptr;
  const SharedLibrary& sdl = *library;
  std::unique_ptr<SdlAudio> audio(new SdlAudio(std::move(library)));
  const bool complete =
      sdl.find("SDL_SetHint", &audio->setHint) &&
      sdl.find("SDL_InitSubSystem", &audio->initSubSystem) &&
      sdl.find("SDL_QuitSubSystem", &audio->quitSubSystem) &&
      sdl.find("SDL_OpenAudioDevice", &audio->openAudioDevice) &&
      sdl.find("SDL_CloseAudioDevice", &audio->closeAudioDevice) &&
      sdl.find("SDL_PauseAudioDevice", &audio->pauseAudioDevice) &&
      sdl.find("SDL_LockAudioDevice", &audio->lockAudioDevice) &&
      sdl.find("SDL_UnlockAudioDevice", &audio->unlockAudioDevice) &&
      sdl.find("SDL_Delay", &audio->delay);
  if (!complete) return nullptr;
  sdl.find("SDL_TLSCleanup", &audio->tlsCleanup);
  return audio;
}

}  // namespace lf
