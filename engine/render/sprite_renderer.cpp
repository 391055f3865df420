/*
 * Keeps the list of enabled sprite renderers and computes their world corners. Enabling appends a
 * renderer and records its index in slot_; disabling nulls that entry, so the other indices stay
 * right. Until Compact closes the gaps, the list can hold nulls.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/render/render_registry.h"
#include "engine/render/sprites.h"

namespace engine {

struct RendererSlots {
  static std::vector<SpriteRenderer*>& List() {
    static std::vector<SpriteRenderer*> list;
    return list;
  }
  static bool& Holes() {
    static bool holes = false;
    return holes;
  }
  static void Add(SpriteRenderer* r) {
    if (r->slot_ >= 0) return;
    r->slot_ = static_cast<int>(List().size());
    List().push_back(r);
  }
  static void Remove(SpriteRenderer* r) {
    // A negative slot means not listed, so a repeated removal does nothing.
    if (r->slot_ < 0) return;
    List()[r->slot_] = nullptr;
    r->slot_ = -1;
    Holes() = true;
  }
  static void Compact() {
    if (!Holes()) return;
    auto& list = List();
    std::erase(list, nullptr);
    // Erasing shifts later entries: [A, null, C] becomes [A, C], so C's slot must go from 2 to 1
    // or Remove would clear the wrong entry.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->slot_ = static_cast<int>(i);
    Holes() = false;
  }
};

namespace render_registry {
void Add(SpriteRenderer* r) {
  RendererSlots::Add(r);
}
void Remove(SpriteRenderer* r) {
  RendererSlots::Remove(r);
}
std::vector<SpriteRenderer*>& Renderers() {
  return RendererSlots::List();
}
void Compact() {
  RendererSlots::Compact();
}
}  // namespace render_registry

void SpriteRenderer::SetSprite(std::string_view name) {
  sprite_ = Sprites::Get(name);
}

void SpriteRenderer::OnEnable() {
  RendererSlots::Add(this);
}
void SpriteRenderer::OnDisable() {
  RendererSlots::Remove(this);
}

void SpriteRenderer::WorldCorners(Vec2 out[4]) const {
  Affine2 m = transform().WorldMatrix();
  // Without a sprite all corners fall on the object's position, giving Bounds zero size.
  if (!sprite_) {
    for (int i = 0; i < 4; ++i) out[i] = {m.tx, m.ty};
    return;
  }
  Vec2 size = sprite_->Size();
  // Puts the pivot at the local origin: width 2 with pivot 0.25 spans -0.5 to 1.5.
  float x0 = -sprite_->pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -sprite_->pivot.y * size.y, y1 = y0 + size.y;
  out[0] = m.Apply({x0, y0});
  out[1] = m.Apply({x0, y1});
  out[2] = m.Apply({x1, y1});
  out[3] = m.Apply({x1, y0});
}

Rect SpriteRenderer::Bounds() const {
  Vec2 c[4];
  WorldCorners(c);
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  // Rotation or mirroring can make any corner the extreme one.
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, c[i].x);
    maxX = std::max(maxX, c[i].x);
    minY = std::min(minY, c[i].y);
    maxY = std::max(maxY, c[i].y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
