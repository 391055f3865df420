#pragma once
// What the root <svg> element of a sprite file says about itself: its declared size, the
// pivot and nine-slice borders the art carries (data-pivot, data-border), and what cutting
// its raster into bands needs to know. A plain text scan; nothing past the root tag is read.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::atlas {

// What the root <svg> element says about itself.
struct SvgHeader {
  float width = 0.f, height = 0.f;
  bool hasPivot = false;
  Vec2 pivot{0.5f, 0.5f};
  bool hasBorder = false;
  float border[4] = {0, 0, 0, 0};
  // What cutting the raster into bands needs to know.
  std::size_t tagStart = std::string::npos, tagEnd = 0;  // "<svg" and its closing '>'
  bool wholeNumberSize = false;  // width and height are plain whole numbers (pixels)
  bool hasViewBox = false;
  float viewBox[4] = {0, 0, 0, 0};
  bool plainTag = true;                      // no preserveAspectRatio, nothing odd in the tag
  std::vector<std::string> otherAttributes;  // name="value", as written
};

// The header of the first <svg> tag in the text (zero sizes when there is none).
SvgHeader ReadSvgHeader(const std::string& text);

}  // namespace engine::atlas
