/*
 * Keeps a switch's state and its checkmark's alpha in step: setting the state, changing the
 * graphic and enabling all end in ShowCheckmark, and listeners are called once the graphic has
 * been given the new value.
 */
#include "engine/ui/toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowCheckmark();
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowCheckmark();
}

void Toggle::SetCheckmark(Graphic* g) {
  checkmark_ = g;
  ShowCheckmark();
}

void Toggle::ShowCheckmark() {
  if (Graphic* g = checkmark_.Get()) {
    Color t = g->Tint();
    g->SetTint(t.WithAlpha(isOn_ ? 1.f : 0.f));
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowCheckmark();
}

void Toggle::OnPointerClick(PointerEventData& /*e*/) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace engine
