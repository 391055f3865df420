#pragma once
// Base of the widgets a player presses: an interactable flag (combined with the canvas
// groups above) and a colour transition on a target graphic — normal, highlighted (mouse
// over), pressed, disabled — multiplied into the graphic's colour and faded in real time.
// Button raises onClick on a click, only while interactable.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };
  struct ColorBlock {
    Color normal{1.f, 1.f, 1.f, 1.f};
    Color highlighted{0.96f, 0.96f, 0.96f, 1.f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;  // real seconds
  };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Own flag, enabled, and no canvas group above forbids it.
  bool IsInteractable() const;

  Graphic* TargetGraphic() const { return target_.Get(); }
  void SetTargetGraphic(Graphic* g);
  ColorBlock& Colors() { return colors_; }
  void SetColors(const ColorBlock& c) { colors_ = c; }

  State CurrentState() const;
  bool IsPointerInside() const { return pointerInside_; }
  bool IsPointerDown() const { return pointerDown_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  // Jumps the tint to the state's colour (no fade).
  void ApplyTransitionInstantly();

 private:
  Color StateColor(State s) const;
  State StateFor(bool interactable) const;

  bool interactable_ = true;
  Ref<Graphic> target_;
  ColorBlock colors_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  Color fadeFrom_, fadeTo_{1, 1, 1, 1};
  float fadeTime_ = 0.f;
  bool fadeStarted_ = false;
  // What the groups above said, and when: asked every frame, it rarely changes.
  bool groupsAllow_ = true;
  std::uint64_t groupsAskedAt_ = ~std::uint64_t{0};
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // What a click does, for code that presses a button itself.
  void Press();
};

}  // namespace engine
