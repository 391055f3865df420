#pragma once
// The built-in particle shapes, drawn in code into one small RGBA page so that effects need
// no art of their own: "fx/soft" (a round dot with a soft edge), "fx/spark" (a streak, long
// along x), "fx/star" (a four-point glint with a bright core), "fx/ring" (a thin circle).
// All are white with the shape in alpha, for tinting. An atlas sprite of the same name wins,
// so real art can replace any of them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct ParticleShapeCell {
  std::string name;
  Rect rect;  // pixels in the page, origin top-left
};

struct ParticleShapePage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, straight (not premultiplied) alpha
  std::vector<ParticleShapeCell> cells;
  // Pixels per world unit of the cells: a cell drawn at size 1 is one unit across.
  float pixelsPerUnit = 64.f;
};

ParticleShapePage DrawParticleShapes();

}  // namespace engine
