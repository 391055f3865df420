/*
 * Pages through a scroll view by gliding its content to fixed positions. Awake settles the axis,
 * SetPagePositions lays out the children and records where the content must stand for each, and
 * LerpToPage picks a target that Update approaches frame by frame. A drag cancels the glide, and
 * its end chooses a new target from a quick swipe or the nearest page. _lerp tells whether a glide
 * is running, and _currentPage already names the target page while it runs.
 */
#include "game/ui/snap_scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/time/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/audio/audio_controller.h"
#include "game/debug/debug.h"

namespace game {

using engine::Vec2;

namespace {
// Squared distance under which a snap lands exactly on its page.
constexpr float kSnapEpsilonSq = 0.25f;
}  // namespace

UIScrollRectSnapScroll::UIScrollRectSnapScroll(const Def& def)
    : _startPage(def.startPage),
      _fastSwipeThresholdTime(def.fastSwipeThresholdTime),
      _fastSwipeThresholdDistance(def.fastSwipeThresholdDistance),
      _decelerationRate(def.decelerationRate),
      _previousPageButton(def.previousPageButton),
      _nextPageButton(def.nextPageButton),
      _childType(def.childType),
      _previousPageButtonChildImage(def.previousPageButtonChildImage),
      _nextPageButtonChildImage(def.nextPageButtonChildImage),
      _previousPageButtonChildText(def.previousPageButtonChildText),
      _nextPageButtonChildText(def.nextPageButtonChildText),
      _childFadeAmount(def.childFadeAmount) {}

// The order matters: the axis decides the layout, the layout gives the pages LerpToPage needs, and
// the buttons read the page it sets.
void UIScrollRectSnapScroll::Awake() {
  engine::ScrollRect* scroll = GetComponent<engine::ScrollRect>();
  _scrollRect = scroll;
  _scrollRectRect = GetComponent<engine::RectTransform>();
  _containerRect = scroll ? scroll->Content() : nullptr;
  // Exactly one axis must be on; with both, neither or no scroll view, the pages run horizontally.
  if (scroll && scroll->horizontal != scroll->vertical) {
    _horizontal = scroll->horizontal;
  } else {
    Debug::Log(kBothDirectionsMessage);
    _horizontal = true;
  }
  _lerp = false;
  SetPagePositions();
  LerpToPage(_startPage);
  ButtonPageCheck();
}

Vec2 UIScrollRectSnapScroll::ContentPosition() const {
  engine::RectTransform* content = _containerRect.Get();
  return content ? content->AnchoredPosition() : Vec2{};
}

void UIScrollRectSnapScroll::SetContentPosition(Vec2 p) {
  if (engine::RectTransform* content = _containerRect.Get()) content->SetAnchoredPosition(p);
}

void UIScrollRectSnapScroll::StopScrollMovement() {
  if (engine::ScrollRect* scroll = _scrollRect.Get()) scroll->StopMovement();
}

void UIScrollRectSnapScroll::SetPagePositions() {
  _pagePositionList.clear();
  engine::RectTransform* content = _containerRect.Get();
  engine::RectTransform* view = _scrollRectRect.Get();
  if (!content || !view) {
    // A zero count makes LerpToPage and SetPageNoAnimation return before they index the empty
    // list.
    _pageCount = 0;
    return;
  }
  _pageCount = content->gameObject()->ChildCount();
  Vec2 size = view->rect().Size();
  // Whole units, as the pages have always been laid out: page edges never fall between
  // pixels.
  int s = static_cast<int>(_horizontal ? size.x : size.y);
  int total = _pageCount * s;
  _fastSwipeThresholdMaxLimit = s;
  if (_horizontal) {
    content->SetSizeDelta({static_cast<float>(total), 0.f});
    content->SetAnchoredPosition({static_cast<float>(total / 2), 0.f});
  } else {
    content->SetSizeDelta({0.f, static_cast<float>(total)});
    content->SetAnchoredPosition({0.f, static_cast<float>(total / 2)});
  }
  _pagePositionList.reserve(static_cast<std::size_t>(_pageCount));
  // Three horizontal pages of 300 make the content 900 wide, with children at -300, 0 and 300. The
  // recorded content positions are the opposites, 300, 0 and -300, since the content moves left to
  // show a page on its right. Vertical pages run downwards, from 300 to -300.
  for (int i = 0; i < _pageCount; ++i) {
    Vec2 page = _horizontal ? Vec2{static_cast<float>(s / 2 - total / 2 + i * s), 0.f}
                            : Vec2{0.f, static_cast<float>(total / 2 - s / 2 - i * s)};
    if (auto* rect = content->gameObject()->Child(i)->GetComponent<engine::RectTransform>())
      rect->SetAnchoredPosition(page);
    // Recorded even for a child without a rect, so list indices keep matching child indices.
    _pagePositionList.push_back(-page);
  }
}

void UIScrollRectSnapScroll::LerpToPage(int index) {
  if (_pageCount == 0) return;
  // Stepping past either end glides back to the end page.
  index = std::clamp(index, 0, _pageCount - 1);
  _lerpTo = _pagePositionList[static_cast<std::size_t>(index)];
  _lerp = true;
  _currentPage = index;
  // The scroll view's glide would fight the snap frame by frame.
  StopScrollMovement();
}

void UIScrollRectSnapScroll::Update() {
  if (!_lerp) return;
  // At a rate of 10 and a frame of 0.02 s the content covers a fifth of the remaining distance.
  // The cap keeps a long frame from overshooting.
  float factor = std::min(_decelerationRate * engine::Time::DeltaTime(), 1.f);
  Vec2 p = Vec2::Lerp(ContentPosition(), _lerpTo, factor);
  // The steps shrink with the distance, so within half a unit the page position is taken exactly
  // and the glide ends.
  if ((p - _lerpTo).SqrLength() < kSnapEpsilonSq) {
    p = _lerpTo;
    _lerp = false;
    StopScrollMovement();
  }
  SetContentPosition(p);
}

int UIScrollRectSnapScroll::GetNearestPage() const {
  if (_pagePositionList.empty()) return _currentPage;
  Vec2 at = ContentPosition();
  int nearest = 0;
  float best = (at - _pagePositionList[0]).SqrLength();
  for (std::size_t i = 1; i < _pagePositionList.size(); ++i) {
    float d = (at - _pagePositionList[i]).SqrLength();
    // Strictly less, so halfway between two pages the lower index wins.
    if (d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

// Stops the glide so it does not move the content against the finger. Leaving _dragging false lets
// the first OnDrag take the start time and position.
void UIScrollRectSnapScroll::OnBeginDrag(engine::PointerEventData& /*e*/) {
  _dragging = false;
  _lerp = false;
}

void UIScrollRectSnapScroll::OnDrag(engine::PointerEventData& /*e*/) {
  if (_dragging) return;
  _dragging = true;
  _timeStamp = engine::Time::UnscaledTime();
  _startPosition = ContentPosition();
}

void UIScrollRectSnapScroll::OnEndDrag(engine::PointerEventData& /*e*/) {
  if (!_dragging) {
    // Nothing measured since the begin: there is no swipe to judge.
    LerpToPage(GetNearestPage());
    return;
  }
  Vec2 now = ContentPosition();
  // Positive means towards the next page: the content has moved left, or up when vertical.
  float d = _horizontal ? _startPosition.x - now.x : now.y - _startPosition.y;
  double held = engine::Time::UnscaledTime() - _timeStamp;
  float distance = std::fabs(d);
  // With a minimum of 50 and pages of 300, a quick drag of 80 turns one page from _currentPage;
  // one of 320 has passed a whole page, so the nearest page decides.
  bool fastSwipe = held < _fastSwipeThresholdTime &&
                   distance > static_cast<float>(_fastSwipeThresholdDistance) &&
                   distance < static_cast<float>(_fastSwipeThresholdMaxLimit);
  if (fastSwipe) {
    if (d > 0.f)
      NextPage();
    else
      PreviousPage();
  } else {
    LerpToPage(GetNearestPage());
  }
  _dragging = false;
}

void UIScrollRectSnapScroll::ClickSound() {
  if (AudioController* audio = AudioController::Instance())
    audio->PlaySoundEffect(SoundEffectType::ButtonClick);
}

void UIScrollRectSnapScroll::NextPage() {
  ClickSound();
  LerpToPage(_currentPage + 1);
  ButtonPageCheck();
}

void UIScrollRectSnapScroll::PreviousPage() {
  ClickSound();
  LerpToPage(_currentPage - 1);
  ButtonPageCheck();
}

void UIScrollRectSnapScroll::SetPage(int index) {
  ClickSound();
  LerpToPage(index);
  ButtonPageCheck();
}

void UIScrollRectSnapScroll::SetPageNoAnimation(int index) {
  if (_pageCount == 0) return;
  _currentPage = std::clamp(index, 0, _pageCount - 1);
  SetContentPosition(_pagePositionList[static_cast<std::size_t>(_currentPage)]);
  // Without this, a glide still running would pull the content back to its old target.
  _lerp = false;
  StopScrollMovement();
  ButtonPageCheck();
}

void UIScrollRectSnapScroll::FirstPageNoAnimation() {
  SetPageNoAnimation(0);
}

void UIScrollRectSnapScroll::LastPageNoAnimation() {
  // Without pages this passes -1, which SetPageNoAnimation turns away before clamping.
  SetPageNoAnimation(_pageCount - 1);
}

void UIScrollRectSnapScroll::Fade(engine::Tween& running, bool enabled, engine::Image* image,
                                  engine::Text* text) {
  engine::Graphic* child = nullptr;
  if (_childType == ChildType::Image)
    child = image;
  else
    child = text;
  // Killed before the new fade starts, so two never write the same alpha, and also when there is
  // no child to fade.
  running.Kill();
  running = {};
  if (!child) return;
  float alpha = enabled ? 1.f : _childFadeAmount;
  running = engine::Tweens::ToAlpha([child] { return child->GetColor(); },
                                    [child](engine::Color c) { child->SetColor(c); }, alpha, 0.f)
                .SetUpdate(true)
                .SetTarget(child);
}

void UIScrollRectSnapScroll::ButtonPageCheck() {
  engine::Button* previous = _previousPageButton.Get();
  engine::Button* next = _nextPageButton.Get();
  // Both buttons are needed; if one is missing, the other is left as it is.
  if (!previous || !next) return;
  bool previousEnabled = _currentPage != 0;
  bool nextEnabled = !OnLastPage();
  previous->SetInteractable(previousEnabled);
  next->SetInteractable(nextEnabled);
  Fade(_previousFade, previousEnabled, _previousPageButtonChildImage.Get(),
       _previousPageButtonChildText.Get());
  Fade(_nextFade, nextEnabled, _nextPageButtonChildImage.Get(), _nextPageButtonChildText.Get());
}

}  // namespace game
