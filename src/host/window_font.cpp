#include "host/window_font.h"

#include <SDL_ttf.h>

#include <memory>

#include "console/cp437.h"

namespace lf {

namespace {

constexpr int kPointSize = 16;

struct FontCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// The library stays initialised while a font is read; it counts its users.
class TtfUse {
 public:
  TtfUse() : ok_(TTF_Init() == 0) {}
  ~TtfUse() {
    if (ok_) TTF_Quit();
  }
  TtfUse(const TtfUse&) = delete;
  TtfUse& operator=(const TtfUse&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// The glyph of `ch` as rows of bits; its width in `width`.
std::optional<GlyphSet::Glyph> renderGlyph(TTF_Font* font, char32_t ch,
                                           int* width) {
  const SDL_Color white{255, 255, 255, 255};
  std::unique_ptr<SDL_Surface, SurfaceFreer> surface(
      TTF_RenderGlyph32_Solid(font, static_cast<Uint32>(ch), white));
  if (!surface || surface->h != GlyphSet::kCellHeight ||
      surface->w > GlyphSet::kCellWidth) {
    return std::nullopt;
  }
  GlyphSet::Glyph glyph{};
  // A solid rendering is 8 bits per pixel: 0 for the background.
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      if (pixels[y * surface->pitch + x] != 0) {
        glyph[static_cast<size_t>(y)] |= static_cast<uint16_t>(1u << x);
      }
    }
  }
  *width = surface->w;
  return glyph;
}

}  // namespace

std::optional<GlyphSet> loadVgaFont(const std::filesystem::path& path,
                                    std::string* why) {
  const std::string name = path.string();
  TtfUse ttf;
  if (!ttf.ok()) {
    *why = std::string("the font library could not start: ") + TTF_GetError();
    return std::nullopt;
  }
  std::unique_ptr<TTF_Font, FontCloser> font(
      TTF_OpenFont(name.c_str(), kPointSize));
  if (!font) {
    *why = "the VGA font " + name +
           " could not be read (Debian package fonts-pc): " + TTF_GetError();
    return std::nullopt;
  }
  TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
  std::array<GlyphSet::Glyph, 256> glyphs{};
  int fontWidth = 0;
  for (int code = 0; code < 256; ++code) {
    const char32_t ch = cp437ToUnicode(static_cast<uint8_t>(code));
    int width = 0;
    std::optional<GlyphSet::Glyph> glyph;
    if (TTF_GlyphIsProvided32(font.get(), static_cast<Uint32>(ch))) {
      glyph = renderGlyph(font.get(), ch, &width);
    }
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
