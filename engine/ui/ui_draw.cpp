/*
 * Turns quads and fans into vertices, indices and batches. An add first drops what cannot show (no
 * alpha, an empty clip, points outside the clip), then asks Batch for a place, and last appends
 * its points and raises that batch's counts. The checks come before Batch so that a dropped shape
 * leaves no empty batch behind.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>

namespace engine {

namespace {
// True when nothing of the points can show inside the clip rect.
bool OutsideClip(const Rect* clip, const Vec2* pos, int count) {
  if (!clip) return false;
  float x0 = pos[0].x, x1 = pos[0].x, y0 = pos[0].y, y1 = pos[0].y;
  for (int i = 1; i < count; ++i) {
    x0 = std::min(x0, pos[i].x), x1 = std::max(x1, pos[i].x);
    y0 = std::min(y0, pos[i].y), y1 = std::max(y1, pos[i].y);
  }
  // The test is on the bounding box, so a turned shape near a corner may be kept; one that merely
  // touches the clip's edge counts as outside.
  return x1 <= clip->xMin() || x0 >= clip->xMax() || y1 <= clip->yMin() || y0 >= clip->yMax();
}
}  // namespace

UiDrawBatch& UiDrawList::Batch(int texture, const Rect* clip) {
  if (!batches.empty()) {
    // Joining just the last batch keeps the draw order: textures 1, 2, 1 make three batches.
    UiDrawBatch& last = batches.back();
    bool sameClip = last.clipped == (clip != nullptr) && (!clip || last.clip == *clip);
    if (last.texture == texture && sameClip) return last;
  }
  UiDrawBatch b;
  b.texture = texture;
  b.clipped = clip != nullptr;
  if (clip) b.clip = *clip;
  b.firstVertex = static_cast<std::uint32_t>(vertices.size());
  b.firstIndex = static_cast<std::uint32_t>(indices.size());
  batches.push_back(b);
  return batches.back();
}

void UiDrawList::AddQuad(int texture, const Rect* clip, const Vec2 pos[4], const Vec2 uv[4],
                         Color color) {
  if (color.a <= 0.f) return;
  if (clip && (clip->width <= 0.f || clip->height <= 0.f)) return;
  if (OutsideClip(clip, pos, 4)) return;  // scrolled out of its viewport
  UiDrawBatch& b = Batch(texture, clip);
  // Indices count from the batch's first vertex: the second quad of a batch has base 4 and adds 4,
  // 5, 6, 4, 6, 7.
  int base = static_cast<int>(b.vertexCount);
  for (int i = 0; i < 4; ++i) vertices.push_back({pos[i], uv[i], color});
  const int q[6] = {0, 1, 2, 0, 2, 3};
  for (int k : q) indices.push_back(base + k);
  b.vertexCount += 4;
  b.indexCount += 6;
}

void UiDrawList::AddFan(int texture, const Rect* clip, const Vec2* pos, const Vec2* uv, int count,
                        Color color) {
  if (color.a <= 0.f || count < 3) return;
  if (clip && (clip->width <= 0.f || clip->height <= 0.f)) return;
  if (OutsideClip(clip, pos, count)) return;
  UiDrawBatch& b = Batch(texture, clip);
  int base = static_cast<int>(b.vertexCount);
  for (int i = 0; i < count; ++i) vertices.push_back({pos[i], uv[i], color});
  // Five points make three triangles, so nine indices.
  for (int i = 1; i + 1 < count; ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
  b.vertexCount += static_cast<std::uint32_t>(count);
  b.indexCount += static_cast<std::uint32_t>(3 * (count - 2));
}

}  // namespace engine
