/*
 * Opens SDL2 first and SDL2_ttf second, then fills the table of function pointers one name at a
 * time, giving up at the first step that fails. A caller therefore gets either a table with each
 * pointer set or nullptr, and need not test single pointers.
 */
#include "host/sdl_video.h"

#include "host/needed_library.h"
#include "host/sdl_library.h"

namespace lf {

std::unique_ptr<SdlVideo> SdlVideo::load(std::string* why) {
  constexpr NeededLibrary kSdl{"the window", kSdlLibrary, "libsdl2-2.0-0"};
  constexpr NeededLibrary kTtf{"the window", kSdlTtfLibrary,
                               "libsdl2-ttf-2.0-0"};
  std::unique_ptr<SharedLibrary> sdlLibrary = kSdl.open(why);
  if (!sdlLibrary) return nullptr;
  std::unique_ptr<SharedLibrary> ttfLibrary = kTtf.open(why);
  if (!ttfLibrary) return nullptr;
  // These references are taken before the moves below empty the two owning pointers. The libraries
  // themselves stay where they are, so the references hold for as long as `video` owns them.
  const SharedLibrary& sdl = *sdlLibrary;
  const SharedLibrary& ttf = *ttfLibrary;
  std::unique_ptr<SdlVideo> video(
      new SdlVideo(std::move(sdlLibrary), std::move(ttfLibrary)));
  auto inSdl = [&](const char* name, auto* function) {
    return kSdl.find(sdl, name, function, why);
  };
  auto inTtf = [&](const char* name, auto* function) {
    return kTtf.find(ttf, name, function, why);
  };
  SdlVideo& v = *video;
  // The chain stops at the first lookup that fails, so no later one touches `why`. A function
  // added to the class needs its lookup here too, or its pointer stays null in a table reported as
  // complete.
  const bool complete =
      inSdl("SDL_SetHint", &v.setHint) &&
      inSdl("SDL_InitSubSystem", &v.initSubSystem) &&
      inSdl("SDL_QuitSubSystem", &v.quitSubSystem) &&
      inSdl("SDL_GetError", &v.getError) &&
      inSdl("SDL_GetCurrentVideoDriver", &v.getCurrentVideoDriver) &&
      inSdl("SDL_RegisterEvents", &v.registerEvents) &&
      inSdl("SDL_PushEvent", &v.pushEvent) &&
      inSdl("SDL_PollEvent", &v.pollEvent) &&
      inSdl("SDL_WaitEventTimeout", &v.waitEventTimeout) &&
      inSdl("SDL_StartTextInput", &v.startTextInput) &&
      inSdl("SDL_GetDisplayUsableBounds", &v.getDisplayUsableBounds) &&
      inSdl("SDL_CreateWindow", &v.createWindow) &&
      inSdl("SDL_DestroyWindow", &v.destroyWindow) &&
      inSdl("SDL_SetWindowMinimumSize", &v.setWindowMinimumSize) &&
      inSdl("SDL_GetWindowFlags", &v.getWindowFlags) &&
      inSdl("SDL_SetWindowFullscreen", &v.setWindowFullscreen) &&
      inSdl("SDL_GetWindowSurface", &v.getWindowSurface) &&
      inSdl("SDL_UpdateWindowSurface", &v.updateWindowSurface) &&
      inSdl("SDL_UpdateWindowSurfaceRects", &v.updateWindowSurfaceRects) &&
      inSdl("SDL_MapRGB", &v.mapRgb) &&
      inSdl("SDL_FreeSurface", &v.freeSurface) &&
      inTtf("TTF_Init", &v.ttfInit) && inTtf("TTF_Quit", &v.ttfQuit) &&
      inTtf("TTF_OpenFont", &v.openFont) &&
      inTtf("TTF_CloseFont", &v.closeFont) &&
      inTtf("TTF_SetFontHinting", &v.setFontHinting) &&
      inTtf("TTF_GlyphIsProvided32", &v.glyphIsProvided32) &&
      inTtf("TTF_RenderGlyph32_Solid", &v.renderGlyph32Solid);
  // On failure `video` is destroyed on return, and both library handles go with it.
  return complete ? std::move(video) : nullptr;
}

}  // namespace lf
