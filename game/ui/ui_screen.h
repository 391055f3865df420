#pragma once
// A screen of the registry: a scene object under the UI canvas that carries its screen
// component and a UIAnimator. Its visible content is its first child (behind it, once lent,
// the shared background). A screen is never deactivated to hide it: the animator moves or
// scales its content out of view and back.
//
// What the registry's navigation relies on:
//   Display(bg): if bg, the animator takes the shared background; the show animation plays;
//                the registry pushes Type(); then the screen's own OnDisplay().
//   Hide(bg):    if bg, the animator hides the shared background, else the registry hands it
//                back to the screen below; the hide animation plays; the registry pops; then
//                the screen's own OnHide().
// A screen that may decline (the pause screen while pausing is not allowed, the rate prompt)
// returns false from CanDisplay(), and then nothing at all happens. A screen with rules of its
// own for the background (the tutorial) overrides Display / Hide.
//
// The scene builder registers each screen with the registry (UIController::RegisterScreen).
// Main thread only.
#include "engine/core/component.h"
#include "game/ui/ui_controller.h"

namespace game {

class UIAnimator;

class UIScreen : public engine::Component {
 public:
  explicit UIScreen(UIController::UIType type) : type_(type) {}

  UIController::UIType Type() const { return type_; }

  virtual void Display(bool displayUIBackground);
  virtual void Hide(bool hideUIBackground);

  // The animator on this screen's object; null without one (the steps that need it are
  // skipped, the stack still moves).
  UIAnimator* Animator() const;

 protected:
  virtual bool CanDisplay() { return true; }
  virtual void OnDisplay() {}
  virtual void OnHide() {}

 private:
  UIController::UIType type_;
};

}  // namespace game
