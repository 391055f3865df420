#pragma once
// PNG, JPEG, GIF (its first frame) and WebP files into plain RGBA pixels, for pictures that arrive
// at run time (web banners, promotion icons). The header is read before anything is inflated, so a
// small file that claims a huge picture costs nothing. Decoding may run on any thread (the
// first decode opens SDL2_image: engine/render/image_library.h); nothing here touches a
// renderer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Four bytes a pixel in R, G, B, A order, rows top to bottom with no padding.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  bool Empty() const { return width <= 0 || height <= 0; }
  int Pitch() const { return width * 4; }
};

// The file starts like a PNG or a JPEG (says nothing about the rest of it).
bool LooksLikePngOrJpeg(std::string_view data);

// Reads width and height from a PNG, JPEG, GIF or WebP header without decoding; false for
// anything else.
bool PeekImageSize(std::string_view data, int& width, int& height);

// Frees what decoding kept for the calling thread (SDL's per-thread error text). A thread
// other than the main one calls it before it ends.
void EndImageDecodingOnThisThread();

// Decodes a PNG, JPEG, GIF or WebP of at most maxWidth x maxHeight pixels into `out`. Any other
// file, a damaged one or a bigger picture gives false, `out` empty and the reason in `error`.
bool DecodeImage(std::string_view data, int maxWidth, int maxHeight, RgbaImage& out,
                 std::string& error);

}  // namespace engine
