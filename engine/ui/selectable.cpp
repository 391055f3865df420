/*
 * Reduces the interactable flag, the canvas groups and the pointer flags to one state, and fades
 * the target graphic's tint to that state's colour. Pointer handlers just set flags; LateUpdate
 * notices that the wanted colour differs from the fade's target and starts a new fade. Enabling or
 * changing the graphic skips the fade.
 */
#include "engine/ui/selectable.h"

#include "engine/time/time.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* g) {
  // White leaves the old graphic's own colour unmultiplied, so it does not keep the last state's
  // tint.
  if (Graphic* old = target_.Get()) old->SetTint(Color::White());
  target_ = g;
  ApplyTransitionInstantly();
}

Selectable::State Selectable::CurrentState() const {
  return StateFor(IsInteractable());
}

// Order matters: disabled beats the pointer flags. Sliding off while holding shows Normal, and
// sliding back shows Pressed again.
Selectable::State Selectable::StateFor(bool interactable) const {
  if (!interactable) return State::Disabled;
  if (pointerDown_ && pointerInside_) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

Color Selectable::StateColor(State s) const {
  Color c;
  switch (s) {
    case State::Normal:
      c = colors_.normal;
      break;
    case State::Highlighted:
      c = colors_.highlighted;
      break;
    case State::Pressed:
      c = colors_.pressed;
      break;
    case State::Disabled:
      c = colors_.disabled;
      break;
  }
  // Alpha is scaled too: a multiplier of 2 turns the default disabled alpha of 0.5 into 1.
  float m = colors_.colorMultiplier;
  return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::Awake() {
  if (!target_.Get()) target_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  ApplyTransitionInstantly();
}

void Selectable::OnDisable() {
  // Clearing both flags keeps an old press or hover from showing when the widget is enabled again.
  pointerDown_ = pointerInside_ = false;
  if (Graphic* g = target_.Get()) g->SetTint(Color::White());
}

void Selectable::ApplyTransitionInstantly() {
  fadeTo_ = StateColor(CurrentState());
  fadeFrom_ = fadeTo_;
  // A full fadeTime_ marks the fade as finished, so LateUpdate does not restart it.
  fadeTime_ = colors_.fadeDuration;
  fadeStarted_ = true;
  if (Graphic* g = target_.Get()) g->SetTint(fadeTo_);
}

void Selectable::LateUpdate() {
  Graphic* g = target_.Get();
  if (!g) return;
  // The groups are asked again just when their version number changes; the answer is kept between.
  if (std::uint64_t now = CanvasGroup::InteractionVersion(); now != groupsAskedAt_) {
    groupsAskedAt_ = now;
    groupsAllow_ = CanvasGroup::AllowsInteraction(gameObject());
  }
  Color want = StateColor(StateFor(interactable_ && groupsAllow_));
  if (!fadeStarted_) {
    ApplyTransitionInstantly();
    return;
  }
  if (want != fadeTo_) {
    // Starting from the tint on screen avoids a jump when the state changes mid-fade.
    fadeFrom_ = g->Tint();
    fadeTo_ = want;
    fadeTime_ = 0.f;
  }
  // Most buttons sit still most frames: a finished fade has nothing to write.
  if (fadeTime_ >= colors_.fadeDuration && g->Tint() == fadeTo_) return;
  fadeTime_ += Time::UnscaledDeltaTime();
  // After 0.025 of a 0.1 second fade, t is 0.25. At the end fadeTo_ is written exactly, which lets
  // the equality test above stop further work.
  float t = colors_.fadeDuration > 0.f ? fadeTime_ / colors_.fadeDuration : 1.f;
  g->SetTint(t >= 1.f ? fadeTo_ : Color::Lerp(fadeFrom_, fadeTo_, t));
}

void Selectable::OnPointerDown(PointerEventData& /*e*/) {
  // A press made while not interactable is not remembered, whereas hover is tracked regardless, so
  // the highlight is right once the widget becomes interactable.
  if (IsInteractable()) pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData& /*e*/) {
  pointerDown_ = false;
}
void Selectable::OnPointerEnter(PointerEventData& /*e*/) {
  pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData& /*e*/) {
  pointerInside_ = false;
}

void Button::OnPointerClick(PointerEventData& /*e*/) {
  Press();
}

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
