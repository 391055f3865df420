/*
 * Opens a font through SDL_ttf, answers metric queries and turns glyphs or text into RGBA bitmaps.
 * Open gets a table of SDL_ttf calls, starts the library and loads the font; the GlyphFont it
 * returns works through that table until its destructor closes the font and then quits the
 * library. Both render methods pass SDL's surface to ToBitmap, which frees it.
 */
#include "engine/render/glyph_rasteriser.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/render/ttf_library.h"

#include <cstring>

namespace engine {
namespace {

// White lets a later multiplication by a colour give exactly that colour.
constexpr SDL_Color kWhite{255, 255, 255, 255};

// Takes ownership of `rendered`; whatever its format, the bitmap comes out as RGBA bytes.
bool ToBitmap(SDL_Surface* rendered, RgbaBitmap& out) {
  // Null means the render failed, so callers can pass its result straight in.
  if (!rendered) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return false;
  out.width = rgba->w;
  out.height = rgba->h;
  // Copied row by row, because the surface's pitch may be larger than the tightly packed row.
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
  std::string why;
  const ttf::TtfCalls* calls = ttf::Calls(why);
  if (!calls) {
    error = "cannot open " + path + ": " + why;
    return nullptr;
  }
  // Each successful init needs its own quit. The destructor does it for an opened font; the
  // failure path below must do it itself.
  if (calls->init() != 0) {
    error = std::string("SDL_ttf failed to start: ") + TTF_GetError();
    return nullptr;
  }
  TTF_Font* font = calls->openFont(path.c_str(), pixelSize);
  if (!font) {
    error = "cannot open " + path + ": " + TTF_GetError();
    calls->quit();
    return nullptr;
  }
  return std::unique_ptr<GlyphFont>(new GlyphFont(*calls, font));
}

GlyphFont::~GlyphFont() {
  calls_.closeFont(font_);
  calls_.quit();
}

int GlyphFont::Ascent() const {
  return calls_.ascent(font_);
}
int GlyphFont::Descent() const {
  return calls_.descent(font_);
}
int GlyphFont::LineSkip() const {
  return calls_.lineSkip(font_);
}
bool GlyphFont::HasKerning() const {
  return calls_.kerning(font_) != 0;
}

int GlyphFont::Kerning(char32_t previous, char32_t codepoint) const {
  return calls_.kerningSize(font_, previous, codepoint);
}

bool GlyphFont::Provides(char32_t codepoint) const {
  return calls_.provided(font_, codepoint) != 0;
}

bool GlyphFont::Metrics(char32_t codepoint, GlyphMetrics& out) const {
  return calls_.metrics(font_, codepoint, &out.minX, &out.maxX, &out.minY, &out.maxY,
                        &out.advance) == 0;
}

bool GlyphFont::RenderGlyph(char32_t codepoint, RgbaBitmap& out) const {
  return ToBitmap(calls_.renderGlyph(font_, codepoint, kWhite), out);
}

bool GlyphFont::RenderText(std::string_view utf8, RgbaBitmap& out) const {
  if (utf8.empty()) return false;
  // A string_view need not end in a null, which the C call relies on, so the text is copied.
  const std::string text(utf8);
  return ToBitmap(calls_.renderText(font_, text.c_str(), kWhite), out);
}

}  // namespace engine
