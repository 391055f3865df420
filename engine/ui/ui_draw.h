#pragma once
// What the UI hands to the renderer each frame: textured, coloured triangles in screen
// pixels (origin bottom-left, y up, as engine::RenderSystem takes them), cut into batches by
// texture and clip rectangle, in draw order. Widgets write into it through UiDrawContext
// while the UI system walks the tree; the storage is kept from frame to frame, so a steady
// UI allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"

namespace engine {

// A picture widgets draw: a texture page of the renderer and where on it.
struct UiSprite {
  int texture = -1;                // -1: plain white (no texture)
  Rect uv{0, 0, 1, 1};             // normalised; rows top-down as stored in the page
  Vec2 size{0.f, 0.f};             // native size in canvas units
  float border[4] = {0, 0, 0, 0};  // 9-slice borders in canvas units: left, bottom, right, top
  bool valid = false;
};

struct UiDrawBatch {
  int texture = -1;
  bool clipped = false;
  Rect clip;  // screen pixels
  std::uint32_t firstVertex = 0, vertexCount = 0;
  std::uint32_t firstIndex = 0, indexCount = 0;  // indices count from firstVertex
};

class UiDrawList {
 public:
  // Texture ids: 0 and up are the renderer's, -1 is plain white, and -2 down are the pages
  // of the glyph atlas (the UI system maps them to its textures when it submits).
  static constexpr int FontPageTexture(int page) { return -2 - page; }
  static constexpr int FontPageOf(int texture) { return -2 - texture; }

  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
  void Reserve(std::size_t quads) {
    vertices.reserve(quads * 4);
    indices.reserve(quads * 6);
    batches.reserve(64);
  }
  // Corners in order bottom-left, top-left, top-right, bottom-right, with their uvs.
  void AddQuad(int texture, const Rect* clip, const Vec2 pos[4], const Vec2 uv[4], Color color);
  // A triangle fan around pos[0] (radial fills).
  void AddFan(int texture, const Rect* clip, const Vec2* pos, const Vec2* uv, int count,
              Color color);
  std::size_t QuadCount() const { return indices.size() / 6; }

  std::vector<UiVertex> vertices;
  std::vector<int> indices;
  std::vector<UiDrawBatch> batches;

 private:
  UiDrawBatch& Batch(int texture, const Rect* clip);
};

// Passed to each graphic as it draws.
struct UiDrawContext {
  UiDrawList* list = nullptr;
  Affine2 toScreen;   // the graphic's local space → screen pixels
  float alpha = 1.f;  // canvas groups' alpha multiplied down the tree
  const Rect* clip = nullptr;
  float pixelsPerUnit = 1.f;  // canvas units → screen pixels, for crisp glyphs

  Vec2 ToScreen(Vec2 local) const { return toScreen.Apply(local); }
};

}  // namespace engine
