#include "engine/render/glyph_rasteriser.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

namespace engine {
namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};

// Takes ownership of `rendered`; whatever its format, the bitmap comes out as RGBA bytes.
bool ToBitmap(SDL_Surface* rendered, RgbaBitmap& out) {
  if (!rendered) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return false;
  out.width = rgba->w;
  out.height = rgba->h;
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  out.pixels.resize(row * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.pixels.data() + row * static_cast<std::size_t>(y),
                static_cast<const std::uint8_t*>(rgba->pixels) +
                    static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y),
                row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

std::unique_ptr<GlyphFont> GlyphFont::Open(const std::string& path, int pixelSize,
                                           std::string& error) {
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf failed to start: ") + TTF_GetError();
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    error = "cannot open " + path + ": " + TTF_GetError();
    TTF_Quit();
    return nullptr;
  }
  return std::unique_ptr<GlyphFont>(new GlyphFont(font));
}

GlyphFont::~GlyphFont() {
  TTF_CloseFont(font_);
  TTF_Quit();
}

int GlyphFont::Ascent() const {
  return TTF_FontAscent(font_);
}
int GlyphFont::Descent() const {
  return TTF_FontDescent(font_);
}
int GlyphFont::LineSkip() const {
  return TTF_FontLineSkip(font_);
}
bool GlyphFont::HasKerning() const {
  return TTF_GetFontKerning(font_) != 0;
}

int GlyphFont::Kerning(char32_t previous, char32_t codepoint) const {
  return TTF_GetFontKerningSizeGlyphs32(font_, previous, codepoint);
}

bool GlyphFont::Provides(char32_t codepoint) const {
  return TTF_GlyphIsProvided32(font_, codepoint) != 0;
}

bool GlyphFont::Metrics(char32_t codepoint, GlyphMetrics& out) const {
  return TTF_GlyphMetrics32(font_, codepoint, &out.minX, &out.maxX, &out.minY, &out.maxY,
                            &out.advance) == 0;
}

bool GlyphFont::RenderGlyph(char32_t codepoint, RgbaBitmap& out) const {
  return ToBitmap(TTF_RenderGlyph32_Blended(font_, codepoint, kWhite), out);
}

bool GlyphFont::RenderText(std::string_view utf8, RgbaBitmap& out) const {
  if (utf8.empty()) return false;
  const std::string text(utf8);
  return ToBitmap(TTF_RenderUTF8_Blended(font_, text.c_str(), kWhite), out);
}

}  // namespace engine
