#pragma once
// Draws a sprite with its object's world transform. Renderers with a higher sorting order
// draw over lower ones; equal orders draw in the order they were enabled.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(const Sprite* sprite) : sprite_(sprite) {}

  const Sprite* GetSprite() const { return sprite_; }
  void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
  // By atlas name ("world/coal"); a missing name gives the placeholder and a warning.
  void SetSprite(std::string_view name);

  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool on) { flipX_ = on; }
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool on) { flipY_ = on; }
  // Additive adds the sprite's light to what is under it (glows); Alpha covers it.
  BlendMode GetBlendMode() const { return blend_; }
  void SetBlendMode(BlendMode mode) { blend_ = mode; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // The sprite's four corners in world space (bottom-left, top-left, top-right,
  // bottom-right, before flipping); all at the position when there is no sprite.
  void WorldCorners(Vec2 out[4]) const;
  // World-space bounding box of those corners.
  Rect Bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  const Sprite* sprite_ = nullptr;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
  int sortingOrder_ = 0;
  BlendMode blend_ = BlendMode::Alpha;
  int slot_ = -1;  // index in the render registry while enabled
  friend struct RendererSlots;
};

}  // namespace engine
