#include "host/sdl_video.h"

#include "host/sdl_library.h"

namespace lf {

namespace {

// What the window needs when `soname` (of the Debian package `package`)
// cannot be used; `reason` is the loader's.
std::string needed(const char* soname, const char* package,
                   const std::string& reason) {
  return std::string("the window needs the library ") + soname +
         " (Debian package " + package + "): " + reason;
}

// Looks up `name` in `library`; a missing one is told in `why`.
template <typename Function>
bool find(const SharedLibrary& library, const char* soname, const char* package,
          const char* name, Function* function, std::string* why) {
  if (library.find(name, function)) return true;
  *why =
      needed(soname, package,
             std::string("it has no ") + name + "; a newer version is needed");
  return false;
}

}  // namespace

std::unique_ptr<SdlVideo> SdlVideo::load(std::string* why) {
  constexpr const char* kSdlPackage = "libsdl2-2.0-0";
  constexpr const char* kTtfPackage = "libsdl2-ttf-2.0-0";
  std::string reason;
  std::unique_ptr<SharedLibrary> sdlLibrary =
      SharedLibrary::open(kSdlLibrary, &reason);
  if (!sdlLibrary) {
    *why = needed(kSdlLibrary, kSdlPackage, reason);
    return nullptr;
  }
  std::unique_ptr<SharedLibrary> ttfLibrary =
      SharedLibrary::open(kSdlTtfLibrary, &reason);
  if (!ttfLibrary) {
    *why = needed(kSdlTtfLibrary, kTtfPackage, reason);
    return nullptr;
  }
  const SharedLibrary& sdl = *sdlLibrary;
  const SharedLibrary& ttf = *ttfLibrary;
  std::unique_ptr<SdlVideo> video(
      new SdlVideo(std::move(sdlLibrary), std::move(ttfLibrary)));
  auto inSdl = [&](const char* name, auto* function) {
    return find(sdl, kSdlLibrary, kSdlPackage, name, function, why);
  };
  auto inTtf = [&](const char* name, auto* function) {
    return find(ttf, kSdlTtfLibrary, kTtfPackage, name, function, why);
  };
  SdlVideo& v = *video;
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
  return complete ? std::move(video) : nullptr;
}

}  // namespace lf
