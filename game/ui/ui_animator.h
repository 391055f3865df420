#pragma once
// Moves or scales a screen's content into and out of view, and lends the shared dimming
// background to its screen. Every tween it starts runs in real time, so screens animate
// while the game is paused (time scale 0).
//
// The content is the first child of the animator's object that is not the shared
// background (the background, once lent, sits in front of it as the first child). Shown means
// anchored position (0, 0) at scale 1; the slides use offsets of 1000 canvas units.
//
// A new show or hide, and the instant DisplayUI / HideUI, kill the animation still running
// on this content without completing it, so a hide cut short by a show never lands later
// and its completion (which may hide or deactivate the screen) never fires.
#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class UIAnimator : public engine::Component {
 public:
  enum class DisplayAnimationType : std::int32_t {
    TopToCenter = 0,
    RightToCenter = 1,
    BottomToCenter = 2,
    LeftToCenter = 3,
    ScaleSmallToNormalAtCenter = 4,
    ScaleBigToNormalAtCenter = 5,
  };
  enum class HideAnimationType : std::int32_t {
    CenterToTop = 0,
    CenterToRight = 1,
    CenterToBottom = 2,
    CenterToLeft = 3,
    ScaleNormalToSmallAtCenter = 4,
    ScaleNormalToBigAtCenter = 5,  // grows, then vanishes to scale 0 when the growth ends
  };

  // Where hidden content waits (HideUI) and where the lent background goes when hidden.
  static constexpr engine::Vec2 kHiddenPosition{0.f, -1000.f};

  struct Def {
    DisplayAnimationType displayAnimation = DisplayAnimationType::ScaleSmallToNormalAtCenter;
    HideAnimationType hideAnimation = HideAnimationType::ScaleNormalToSmallAtCenter;
    engine::Ease displayEase = engine::Ease::OutBack;
    engine::Ease hideEase = engine::Ease::OutBack;
    float displayDuration = 0.14f;  // seconds
    float hideDuration = 0.09f;     // seconds
    // The registry's shared background, a full-screen rect with a button. Either may be
    // null: the background calls then do nothing.
    engine::RectTransform* backgroundRect = nullptr;
    engine::Button* backgroundButton = nullptr;
  };

  UIAnimator() = default;
  explicit UIAnimator(const Def& def);

  void Awake() override;

  // The animations. `onComplete` runs once when the animation reaches its end (in real
  // time), not when it is cut short by another. Without content they do nothing (and never
  // complete).
  void DisplayAnimation(std::function<void()> onComplete = {});
  void HideAnimation(std::function<void()> onComplete = {});
  // True while a show or hide is running.
  bool Animating() const;

  // The shared background, immediately. Display takes it under this screen, in front of
  // the content's place in the draw order (first child), at (0, 0) with its button
  // interactable; Hide moves it to kHiddenPosition with its button not interactable and
  // leaves it parented where it is.
  void DisplayBackgroundAnimation();
  void HideBackgroundAnimation();
  void SetBackground(engine::RectTransform* rect, engine::Button* button);

  // Instant: the content to (0, 0) or to kHiddenPosition in this call. The scale is left as
  // it is.
  void DisplayUI();
  void HideUI();
  // HideUI on every screen animator in the scene, then DisplayUI on this one.
  void DisplayUIAndHideOthers();
  // HideUI on every screen animator in the scene (the registry's start-up layout).
  static void HideAllUI();

  // The content rect, re-read from the children (null when there is none).
  engine::RectTransform* ContentRect();

  DisplayAnimationType DisplayAnimationKind() const { return _displayAnimation; }
  HideAnimationType HideAnimationKind() const { return _hideAnimation; }
  void SetDisplayAnimation(DisplayAnimationType type) { _displayAnimation = type; }
  void SetHideAnimation(HideAnimationType type) { _hideAnimation = type; }
  float DisplayDuration() const { return _displayDuration; }
  float HideDuration() const { return _hideDuration; }

 private:
  void StopRunning();
  engine::Tween MoveTo(engine::RectTransform* rect, engine::Vec2 to, float duration,
                       engine::Ease ease);
  engine::Tween ScaleTo(engine::RectTransform* rect, engine::Vec3 to, float duration,
                        engine::Ease ease);

  DisplayAnimationType _displayAnimation = DisplayAnimationType::ScaleSmallToNormalAtCenter;
  HideAnimationType _hideAnimation = HideAnimationType::ScaleNormalToSmallAtCenter;
  engine::Ease _displayEase = engine::Ease::OutBack;
  engine::Ease _hideEase = engine::Ease::OutBack;
  float _displayDuration = 0.14f;
  float _hideDuration = 0.09f;
  engine::Ref<engine::RectTransform> _backgroundRect;
  engine::Ref<engine::Button> _backgroundButton;
  engine::Ref<engine::RectTransform> _uiRect;
  engine::Sequence _animationSequence;
};

// The offset a show starts from and a hide ends at; (0, 0) for the scaling kinds.
engine::Vec2 DisplayStartOffset(UIAnimator::DisplayAnimationType type);
engine::Vec2 HideEndOffset(UIAnimator::HideAnimationType type);

}  // namespace game
