#include "engine/render/png_codec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace engine::atlas {
namespace {

// Pixels with what atlas pages hold: transparency, flat colour, rows repeating the one above,
// soft edges and noise that matches nothing.
std::vector<std::uint8_t> PagePixels(int w, int h, unsigned seed) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
  unsigned state = seed * 2654435761u + 1;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(state >> 24);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      int zone = (x * 4 / std::max(w, 1) + y * 3 / std::max(h, 1)) % 4;
      if (zone == 0) continue;  // transparent
      if (zone == 1) {          // flat
        p[0] = 200, p[1] = 57, p[2] = 43, p[3] = 255;
      } else if (zone == 2) {  // a ramp along the row, the same on every row
        p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(x * 3), p[2] = 9,
        p[3] = static_cast<std::uint8_t>(128 + x % 128);
      } else {
        for (int c = 0; c < 4; ++c) p[c] = next();
      }
    }
  return px;
}

// libpng (through SDL_image) as an independent reader.
std::vector<std::uint8_t> ReadWithLibpng(const std::string& png, int& w, int& h) {
  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
  SDL_Surface* s = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  std::vector<std::uint8_t> out;
  if (!s) return out;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  w = rgba->w;
  h = rgba->h;
  out.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[static_cast<std::size_t>(y) * w * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(w) * 4);
  SDL_FreeSurface(rgba);
  return out;
}

TEST(AtlasPngTest, PagesReadBackExactlyAndAreValidPngs) {
  struct Size {
    int w, h;
  };
  // One pixel; narrower than a pixel match; odd widths; rows longer than deflate's window,
  // where nothing may refer to the row above.
  for (Size size :
       {Size{1, 1}, Size{1, 9}, Size{3, 2}, Size{67, 41}, Size{256, 256}, Size{8200, 3}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    std::vector<std::uint8_t> px = PagePixels(size.w, size.h, size.w + size.h);
    std::string png = EncodePng(size.w, size.h, px.data());
    std::vector<std::uint8_t> back;
    std::string error;
    ASSERT_TRUE(DecodePng(png, size.w, size.h, back, &error)) << error;
    EXPECT_EQ(back, px);
    // Straight into rows further apart than the picture is wide, as a texture's may be.
    const int pitch = size.w * 4 + 12;
    std::vector<std::uint8_t> into(static_cast<std::size_t>(pitch) * size.h, 0xee);
    ASSERT_TRUE(DecodePngInto(png, size.w, size.h, into.data(), pitch, &error)) << error;
    for (int y = 0; y < size.h; ++y) {
      ASSERT_EQ(std::memcmp(&into[static_cast<std::size_t>(y) * pitch],
                            &px[static_cast<std::size_t>(y) * size.w * 4],
                            static_cast<std::size_t>(size.w) * 4),
                0)
          << "row " << y;
      EXPECT_EQ(into[static_cast<std::size_t>(y) * pitch + size.w * 4], 0xee) << "row " << y;
    }
    int w = 0, h = 0;
    EXPECT_EQ(ReadWithLibpng(png, w, h), px) << IMG_GetError();
    EXPECT_EQ(w, size.w);
    EXPECT_EQ(h, size.h);
  }
  // Empty and flat areas become matches: a blank page is a few dozen bytes per row.
  std::vector<std::uint8_t> blank(512 * 512 * 4, 0);
  EXPECT_LT(EncodePng(512, 512, blank.data()).size(), 512u * 64);
}

TEST(AtlasPngTest, DamagedOrUnexpectedPngsAreRefusedNeverMisread) {
  const int w = 23, h = 17;
  std::vector<std::uint8_t> px = PagePixels(w, h, 7);
  const std::string png = EncodePng(w, h, px.data());
  std::vector<std::uint8_t> out, into(px.size());
  for (std::size_t i = 0; i < png.size(); ++i) {
    std::string bad = png;
    bad[i] = static_cast<char>(bad[i] ^ 0x41);
    EXPECT_FALSE(DecodePng(bad, w, h, out)) << "byte " << i << " flipped";
    EXPECT_FALSE(DecodePngInto(bad, w, h, into.data(), w * 4)) << "byte " << i << " flipped";
  }
  for (std::size_t n = 0; n < png.size(); ++n) {
    EXPECT_FALSE(DecodePng(std::string_view(png).substr(0, n), w, h, out)) << "cut at " << n;
    EXPECT_FALSE(DecodePngInto(std::string_view(png).substr(0, n), w, h, into.data(), w * 4));
  }
  EXPECT_FALSE(DecodePng(png + "x", w, h, out));
  for (auto [ew, eh] : {std::pair{w + 1, h}, std::pair{w, h - 1}, std::pair{0, 0}})
    EXPECT_FALSE(DecodePng(png, ew, eh, out)) << ew << "x" << eh;
  EXPECT_FALSE(DecodePngInto(png, w, h, into.data(), w * 4 - 4))
      << "rows narrower than the picture";

  // A PNG from another writer is either read exactly or refused.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  const std::string file = ::testing::TempDir() + "/atlas_png_foreign.png";
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
  SDL_FreeSurface(s);
  size_t size = 0;
  void* bytes = SDL_LoadFile(file.c_str(), &size);
  ASSERT_NE(bytes, nullptr);
  std::string foreign(static_cast<const char*>(bytes), size);
  SDL_free(bytes);
  std::remove(file.c_str());
  if (DecodePng(foreign, w, h, out)) {
    EXPECT_EQ(out, px);
  }
}

}  // namespace
}  // namespace engine::atlas
