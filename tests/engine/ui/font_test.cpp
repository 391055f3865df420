#include "engine/ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

// SDL_ttf's own rendering of one glyph, as RGBA bytes, for comparison.
struct Oracle {
  TTF_Font* font = nullptr;
  Oracle(const std::string& path, int size) {
    TTF_Init();
    font = TTF_OpenFont(path.c_str(), size);
  }
  ~Oracle() {
    if (font) TTF_CloseFont(font);
    TTF_Quit();
  }
  SDL_Surface* Render(char32_t cp) const {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(s);
    return rgba;
  }
};

const std::uint8_t* PagePixel(const FontCache::Page& p, int x, int y) {
  return p.pixels.data() + (static_cast<std::size_t>(y) * FontCache::kPageSize + x) * 4;
}

// Every glyph in the pages is SDL_ttf's bitmap byte for byte, none of its ink is cut off, and
// the border around it stays transparent so neighbours cannot bleed in under filtering.
TEST(GlyphPages, HoldExactlyWhatSdlTtfRendersWithAClearBorder) {
  struct Case {
    FontFace face;
    int size;
    char32_t cp;
  };
  const Case cases[] = {
      {FontFace::Regular, 20, U'A'},   {FontFace::Regular, 20, U'g'},  // below the baseline
      {FontFace::Regular, 31, U'J'},   {FontFace::Bold, 14, U'W'},     // left of the pen
      {FontFace::Bold, 48, U'\u00E9'}, {FontFace::Regular, 9, U'%'},   // non-ASCII; tiny
  };
  FontCache& fonts = FontCache::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " U+" + std::to_string(static_cast<unsigned>(c.cp)));
    GlyphAtlas* atlas = fonts.Atlas(c.face, c.size);
    ASSERT_NE(atlas, nullptr);
    const GlyphInfo& g = atlas->Glyph(c.cp);
    ASSERT_GE(g.page, 0);
    const FontCache::Page& page = fonts.Pages()[g.page];
    const int x0 = static_cast<int>(g.uv.x * FontCache::kPageSize + 0.5f);
    const int y0 = static_cast<int>(g.uv.y * FontCache::kPageSize + 0.5f);
    const int w = g.maxX - g.minX, h = g.maxY - g.minY;

    Oracle oracle(fonts.FacePath(c.face), c.size);
    ASSERT_NE(oracle.font, nullptr);
    SDL_Surface* cell = oracle.Render(c.cp);
    ASSERT_NE(cell, nullptr);
    int minx, maxx, miny, maxy, advance;
    TTF_GlyphMetrics32(oracle.font, c.cp, &minx, &maxx, &miny, &maxy, &advance);
    EXPECT_EQ(g.advance, static_cast<float>(advance));
    EXPECT_EQ(g.minX, minx);
    EXPECT_EQ(g.maxY, maxy);
    const int srcX = minx - std::min(0, minx), srcY = TTF_FontAscent(oracle.font) - maxy;
    long cellInk = 0, pageInk = 0;
    for (int y = 0; y < cell->h; ++y)
      for (int x = 0; x < cell->w; ++x)
        cellInk += static_cast<const std::uint8_t*>(cell->pixels)[y * cell->pitch + x * 4 + 3];
    for (int y = 0; y < h; ++y) {
      const auto* want =
          static_cast<const std::uint8_t*>(cell->pixels) + (srcY + y) * cell->pitch + srcX * 4;
      ASSERT_EQ(std::memcmp(PagePixel(page, x0, y0 + y), want, static_cast<std::size_t>(w) * 4), 0)
          << "row " << y;
      for (int x = 0; x < w; ++x) pageInk += PagePixel(page, x0 + x, y0 + y)[3];
    }
    EXPECT_EQ(pageInk, cellInk);
    SDL_FreeSurface(cell);

    for (int y = y0 - 1; y <= y0 + h; ++y)
      for (int x = x0 - 1; x <= x0 + w; ++x) {
        if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) continue;
        if (x < 0 || y < 0 || x >= FontCache::kPageSize || y >= FontCache::kPageSize) continue;
        const std::uint8_t* p = PagePixel(page, x, y);
        ASSERT_EQ(p[3], 0) << x << "," << y;
        ASSERT_EQ(p[0] & p[1] & p[2], 255) << x << "," << y;
      }
  }
}

TEST(GlyphPages, SpacesAndMissingGlyphsDrawNothingOrTheReplacement) {
  GlyphAtlas* atlas = FontCache::Get().Atlas(FontFace::Regular, 20);
  ASSERT_NE(atlas, nullptr);
  const GlyphInfo& space = atlas->Glyph(U' ');
  EXPECT_EQ(space.page, -1);
  EXPECT_GT(space.advance, 0.f);
  // A private-use codepoint no face has falls back to the replacement glyph, drawn.
  const GlyphInfo& missing = atlas->Glyph(U'\U000F0001');
  const GlyphInfo& replacement = atlas->Glyph(U'\uFFFD');
  EXPECT_GE(missing.page, 0);
  EXPECT_EQ(missing.advance, replacement.advance);
  EXPECT_EQ(missing.maxX - missing.minX, replacement.maxX - replacement.minX);
}

}  // namespace
}  // namespace engine
