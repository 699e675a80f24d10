#include "host/sdl_audio.h"

#include <dlfcn.h>

namespace lf {

namespace {

// The library's name in its ABI: the one a binary linked with SDL2 asks
// for.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

template <typename Function>
bool lookUp(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::load() {
  // SDL keeps threads and handlers of its own; it must never be unmapped
  // under them, so it stays loaded once loaded.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) return nullptr;
  std::unique_ptr<SdlAudio> audio(new SdlAudio(library));
  const bool complete =
      lookUp(library, "SDL_SetHint", &audio->setHint) &&
      lookUp(library, "SDL_InitSubSystem", &audio->initSubSystem) &&
      lookUp(library, "SDL_QuitSubSystem", &audio->quitSubSystem) &&
      lookUp(library, "SDL_OpenAudioDevice", &audio->openAudioDevice) &&
      lookUp(library, "SDL_CloseAudioDevice", &audio->closeAudioDevice) &&
      lookUp(library, "SDL_PauseAudioDevice", &audio->pauseAudioDevice) &&
      lookUp(library, "SDL_LockAudioDevice", &audio->lockAudioDevice) &&
      lookUp(library, "SDL_UnlockAudioDevice", &audio->unlockAudioDevice) &&
      lookUp(library, "SDL_Delay", &audio->delay);
  return complete ? std::move(audio) : nullptr;
}

SdlAudio::~SdlAudio() { dlclose(library_); }

}  // namespace lf
