#pragma once
// Keyboard and game-controller use of one screen's widgets: an ordered list of stops that the
// arrow keys (and the D-pad) walk through, Return (and the controller's A) working the one in
// focus. Up, Left and Shift+Tab go back, Down, Right and Tab go on; a stop with a sideways
// action of its own (a slider) takes Left and Right instead. Stops that are inactive or not
// interactable are passed over.
//   Button: pressed.  Toggle: flipped.  InputField: focused for typing; Return while typing
//   ends the edit (the field's own) and moves on.  Dropdown: Return opens the list, Up and
//   Down then pick the next option, Return or Escape close it.
// Nothing is in focus until the first key; a pointer press anywhere clears the focus. The
// focus frame (a rect made by the builder) is moved over the stop in focus, so nothing is
// created while it runs. It reads keys in LateUpdate, after the widgets' own Update, so a key
// is never taken twice. Main thread only.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class RectTransform;
class Selectable;

class KeyNavigation : public Component {
 public:
  // Sideways action of a stop: -1 for Left, +1 for Right.
  using Sideways = std::function<void(int direction)>;

  void Add(Selectable* stop, Sideways sideways = {});
  void Clear();
  // The frame shown round the stop in focus (`margin` canvas units outside it); null: none.
  void SetFocusFrame(RectTransform* frame, float margin = 6.f);

  Selectable* Focused() const;
  void Focus(Selectable* stop);
  void ClearFocus();

  // What the keys do, also for code that drives the screen itself.
  void Move(int delta);
  void Submit();
  void Step(int direction);
  // True when Escape belonged to the focused stop (an open list, an edit).
  bool Cancel();

  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Stop {
    Ref<Selectable> selectable;
    Sideways sideways;
  };
  bool Usable(const Stop& stop) const;
  void PlaceFrame();

  std::vector<Stop> stops_;
  int focus_ = -1;
  bool typing_ = false;  // the focused field was taking text at the last LateUpdate
  Ref<RectTransform> frame_;
  float margin_ = 6.f;
};

}  // namespace engine
