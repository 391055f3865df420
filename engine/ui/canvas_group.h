#pragma once
// Fades and locks a whole subtree: alpha multiplies every graphic below, interactable false
// disables every selectable below, blocksRaycasts false lets pointers pass through it.
// A group with ignoreParentGroups stops the effect of the groups above it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = math::Clamp01(a); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) {
    if (on != interactable_) ++version_;
    interactable_ = on;
  }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) {
    if (on != ignoreParentGroups_) ++version_;
    ignoreParentGroups_ = on;
  }

  // Whether the groups on `object` and above let selectables there be used.
  static bool AllowsInteraction(const GameObject* object);
  // Changes whenever AllowsInteraction may answer differently for some object: a group's
  // switches, a group switched on or off, an object moved to another parent. (A group marked
  // for destruction counts from when it goes.)
  static std::uint64_t InteractionVersion() { return version_ + GameObject::ParentsVersion(); }

  void OnEnable() override { ++version_; }
  void OnDisable() override { ++version_; }

 private:
  float alpha_ = 1.f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
  static inline std::uint64_t version_ = 0;
};

inline bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  // Asked by every selectable every frame: up the rects, whose roles already name their
  // group, and by search only above the top rect.
  auto allows = [](const CanvasGroup* g, bool& stop) {
    if (!g || g->IsDestroyPending() || !g->IsActiveAndEnabled()) return true;
    stop = g->ignoreParentGroups_;
    return g->interactable_;
  };
  bool stop = false;
  const GameObject* above = object;
  if (auto* rect = object ? object->GetComponentCached<RectTransform>() : nullptr) {
    for (const RectTransform* r = rect; r && !stop; r = r->ParentRect()) {
      if (!allows(r->Roles().canvasGroup, stop)) return false;
      above = r->gameObject()->Parent();
    }
  }
  for (const GameObject* o = above; o && !stop; o = o->Parent())
    if (!allows(o->GetComponent<CanvasGroup>(), stop)) return false;
  return true;
}

}  // namespace engine
