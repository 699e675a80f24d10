#pragma once

#include <memory>

#include "console/shared_library.h"
#include "host/sdl_library.h"

namespace lf {

/// The SDL2 functions the sound sink calls, looked up in the SDL2 library
/// when audio is first opened: a program that never opens audio (the batch
/// command, a run without sound) never loads SDL2 and the many libraries
/// under it.
class SdlAudio : public SdlFunctions {
 public:
  /// Loads SDL2 and looks up every function; nullptr when the library or
  /// one of them is missing, as where no audio could be opened.
  static std::unique_ptr<SdlAudio> load();

  /// Frees what SDL keeps for the calling thread (its error text); null
  /// before SDL 2.0.16, which frees it only on threads it made itself.
  decltype(&SDL_TLSCleanup) tlsCleanup = nullptr;

 private:
  SdlAudio() = default;

  std::unique_ptr<SharedLibrary> library_;
};

}  // namespace lf
