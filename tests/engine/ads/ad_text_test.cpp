/*
 * Checks AdTextRasteriser against SDL_ttf itself: the same caption, font file and size must give
 * the same dimensions and the same RGBA bytes. Text or a size that leaves nothing to draw must be
 * refused.
 */
#include "engine/ads/ad_text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ui/font.h"

namespace engine {
namespace {

// The captions are SDL_ttf's blended rendering of the line, byte for byte.
TEST(AdText, CaptionsAreWhatSdlTtfRendersAndEmptyTextIsNothing) {
  const std::string bold = FontCache::Get().FacePath(FontFace::Bold);
  ASSERT_FALSE(bold.empty());
  AdTextRasteriser text;
  // The last caption holds two- and three-byte UTF-8 characters, so reading it as single-byte text
  // would show up.
  for (const auto& [caption, size] : {std::pair{"Test Ad 320x50", 18}, std::pair{"Rewarded", 40},
                                      std::pair{"Caf\xC3\xA9 \xE2\x80\x94 ok", 11}}) {
    SCOPED_TRACE(caption);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(text.Rasterise(caption, size, rgba, w, h));

    TTF_Init();
    TTF_Font* font = TTF_OpenFont(bold.c_str(), size);
    ASSERT_NE(font, nullptr);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, caption, SDL_Color{255, 255, 255, 255});
    SDL_Surface* want = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_EQ(w, want->w);
    ASSERT_EQ(h, want->h);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w) * h * 4);
    // Rows are compared one by one because an SDL surface may pad them to its pitch, while the
    // rasteriser's rows are packed at w * 4 bytes.
    for (int y = 0; y < h; ++y)
      ASSERT_EQ(std::memcmp(rgba.data() + static_cast<std::size_t>(y) * w * 4,
                            static_cast<const std::uint8_t*>(want->pixels) + y * want->pitch,
                            static_cast<std::size_t>(w) * 4),
                0)
          << "row " << y;
    SDL_FreeSurface(want);
    SDL_FreeSurface(s);
    TTF_CloseFont(font);
    TTF_Quit();
  }
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  // Both refusals come from the same rasteriser that has just drawn three captions, so earlier
  // results must not leak into them.
  EXPECT_FALSE(text.Rasterise("", 18, rgba, w, h));
  EXPECT_FALSE(text.Rasterise("x", 0, rgba, w, h));
}

}  // namespace
}  // namespace engine
