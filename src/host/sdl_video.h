#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "console/shared_library.h"

namespace lf {

/// The SDL2 and SDL2_ttf functions the window calls, looked up in the two
/// libraries when the window front is chosen: every other run (the batch
/// command, the terminal front) never loads them and the many libraries
/// under them (X11, Wayland, FreeType, the sound servers).
class SdlVideo {
 public:
  /// Loads both libraries and looks up every function; nullptr with `why`
  /// saying what the window needs when a library or a function is missing.
  static std::unique_ptr<SdlVideo> load(std::string* why);

  decltype(&SDL_SetHint) setHint = nullptr;
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_GetError) getError = nullptr;
  decltype(&SDL_GetCurrentVideoDriver) getCurrentVideoDriver = nullptr;
  decltype(&SDL_RegisterEvents) registerEvents = nullptr;
  decltype(&SDL_PushEvent) pushEvent = nullptr;
  decltype(&SDL_PollEvent) pollEvent = nullptr;
  decltype(&SDL_WaitEventTimeout) waitEventTimeout = nullptr;
  decltype(&SDL_StartTextInput) startTextInput = nullptr;
  decltype(&SDL_GetDisplayUsableBounds) getDisplayUsableBounds = nullptr;
  decltype(&SDL_CreateWindow) createWindow = nullptr;
  decltype(&SDL_DestroyWindow) destroyWindow = nullptr;
  decltype(&SDL_SetWindowMinimumSize) setWindowMinimumSize = nullptr;
  decltype(&SDL_GetWindowFlags) getWindowFlags = nullptr;
  decltype(&SDL_SetWindowFullscreen) setWindowFullscreen = nullptr;
  decltype(&SDL_GetWindowSurface) getWindowSurface = nullptr;
  decltype(&SDL_UpdateWindowSurface) updateWindowSurface = nullptr;
  decltype(&SDL_UpdateWindowSurfaceRects) updateWindowSurfaceRects = nullptr;
  decltype(&SDL_MapRGB) mapRgb = nullptr;
  decltype(&SDL_FreeSurface) freeSurface = nullptr;

  decltype(&TTF_Init) ttfInit = nullptr;
  decltype(&TTF_Quit) ttfQuit = nullptr;
  decltype(&TTF_OpenFont) openFont = nullptr;
  decltype(&TTF_CloseFont) closeFont = nullptr;
  decltype(&TTF_SetFontHinting) setFontHinting = nullptr;
  decltype(&TTF_GlyphIsProvided32) glyphIsProvided32 = nullptr;
  decltype(&TTF_RenderGlyph32_Solid) renderGlyph32Solid = nullptr;

 private:
  SdlVideo(std::unique_ptr<SharedLibrary> sdl,
           std::unique_ptr<SharedLibrary> ttf)
      : sdl_(std::move(sdl)), ttf_(std::move(ttf)) {}

  std::unique_ptr<SharedLibrary> sdl_;
  std::unique_ptr<SharedLibrary> ttf_;
};

}  // namespace lf
