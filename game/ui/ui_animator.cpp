/*
 * Plays a screen's show and hide as tween sequences, and offers instant versions of both. A show
 * or hide first kills the sequence held in _animationSequence, then builds a new one on the rect
 * cached in _uiRect, so Awake or ContentRect must have filled that cache beforehand. The instant
 * calls search the children again and refresh the cache as they go. The shared background takes a
 * separate path without tweens: it is reparented and moved at once.
 */
#include "game/ui/ui_animator.h"

#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kSlide = 1000.f;
constexpr Vec3 kNormalScale{1.f, 1.f, 1.f};
constexpr Vec3 kBigScale{2.f, 2.f, 1.f};
constexpr Vec3 kNoScale{0.f, 0.f, 0.f};

}  // namespace

// Positive y is up, so BottomToCenter starts at (0, -1000) and rises to the centre.
Vec2 DisplayStartOffset(UIAnimator::DisplayAnimationType type) {
  using T = UIAnimator::DisplayAnimationType;
  switch (type) {
    case T::TopToCenter:
      return {0.f, kSlide};
    case T::RightToCenter:
      return {kSlide, 0.f};
    case T::BottomToCenter:
      return {0.f, -kSlide};
    case T::LeftToCenter:
      return {-kSlide, 0.f};
    default:
      return {};
  }
}

// Mirrors DisplayStartOffset: a CenterToLeft hide ends at (-1000, 0), the same point a
// LeftToCenter show starts from.
Vec2 HideEndOffset(UIAnimator::HideAnimationType type) {
  using T = UIAnimator::HideAnimationType;
  switch (type) {
    case T::CenterToTop:
      return {0.f, kSlide};
    case T::CenterToRight:
      return {kSlide, 0.f};
    case T::CenterToBottom:
      return {0.f, -kSlide};
    case T::CenterToLeft:
      return {-kSlide, 0.f};
    default:
      return {};
  }
}

UIAnimator::UIAnimator(const Def& def)
    : _displayAnimation(def.displayAnimation),
      _hideAnimation(def.hideAnimation),
      _displayEase(def.displayEase),
      _hideEase(def.hideEase),
      _displayDuration(def.displayDuration),
      _hideDuration(def.hideDuration),
      _backgroundRect(def.backgroundRect),
      _backgroundButton(def.backgroundButton) {}

// The animations read only the cached rect and never search for it themselves, so content added
// after this needs a ContentRect, DisplayUI or HideUI call before it can animate.
void UIAnimator::Awake() {
  _uiRect = ContentRect();
}

void UIAnimator::SetBackground(engine::RectTransform* rect, engine::Button* button) {
  _backgroundRect = rect;
  _backgroundButton = button;
}

// Skips the background because, once lent, it is the first child and would otherwise be taken for
// the content. Also updates the cache, clearing it when nothing qualifies, so later animations do
// nothing.
engine::RectTransform* UIAnimator::ContentRect() {
  engine::RectTransform* background = _backgroundRect.Get();
  for (engine::GameObject* child : gameObject()->Children()) {
    auto* rect = child->GetComponent<engine::RectTransform>();
    if (rect && rect != background) {
      _uiRect = rect;
      return rect;
    }
  }
  _uiRect.Reset();
  return nullptr;
}

bool UIAnimator::Animating() const {
  return _animationSequence.IsActive();
}

// Kills before dropping the handle, since an emptied handle could no longer reach the running
// sequence.
void UIAnimator::StopRunning() {
  _animationSequence.Kill();
  _animationSequence = {};
}

engine::Tween UIAnimator::MoveTo(engine::RectTransform* rect, Vec2 to, float duration,
                                 engine::Ease ease) {
  return engine::Tweens::To([rect] { return rect->AnchoredPosition3D(); },
                            [rect](Vec3 v) { rect->SetAnchoredPosition3D(v); }, Vec3{to}, duration)
      .SetEase(ease)
      .SetTarget(rect);
}

engine::Tween UIAnimator::ScaleTo(engine::RectTransform* rect, Vec3 to, float duration,
                                  engine::Ease ease) {
  return engine::Tweens::Scale(rect->transform(), to, duration).SetEase(ease);
}

void UIAnimator::DisplayAnimation(std::function<void()> onComplete) {
  StopRunning();
  engine::RectTransform* content = _uiRect.Get();
  if (!content) return;
  engine::Transform& t = content->transform();
  // An earlier scaling hide leaves the content at scale 0, and a slide never touches scale, so
  // without this reset it would slide in invisible.
  t.SetLocalScale(kNormalScale);
  engine::Sequence s = engine::Tweens::Sequence();
  switch (_displayAnimation) {
    case DisplayAnimationType::ScaleSmallToNormalAtCenter:
    case DisplayAnimationType::ScaleBigToNormalAtCenter:
      // Content parked by HideUI sits at (0, -1000); a scaling show moves nothing, so it has to be
      // centred first.
      content->SetAnchoredPosition3D({});
      t.SetLocalScale(_displayAnimation == DisplayAnimationType::ScaleBigToNormalAtCenter
                          ? kBigScale
                          : kNoScale);
      s.Append(ScaleTo(content, kNormalScale, _displayDuration, _displayEase));
      break;
    default:
      // Jump to the start offset now, so the first drawn frame already shows it there.
      content->SetAnchoredPosition3D(Vec3{DisplayStartOffset(_displayAnimation)});
      s.Append(MoveTo(content, {}, _displayDuration, _displayEase));
      break;
  }
  s.SetUpdate(true).SetTarget(this);
  if (onComplete) s.OnComplete(std::move(onComplete));
  _animationSequence = s;
}

// Unlike a show, this resets neither position nor scale: the content leaves from wherever an
// interrupted animation left it.
void UIAnimator::HideAnimation(std::function<void()> onComplete) {
  StopRunning();
  engine::RectTransform* content = _uiRect.Get();
  if (!content) return;
  engine::Sequence s = engine::Tweens::Sequence();
  switch (_hideAnimation) {
    case HideAnimationType::ScaleNormalToSmallAtCenter:
      s.Append(ScaleTo(content, kNoScale, _hideDuration, _hideEase));
      break;
    case HideAnimationType::ScaleNormalToBigAtCenter:
      // The second, zero-length step is appended, so it runs only after the growth: scale 1 to 2
      // over _hideDuration, then straight to 0. Without it the content would stay on screen at
      // double size.
      s.Append(ScaleTo(content, kBigScale, _hideDuration, _hideEase))
          .Append(ScaleTo(content, kNoScale, 0.f, _hideEase));
      break;
    default:
      s.Append(MoveTo(content, HideEndOffset(_hideAnimation), _hideDuration, _hideEase));
      break;
  }
  s.SetUpdate(true).SetTarget(this);
  if (onComplete) s.OnComplete(std::move(onComplete));
  _animationSequence = s;
}

void UIAnimator::DisplayBackgroundAnimation() {
  engine::RectTransform* background = _backgroundRect.Get();
  if (!background) return;
  engine::GameObject* o = background->gameObject();
  // Position is set last, after the change of parent, so the background ends at (0, 0) whatever
  // reparenting does to its coordinates.
  o->SetParent(gameObject(), true);
  o->SetAsFirstSibling();
  if (engine::Button* b = _backgroundButton.Get()) b->SetInteractable(true);
  background->SetAnchoredPosition({});
}

void UIAnimator::HideBackgroundAnimation() {
  if (engine::Button* b = _backgroundButton.Get()) b->SetInteractable(false);
  if (engine::RectTransform* background = _backgroundRect.Get())
    background->SetAnchoredPosition(kHiddenPosition);
}

void UIAnimator::DisplayUI() {
  StopRunning();
  if (engine::RectTransform* content = ContentRect()) content->SetAnchoredPosition3D({});
}

void UIAnimator::HideUI() {
  StopRunning();
  if (engine::RectTransform* content = ContentRect())
    content->SetAnchoredPosition3D(Vec3{kHiddenPosition});
}

void UIAnimator::HideAllUI() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (!rt) return;
  std::vector<UIAnimator*> all;
  rt->FindObjectsOfType(all, true);
  for (UIAnimator* a : all) a->HideUI();
}

// HideAllUI moves this animator's content away too, so DisplayUI must come second to bring it
// back.
void UIAnimator::DisplayUIAndHideOthers() {
  HideAllUI();
  DisplayUI();
}

}  // namespace game
