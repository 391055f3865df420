#pragma once
// Base of everything the UI draws: a colour, a raycast-target flag (whether it catches
// pointers) and a tint that buttons multiply in for their pressed / disabled looks.
// A graphic draws in its rect, in hierarchy order: later siblings and children on top.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_draw.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  virtual void SetColor(Color c) { color_ = c; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { SetColor(color_.WithAlpha(a)); }

  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // Selectable transitions multiply this in; it is not the designer's colour.
  Color Tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  Color DrawColor(float groupAlpha) const {
    Color c = color_ * tint_;
    c.a *= groupAlpha;
    return c;
  }

  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  // Writes this graphic's triangles. The rect is synced before this is called.
  virtual void Populate(UiDrawContext& ctx) = 0;
  // A finer hit test in local space, after the rect test passed.
  virtual bool RaycastLocal(Vec2 /*local*/) const { return true; }

  void Awake() override;

 protected:
  Color color_ = Color::White();

 private:
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace engine
