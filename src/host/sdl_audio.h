#pragma once

#include <SDL.h>

#include <memory>

#include "console/shared_library.h"

namespace lf {

/// The few SDL2 audio functions the sound sink calls, looked up in the SDL2
/// library when audio is first opened: a program that never opens audio
/// (the batch command, a run without sound) never loads SDL2 and the many
/// libraries under it.
class SdlAudio {
 public:
  /// Loads SDL2 and looks up every function; nullptr when the library or
  /// one of them is missing, as where no audio could be opened.
  static std::unique_ptr<SdlAudio> load();

  decltype(&SDL_SetHint) setHint = nullptr;
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
  decltype(&SDL_LockAudioDevice) lockAudioDevice = nullptr;
  decltype(&SDL_UnlockAudioDevice) unlockAudioDevice = nullptr;
  decltype(&SDL_Delay) delay = nullptr;
  /// Frees what SDL keeps for the calling thread (its error text); null
  /// before SDL 2.0.16, which frees it only on threads it made itself.
  decltype(&SDL_TLSCleanup) tlsCleanup = nullptr;

 private:
  explicit SdlAudio(std::unique_ptr<SharedLibrary> library)
      : library_(std::move(library)) {}

  std::unique_ptr<SharedLibrary> library_;
};

}  // namespace lf
