#pragma once
// A sprite from the atlas (by name, e.g. "ui/button") drawn in its rect: stretched, 9-sliced
// by the sprite's borders, or partly filled (horizontal, vertical or radial-360) by
// fillAmount. Without a sprite it is a plain quad of its colour.
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: Left / Right; vertical: Bottom / Top; radial: Bottom, Right, Top, Left.
  enum class Origin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  const std::string& SpriteName() const { return spriteName_; }
  // An empty name draws a plain quad. Unknown names log once and draw plain.
  void SetSprite(std::string_view name);
  // Draws this exact sprite (a texture the caller owns, e.g. a downloaded icon).
  void SetSprite(const UiSprite& sprite);
  const UiSprite& Sprite() const;
  bool HasSprite() const;

  Type GetType() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  Origin FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(Origin o) { fillOrigin_ = o; }
  bool FillClockwise() const { return clockwise_; }
  void SetFillClockwise(bool on) { clockwise_ = on; }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = math::Clamp01(f); }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool on) { fillCenter_ = on; }
  // Scales 9-slice borders: 2 makes them half as wide on screen.
  float PixelsPerUnitMultiplier() const { return borderScale_; }
  void SetPixelsPerUnitMultiplier(float m) { borderScale_ = m > 0.f ? m : 1.f; }

  // 9-slice borders in canvas units (left, bottom, right, top) in place of the sprite's own;
  // all zero goes back to the sprite's.
  void SetSliceBorder(float left, float bottom, float right, float top);

  // Makes the rect the sprite's native size.
  void SetNativeSize();

  void Populate(UiDrawContext& ctx) override;

  float MinWidth() const override { return 0.f; }
  float PreferredWidth() const override;
  float MinHeight() const override { return 0.f; }
  float PreferredHeight() const override;

 private:
  void DrawSimple(UiDrawContext& ctx, const UiSprite& s, Rect r, Color c);
  void DrawSliced(UiDrawContext& ctx, const UiSprite& s, Rect r, Color c);
  void DrawFilled(UiDrawContext& ctx, const UiSprite& s, Rect r, Color c);
  void DrawRadial(UiDrawContext& ctx, const UiSprite& s, Rect r, Color c);

  std::string spriteName_;
  mutable UiSprite sprite_;
  mutable std::uint64_t spriteGeneration_ = 0;
  bool explicitSprite_ = false;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  Origin fillOrigin_ = Origin::Bottom;
  bool clockwise_ = true;
  float fillAmount_ = 1.f;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  float borderScale_ = 1.f;
  float borderOverride_[4] = {0, 0, 0, 0};
};

}  // namespace engine
