/*
 * Turns a TrueType font into the 256 bitmaps of code page 437. loadVgaFont() maps each code to its
 * Unicode character, has renderGlyph() rasterise it, and accepts the font only if all the glyphs
 * exist and share one width of 8 or 9 pixels. The font library, the font and each surface are held
 * by small owners that release them on every return.
 */
#include "host/window_font.h"

#include <memory>

#include "console/cp437.h"
#include "host/sdl_video.h"

namespace lf {

namespace {

constexpr int kPointSize = 16;

struct FontCloser {
  const SdlVideo* sdl;
  void operator()(TTF_Font* font) const { sdl->closeFont(font); }
};
struct SurfaceFreer {
  const SdlVideo* sdl;
  void operator()(SDL_Surface* surface) const { sdl->freeSurface(surface); }
};

// The library stays initialised while a font is read; it counts its users.
class TtfUse {
 public:
  explicit TtfUse(const SdlVideo& sdl) : sdl_(sdl), ok_(sdl.ttfInit() == 0) {}
  ~TtfUse() {
    // Only a successful start is paired with a quit, which keeps the library's count of users
    // right.
    if (ok_) sdl_.ttfQuit();
  }
  TtfUse(const TtfUse&) = delete;
  TtfUse& operator=(const TtfUse&) = delete;
  bool ok() const { return ok_; }

 private:
  const SdlVideo& sdl_;
  bool ok_;
};

// The glyph of `ch` as rows of bits; its width in `width`.
std::optional<GlyphSet::Glyph> renderGlyph(const SdlVideo& sdl, TTF_Font* font,
                                           char32_t ch, int* width) {
  const SDL_Color white{255, 255, 255, 255};
  std::unique_ptr<SDL_Surface, SurfaceFreer> surface(
      sdl.renderGlyph32Solid(font, static_cast<Uint32>(ch), white),
      SurfaceFreer{&sdl});
  // The height has to match exactly. A narrower glyph passes here and is judged by the caller,
  // which knows the font's width.
  if (!surface || surface->h != GlyphSet::kCellHeight ||
      surface->w > GlyphSet::kCellWidth) {
    return std::nullopt;
  }
  GlyphSet::Glyph glyph{};
  // A solid rendering is 8 bits per pixel: 0 for the background.
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      // Rows are pitch bytes apart, which can be more than the width.
      if (pixels[y * surface->pitch + x] != 0) {
        // Bit 0 is the leftmost pixel: columns 0 to 6 give 0x7f, and the ninth column is 0x100.
        glyph[static_cast<size_t>(y)] |= static_cast<uint16_t>(1u << x);
      }
    }
  }
  *width = surface->w;
  return glyph;
}

}  // namespace

std::optional<GlyphSet> loadVgaFont(const SdlVideo& sdl,
                                    const std::filesystem::path& path,
                                    std::string* why) {
  const std::string name = path.string();
  // Declared before the font, so that it is destroyed after it: the font has to be closed while
  // the library still runs.
  TtfUse ttf(sdl);
  if (!ttf.ok()) {
    *why = std::string("the font library could not start: ") + sdl.getError();
    return std::nullopt;
  }
  std::unique_ptr<TTF_Font, FontCloser> font(
      sdl.openFont(name.c_str(), kPointSize), FontCloser{&sdl});
  if (!font) {
    *why = "the VGA font " + name +
           " could not be read (Debian package fonts-pc): " + sdl.getError();
    return std::nullopt;
  }
  sdl.setFontHinting(font.get(), TTF_HINTING_NONE);
  std::array<GlyphSet::Glyph, 256> glyphs{};
  int fontWidth = 0;
  for (int code = 0; code < 256; ++code) {
    const char32_t ch = cp437ToUnicode(static_cast<uint8_t>(code));
    int width = 0;
    std::optional<GlyphSet::Glyph> glyph;
    // Asked first because the library would otherwise draw the font's substitute for a missing
    // character, which could pass as a glyph.
    if (sdl.glyphIsProvided32(font.get(), static_cast<Uint32>(ch))) {
      glyph = renderGlyph(sdl, font.get(), ch, &width);
    }
    // The first glyph sets the width and the others must match it: 9 followed by 8 is refused.
    if (!glyph || (fontWidth != 0 && width != fontWidth) || width < 8) {
      *why = name + " is not a VGA font of 8 or 9 by 16 pixels with every " +
             "glyph of code page 437 (code " + std::to_string(code) + ")";
      return std::nullopt;
    }
    fontWidth = width;
    glyphs[static_cast<size_t>(code)] = *glyph;
  }
  return GlyphSet(fontWidth, glyphs);
}

}  // namespace lf
