/*
 * Keeps an index into an ordered list of widgets and turns key presses into actions on the one it
 * points at. LateUpdate reads the input and does at most one thing per frame through Cancel,
 * Submit, Move or Step, which can also be called directly. Changes of focus_ end in PlaceFrame,
 * which hangs the frame on the new stop or hides it. typing_ remembers from one LateUpdate to the
 * next whether the focused field was being edited, which tells a Return that ended an edit from
 * one that should start something.
 */
#include "engine/ui/key_navigation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {

bool PointerPressed() {
  if (Input::GetMouseButtonDown(0)) return true;
  for (int i = 0; i < Input::TouchCount(); ++i)
    if (Input::GetTouch(i).phase == TouchPhase::Began) return true;
  return false;
}

bool Shift() {
  return Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
}

}  // namespace

void KeyNavigation::Add(Selectable* stop, Sideways sideways) {
  if (stop) stops_.push_back({stop, std::move(sideways)});
}

// The list is emptied first, so no stop is left for ClearFocus to find and the frame is hidden.
void KeyNavigation::Clear() {
  stops_.clear();
  ClearFocus();
}

void KeyNavigation::SetFocusFrame(RectTransform* frame, float margin) {
  frame_ = frame;
  margin_ = margin;
  if (frame) frame->gameObject()->SetActive(false);
}

// Tested at the moment of use, since a widget may be hidden, disabled or gone after it was added.
bool KeyNavigation::Usable(const Stop& stop) const {
  Selectable* s = stop.selectable.Get();
  return s && s->gameObject()->ActiveInHierarchy() && s->IsInteractable();
}

Selectable* KeyNavigation::Focused() const {
  if (focus_ < 0 || focus_ >= static_cast<int>(stops_.size())) return nullptr;
  return stops_[static_cast<std::size_t>(focus_)].selectable.Get();
}

// A widget that is not in the list clears the focus. Usable is not asked here; Move and Submit do
// that.
void KeyNavigation::Focus(Selectable* stop) {
  focus_ = -1;
  for (std::size_t i = 0; i < stops_.size(); ++i)
    if (stops_[i].selectable.Get() == stop) focus_ = static_cast<int>(i);
  PlaceFrame();
}

void KeyNavigation::ClearFocus() {
  focus_ = -1;
  typing_ = false;
  PlaceFrame();
}

void KeyNavigation::PlaceFrame() {
  RectTransform* frame = frame_.Get();
  if (!frame) return;
  Selectable* s = Focused();
  if (!s) {
    frame->gameObject()->SetActive(false);
    return;
  }
  // A child of the stop, drawn over it and moving with it.
  frame->gameObject()->SetParent(s->gameObject(), false);
  // Negative insets push the edges outwards: a margin of 6 makes the frame 12 units wider and
  // higher than the stop.
  frame->Stretch({-margin_, -margin_}, {-margin_, -margin_});
  frame->gameObject()->SetAsLastSibling();
  frame->gameObject()->SetActive(true);
}

void KeyNavigation::Move(int delta) {
  const int n = static_cast<int>(stops_.size());
  if (n == 0) return;
  // Leaving a stop ends its edit or closes its list, so neither stays open behind the focus.
  if (auto* field = dynamic_cast<InputField*>(Focused())) field->DeactivateInputField();
  if (auto* list = dynamic_cast<Dropdown*>(Focused())) list->Hide();
  int at = focus_;
  // Starts just outside the list, so that the first step forward lands on stop 0 and the first
  // step back on stop n - 1.
  if (at < 0) at = delta > 0 ? -1 : n;
  for (int tries = 0; tries < n; ++tries) {
    // The second modulo wraps negative values: with 4 stops, going back from 0 gives (-1 % 4 + 4)
    // % 4 = 3. After n tries without a usable stop the focus stays where it was.
    at = ((at + delta) % n + n) % n;
    if (Usable(stops_[static_cast<std::size_t>(at)])) {
      focus_ = at;
      typing_ = false;
      PlaceFrame();
      return;
    }
  }
}

void KeyNavigation::Submit() {
  Selectable* s = Focused();
  // With no usable stop in focus the key only brings the focus to the next one; it takes another
  // press to work it.
  if (!s || !Usable(stops_[static_cast<std::size_t>(focus_)])) {
    Move(1);
    return;
  }
  if (auto* field = dynamic_cast<InputField*>(s)) {
    field->ActivateInputField();
  } else if (auto* list = dynamic_cast<Dropdown*>(s)) {
    if (list->IsExpanded()) {
      list->Hide();
      list->Pick(list->Value());  // takes the option even while a prompt shows
    } else {
      list->Show();
    }
  } else if (auto* toggle = dynamic_cast<Toggle*>(s)) {
    toggle->SetIsOn(!toggle->IsOn());
  } else if (auto* button = dynamic_cast<Button*>(s)) {
    button->Press();
  }
}

void KeyNavigation::Step(int direction) {
  if (focus_ < 0 || focus_ >= static_cast<int>(stops_.size())) {
    Move(direction);
    return;
  }
  const Stop& stop = stops_[static_cast<std::size_t>(focus_)];
  if (stop.sideways && Usable(stop))
    stop.sideways(direction);
  else
    Move(direction);
}

// Returns false when there was nothing to close, and LateUpdate then goes on to the other keys.
bool KeyNavigation::Cancel() {
  Selectable* s = Focused();
  if (auto* list = dynamic_cast<Dropdown*>(s); list && list->IsExpanded()) {
    list->Hide();
    return true;
  }
  if (auto* field = dynamic_cast<InputField*>(s); field && field->IsFocused()) {
    field->DeactivateInputField();
    return true;
  }
  return false;
}

void KeyNavigation::LateUpdate() {
  if (PointerPressed()) {
    ClearFocus();
    return;
  }
  Selectable* s = Focused();
  auto* field = dynamic_cast<InputField*>(s);
  auto* list = dynamic_cast<Dropdown*>(s);
  // The field's own Update has already handled Return by now, so the old value is needed to see
  // that an edit was running until this frame.
  const bool wasTyping = typing_;
  typing_ = field && field->IsFocused();

  const bool up = Input::GetKeyDown(KeyCode::Up) || Input::GetButtonDown(ControllerButton::DPadUp);
  const bool down =
      Input::GetKeyDown(KeyCode::Down) || Input::GetButtonDown(ControllerButton::DPadDown);
  const bool left =
      Input::GetKeyDown(KeyCode::Left) || Input::GetButtonDown(ControllerButton::DPadLeft);
  const bool right =
      Input::GetKeyDown(KeyCode::Right) || Input::GetButtonDown(ControllerButton::DPadRight);
  const bool tab = Input::GetKeyDown(KeyCode::Tab);
  const bool submit =
      Input::GetKeyDown(KeyCode::Return) || Input::GetButtonDown(ControllerButton::A);

  if (Input::GetKeyDown(KeyCode::Escape) && Cancel()) return;
  if (list && list->IsExpanded() && (up || down)) {
    // Walks the open list: the caption follows, the list is drawn again round the new pick.
    list->Hide();
    // The clamp stops at the ends instead of wrapping: with 5 options, Down on index 4 picks 4
    // again.
    list->Pick(std::clamp(list->Value() + (down ? 1 : -1), 0,
                          static_cast<int>(list->Options().size()) - 1));
    list->Show();
    return;
  }
  if (submit) {
    // Return that ended an edit belongs to the field; it only moves the focus on.
    if (wasTyping && field && !field->IsFocused())
      Move(1);
    else if (!typing_)
      Submit();
    return;
  }
  // Also works during an edit or with a list open, as Move closes them first. Left and Right are
  // held back while typing.
  if (up || down || tab) {
    Move(up || (tab && Shift()) ? -1 : 1);
    return;
  }
  if ((left || right) && !typing_) Step(left ? -1 : 1);
}

void KeyNavigation::OnDisable() {
  ClearFocus();
}

}  // namespace engine
