#pragma once
// Turns a scroll view into a row (or column) of full-size pages that snap into place: a
// quick swipe turns one page, a slow drag settles on the nearest page, and the optional
// previous / next buttons are enabled and faded at the ends.
//
// Put it on the scroll view's object after the pages exist: on creation it counts the
// content's children and lays them out. The content and the pages are expected to be
// anchored at the view's centre along the paging axis (pivot in the middle); each page is
// one view wide (or high), side by side, and the content is sized to hold them all.
// Snapping eases in game time, so a snap started while the game is paused waits for time to
// run; the button fades run in real time.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class UIScrollRectSnapScroll : public engine::Component,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
 public:
  enum class ChildType : std::int32_t { Image = 0, Text = 1 };

  static constexpr const char* kBothDirectionsMessage =
      "Do not set both horizontal and vertical direction, choose only one. Defaulting to "
      "horizontal.";

  struct Def {
    int startPage = 0;
    float fastSwipeThresholdTime = 20.f;  // real seconds
    int fastSwipeThresholdDistance = 3;   // canvas units
    float decelerationRate = 25.f;        // share of the way per second
    engine::Button* previousPageButton = nullptr;
    engine::Button* nextPageButton = nullptr;
    ChildType childType = ChildType::Image;
    engine::Image* previousPageButtonChildImage = nullptr;
    engine::Image* nextPageButtonChildImage = nullptr;
    engine::Text* previousPageButtonChildText = nullptr;
    engine::Text* nextPageButtonChildText = nullptr;
    float childFadeAmount = 0.6f;  // alpha of a disabled button's child
  };

  UIScrollRectSnapScroll() = default;
  explicit UIScrollRectSnapScroll(const Def& def);

  void Awake() override;
  void Update() override;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  // Animated, with the click sound. Out-of-range pages are clamped to the ends.
  void NextPage();
  void PreviousPage();
  void SetPage(int index);
  // Immediate; out-of-range pages are clamped to the ends.
  void SetPageNoAnimation(int index);
  void FirstPageNoAnimation();
  void LastPageNoAnimation();

  // Enables and fades the page buttons for the current page (only when both are set).
  void ButtonPageCheck();
  bool OnFirstPage() const { return _currentPage == 0; }
  bool OnLastPage() const { return _pageCount == _currentPage + 1; }
  // The page whose position is nearest the content's; the lower one on a tie.
  int GetNearestPage() const;
  // Recounts the pages and lays them and the content out again.
  void SetPagePositions();
  void LerpToPage(int index);

  int CurrentPage() const { return _currentPage; }
  int PageCount() const { return _pageCount; }
  bool Horizontal() const { return _horizontal; }
  bool Snapping() const { return _lerp; }
  // Content position that shows each page.
  const std::vector<engine::Vec2>& PagePositions() const { return _pagePositionList; }

 private:
  engine::Vec2 ContentPosition() const;
  void SetContentPosition(engine::Vec2 p);
  void StopScrollMovement();
  void Fade(engine::Tween& running, bool enabled, engine::Image* image, engine::Text* text);
  static void ClickSound();

  int _startPage = 0;
  float _fastSwipeThresholdTime = 20.f;
  int _fastSwipeThresholdDistance = 3;
  float _decelerationRate = 25.f;
  engine::Ref<engine::Button> _previousPageButton;
  engine::Ref<engine::Button> _nextPageButton;
  ChildType _childType = ChildType::Image;
  engine::Ref<engine::Image> _previousPageButtonChildImage;
  engine::Ref<engine::Image> _nextPageButtonChildImage;
  engine::Ref<engine::Text> _previousPageButtonChildText;
  engine::Ref<engine::Text> _nextPageButtonChildText;
  float _childFadeAmount = 0.6f;
  int _fastSwipeThresholdMaxLimit = 0;
  engine::Ref<engine::ScrollRect> _scrollRect;
  engine::Ref<engine::RectTransform> _scrollRectRect;
  engine::Ref<engine::RectTransform> _containerRect;
  bool _horizontal = true;
  int _pageCount = 0;
  int _currentPage = 0;
  bool _lerp = false;
  engine::Vec2 _lerpTo{};
  std::vector<engine::Vec2> _pagePositionList;
  bool _dragging = false;
  double _timeStamp = 0.0;
  engine::Vec2 _startPosition{};
  engine::Tween _previousFade;
  engine::Tween _nextFade;
};

}  // namespace game
