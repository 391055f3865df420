#pragma once
// Fades and locks a whole subtree: alpha multiplies every graphic below, interactable false
// disables every selectable below, blocksRaycasts false lets pointers pass through it.
// A group with ignoreParentGroups stops the effect of the groups above it.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = math::Clamp01(a); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // Whether the groups on `object` and above let selectables there be used.
  static bool AllowsInteraction(const GameObject* object);

 private:
  float alpha_ = 1.f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

inline bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  for (const GameObject* o = object; o; o = o->Parent()) {
    auto* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->IsActiveAndEnabled()) continue;
    if (!g->interactable_) return false;
    if (g->ignoreParentGroups_) break;
  }
  return true;
}

}  // namespace engine
