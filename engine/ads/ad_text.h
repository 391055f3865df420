#pragma once
// Text for the test network's placeholder ads: a line of text rasterised once into RGBA
// pixels (white, coverage in alpha) with the system's DejaVu Sans Bold (engine/render's
// GlyphFont).
// The placeholders do not wait for the UI toolkit's labels: they draw over everything and
// need nothing but a string at a pixel size. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/glyph_rasteriser.h"

namespace engine {

class AdTextRasteriser {
 public:
  AdTextRasteriser() = default;
  ~AdTextRasteriser() = default;
  AdTextRasteriser(const AdTextRasteriser&) = delete;
  AdTextRasteriser& operator=(const AdTextRasteriser&) = delete;

  // False (and nothing written) when no font can be found or the text is empty; the ads
  // then draw without their captions.
  bool Rasterise(std::string_view utf8, int pixelSize, std::vector<std::uint8_t>& rgba, int& width,
                 int& height);

 private:
  GlyphFont* FontAt(int pixelSize);

  bool failed_ = false;  // no font: do not look again every frame
  std::string path_;
  std::map<int, std::unique_ptr<GlyphFont>> fonts_;
  RgbaBitmap rendered_;
};

}  // namespace engine
