#pragma once
// Pointer events. The UI system raycasts every pointer against the graphics in draw order
// (top-most first) and sends the events to the nearest object up the parents of the hit that
// has a handler for them; every enabled handler component on that object gets the call.
// A press that moves past the drag threshold becomes a drag of the nearest drag handler
// (a scroll view around a button); the press is then cancelled and no click follows.
// Handlers may create, destroy and move objects; the event system re-checks its targets.
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;  // -1: the mouse; 0 and up: touches
  Vec2 position;      // screen pixels, origin bottom-left, y up
  Vec2 delta;         // since the last event of this pointer
  Vec2 pressPosition;
  GameObject* pointerEnter = nullptr;     // hovered (hit) object
  GameObject* pointerPress = nullptr;     // the object that took the press
  GameObject* rawPointerPress = nullptr;  // the object hit at the press
  GameObject* pointerDrag = nullptr;      // the object that takes the drag
  GameObject* pointerCurrentRaycast = nullptr;
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // a handler may clear this in OnInitializePotentialDrag
  int clickCount = 0;
  double clickTime = 0.0;  // real time of the last click
  bool used = false;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e, Vec2 wheel) = 0;
};
// Focus loss (a press somewhere else) for input fields and open dropdowns.
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

}  // namespace engine
