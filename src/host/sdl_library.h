#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include "host/needed_library.h"

namespace lf {

/// The SDL2 libraries by the names of their ABI: the names a binary linked
/// with them asks for, and the files of Debian's libsdl2-2.0-0 and
/// libsdl2-ttf-2.0-0.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
inline constexpr const char* kSdlTtfLibrary = "libSDL2_ttf-2.0.so.0";

// The SDL2 functions the window and the sound sink call.
#define LF_SDL_FUNCTIONS(X)                                 \
  X(SDL_SetHint, setHint)                                   \
  X(SDL_InitSubSystem, initSubSystem)                       \
  X(SDL_QuitSubSystem, quitSubSystem)                       \
  X(SDL_GetError, getError)                                 \
  X(SDL_GetCurrentVideoDriver, getCurrentVideoDriver)       \
  X(SDL_RegisterEvents, registerEvents)                     \
  X(SDL_PushEvent, pushEvent)                               \
  X(SDL_PollEvent, pollEvent)                               \
  X(SDL_WaitEventTimeout, waitEventTimeout)                 \
  X(SDL_StartTextInput, startTextInput)                     \
  X(SDL_GetDisplayUsableBounds, getDisplayUsableBounds)     \
  X(SDL_CreateWindow, createWindow)                         \
  X(SDL_DestroyWindow, destroyWindow)                       \
  X(SDL_SetWindowMinimumSize, setWindowMinimumSize)         \
  X(SDL_GetWindowFlags, getWindowFlags)                     \
  X(SDL_SetWindowFullscreen, setWindowFullscreen)           \
  X(SDL_GetWindowSurface, getWindowSurface)                 \
  X(SDL_UpdateWindowSurface, updateWindowSurface)           \
  X(SDL_UpdateWindowSurfaceRects, updateWindowSurfaceRects) \
  X(SDL_MapRGB, mapRgb)                                     \
  X(SDL_FreeSurface, freeSurface)                           \
  X(SDL_OpenAudioDevice, openAudioDevice)                   \
  X(SDL_CloseAudioDevice, closeAudioDevice)                 \
  X(SDL_PauseAudioDevice, pauseAudioDevice)                 \
  X(SDL_LockAudioDevice, lockAudioDevice)                   \
  X(SDL_UnlockAudioDevice, unlockAudioDevice)               \
  X(SDL_Delay, delay)

// The SDL2_ttf functions the window's font is drawn with.
#define LF_SDL_TTF_FUNCTIONS(X)               \
  X(TTF_Init, ttfInit)                        \
  X(TTF_Quit, ttfQuit)                        \
  X(TTF_OpenFont, openFont)                   \
  X(TTF_CloseFont, closeFont)                 \
  X(TTF_SetFontHinting, setFontHinting)       \
  X(TTF_GlyphIsProvided32, glyphIsProvided32) \
  X(TTF_RenderGlyph32_Solid, renderGlyph32Solid)

/// The SDL2 library's table.
struct SdlFunctions {
  LF_LIBRARY_TABLE(LF_SDL_FUNCTIONS)
};

/// The SDL2_ttf library's table.
struct SdlTtfFunctions {
  LF_LIBRARY_TABLE(LF_SDL_TTF_FUNCTIONS)
};

}  // namespace lf
