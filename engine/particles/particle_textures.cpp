#include "engine/particles/particle_textures.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kCell = 64;

float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// Coverage of each shape at a point of its cell, u and v in [-1, 1].
float SoftDot(float u, float v) {
  float r = std::sqrt(u * u + v * v);
  // A solid middle and a long soft shoulder, so small dots still read as round.
  return 1.f - Smooth(0.35f, 1.f, r);
}

float Spark(float u, float v) {
  // An ellipse four times as long as it is high, brightest along its spine.
  float r = std::sqrt(u * u + (v * 4.f) * (v * 4.f));
  return 1.f - Smooth(0.45f, 1.f, r);
}

float Star(float u, float v) {
  float au = std::fabs(u), av = std::fabs(v);
  float r = std::sqrt(u * u + v * v);
  // Four thin rays that taper towards the tips, over a small glow.
  float rayH = (1.f - Smooth(0.f, 0.13f * (1.f - au), av)) * (1.f - Smooth(0.6f, 1.f, au));
  float rayV = (1.f - Smooth(0.f, 0.13f * (1.f - av), au)) * (1.f - Smooth(0.6f, 1.f, av));
  float core = 1.f - Smooth(0.12f, 0.42f, r);
  return std::clamp(std::max({rayH, rayV, core}), 0.f, 1.f);
}

float Ring(float u, float v) {
  float r = std::sqrt(u * u + v * v);
  float d = std::fabs(r - 0.82f);
  return 1.f - Smooth(0.05f, 0.14f, d);
}

}  // namespace

ParticleShapePage DrawParticleShapes() {
  using Shape = float (*)(float, float);
  struct Entry {
    const char* name;
    Shape fn;
  };
  static constexpr Entry kShapes[] = {
      {"fx/soft", SoftDot}, {"fx/spark", Spark}, {"fx/star", Star}, {"fx/ring", Ring}};
  constexpr int kCount = static_cast<int>(std::size(kShapes));
  // One pixel of clear border round each cell keeps neighbours from bleeding in.
  constexpr int kStride = kCell + 2;

  ParticleShapePage page;
  page.width = kStride * kCount;
  page.height = kStride;
  // White everywhere, even where clear, so filtering at the edges never darkens a tint.
  page.rgba.assign(static_cast<std::size_t>(page.width) * page.height * 4, 255);
  for (std::size_t i = 3; i < page.rgba.size(); i += 4) page.rgba[i] = 0;
  for (int s = 0; s < kCount; ++s) {
    int x0 = s * kStride + 1, y0 = 1;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        // Four samples per pixel smooth the thin shapes.
        float a = 0.f;
        for (int sy = 0; sy < 2; ++sy)
          for (int sx = 0; sx < 2; ++sx) {
            float u = ((x + 0.25f + 0.5f * sx) / kCell) * 2.f - 1.f;
            float v = ((y + 0.25f + 0.5f * sy) / kCell) * 2.f - 1.f;
            a += kShapes[s].fn(u, v);
          }
        a *= 0.25f;
        std::size_t i = (static_cast<std::size_t>(y0 + y) * page.width + (x0 + x)) * 4;
        page.rgba[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
      }
    }
    page.cells.push_back(
        {kShapes[s].name, Rect{static_cast<float>(x0), static_cast<float>(y0),
                               static_cast<float>(kCell), static_cast<float>(kCell)}});
  }
  page.pixelsPerUnit = static_cast<float>(kCell);
  return page;
}

}  // namespace engine
