#pragma once
// Text for the test network's placeholder ads: a line of text rasterised once into RGBA
// pixels (white, coverage in alpha) with the system's DejaVu Sans Bold through SDL_ttf.
// The placeholders do not wait for the UI toolkit's labels: they draw over everything and
// need nothing but a string at a pixel size. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;

namespace engine {

class AdTextRasteriser {
 public:
  AdTextRasteriser() = default;
  ~AdTextRasteriser();
  AdTextRasteriser(const AdTextRasteriser&) = delete;
  AdTextRasteriser& operator=(const AdTextRasteriser&) = delete;

  // False (and nothing written) when no font can be found or the text is empty; the ads
  // then draw without their captions.
  bool Rasterise(std::string_view utf8, int pixelSize, std::vector<std::uint8_t>& rgba, int& width,
                 int& height);

 private:
  _TTF_Font* FontAt(int pixelSize);

  bool started_ = false;  // SDL_ttf initialised by us (it counts its users)
  bool failed_ = false;   // no font: do not look again every frame
  std::string path_;
  std::map<int, _TTF_Font*> fonts_;
};

}  // namespace engine
