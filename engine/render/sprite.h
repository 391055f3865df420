#pragma once
// A sprite is a rectangle of a texture page with a pivot and a size in world (or canvas)
// units. Sprites from the atlas live as long as the process; a null `const Sprite*` means
// "nothing to draw" for a sprite renderer.
#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace engine {

// A texture known to the render system. The atlas pages are ids 0..pages-1 in every
// render system; textures made at run time (glyphs, downloaded images) come after them.
using TextureId = std::int32_t;
inline constexpr TextureId kNoTexture = -1;

// How a texture is sampled. Art shown at its own pixel size (the UI at 1:1) stays crisp with
// Nearest; world art, scaled and turned, wants Linear.
enum class TextureFilter : std::uint8_t { Linear, Nearest };
// How a quad meets what is under it: Alpha covers it, Additive adds light (sparks, glows).
enum class BlendMode : std::uint8_t { Alpha, Additive };

// A texture id also says how it is sampled: with this bit set, the same texture is drawn with
// Nearest. Sprites carry it in their `texture`, so every path that draws a sprite (sprite
// renderers, particles, UI images) samples it as its art wants without being told.
inline constexpr TextureId kNearestSampling = TextureId{1} << 24;
constexpr TextureId WithFilter(TextureId id, TextureFilter filter) {
  if (id < 0) return id;
  return filter == TextureFilter::Nearest ? (id | kNearestSampling) : (id & ~kNearestSampling);
}
// The texture itself, whatever its sampling.
constexpr TextureId TextureSlotOf(TextureId id) {
  return id < 0 ? id : (id & ~kNearestSampling);
}
constexpr TextureFilter FilterOf(TextureId id) {
  return id >= 0 && (id & kNearestSampling) ? TextureFilter::Nearest : TextureFilter::Linear;
}

struct Sprite {
  std::string name;  // "world/coal"; empty for run-time sprites
  TextureId texture = kNoTexture;
  // Source rectangle in texture pixels, origin at the page's top-left.
  Rect rect;
  // Normalised texture coordinates of the rectangle's top-left and bottom-right corners.
  Vec2 uvMin, uvMax;
  // Normalised within the rectangle, (0, 0) bottom-left, (0.5, 0.5) the centre.
  Vec2 pivot{0.5f, 0.5f};
  // Texture pixels per world unit (100 for world art at quality 1, 1 for UI art).
  float pixelsPerUnit = 100.f;
  // Nine-slice borders in texture pixels: left, bottom, right, top (all 0 = not sliced).
  float borderLeft = 0.f, borderBottom = 0.f, borderRight = 0.f, borderTop = 0.f;
  bool placeholder = false;  // the magenta stand-in for a missing file

  TextureFilter Filter() const { return FilterOf(texture); }

  // Size in units (world units, or canvas units for UI art).
  Vec2 Size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
  bool HasBorder() const {
    return borderLeft > 0.f || borderBottom > 0.f || borderRight > 0.f || borderTop > 0.f;
  }
};

}  // namespace engine
