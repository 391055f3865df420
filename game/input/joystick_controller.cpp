/*
 * Answers input queries by joystick index: a query goes to the source at that place in the active
 * list, and index 0 falls back on keys and a game controller while that source has no input. Start
 * fills the list from the mode. HasInput and both axis getters apply the same precedence, so they
 * agree on who is steering.
 */
#include "game/input/joystick_controller.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/input/vantrel_joystick.h"

namespace game {

void JoystickController::Awake() {
  if (!ClaimAndPersist()) return;
}

void JoystickController::Start() {
  _activeJoystickList.clear();
  switch (_joystickMode) {
    case JoystickMode::Disabled:
      gameObject()->SetActive(false);
      break;
    case JoystickMode::SingleJoystick:
      if (!_primaryJoystick)
        _primaryJoystick = engine::Runtime::Current()->FindObjectOfType<VantrelJoystick>();
      if (_primaryJoystick) _activeJoystickList.push_back(_primaryJoystick);
      break;
    case JoystickMode::DualJoystick:
      // Nothing is searched for in this mode; with no primary set, the secondary takes index 0.
      if (_primaryJoystick) _activeJoystickList.push_back(_primaryJoystick);
      if (_secondaryJoystick) _activeJoystickList.push_back(_secondaryJoystick);
      break;
  }
}

// Null and a third joystick are dropped silently. Start empties the list, so a joystick added
// before it does not stay.
void JoystickController::AddJoystick(JoystickSource* joystick) {
  if (joystick && _activeJoystickList.size() < 2) _activeJoystickList.push_back(joystick);
}

JoystickSource* JoystickController::At(int index) const {
  if (index < 0 || index >= static_cast<int>(_activeJoystickList.size())) return nullptr;
  return _activeJoystickList[static_cast<std::size_t>(index)];
}

// Zero for other indexes and while joystick 0 is disabled, so DisableJoystick silences the keys
// along with the on-screen joystick.
engine::Vec2 JoystickController::ExtraSteering(int index) const {
  if (index != 0 || !_keyboardAndControllerSteer || !enabled0_ || !IsActiveAndEnabled()) return {};
  return engine::Input::MoveVector();
}

bool JoystickController::HasInput(int index) const {
  if (JoystickSource* j = At(index); j && j->HasInput()) return true;
  engine::Vec2 v = ExtraSteering(index);
  return v.x != 0.f || v.y != 0.f;
}

float JoystickController::GetXAxis(int index) const {
  if (JoystickSource* j = At(index); j && j->HasInput()) return j->GetXAxis();
  return ExtraSteering(index).x;
}

float JoystickController::GetYAxis(int index) const {
  if (JoystickSource* j = At(index); j && j->HasInput()) return j->GetYAxis();
  return ExtraSteering(index).y;
}

JoystickDirection JoystickController::GetJoystickDirection(int index) const {
  JoystickSource* j = At(index);
  return j ? j->GetJoystickDirection() : JoystickDirection::None;
}

void JoystickController::EnableJoystick(int index) {
  // Kept apart from the list so that key steering can be switched even when no joystick is listed.
  if (index == 0) enabled0_ = true;
  if (JoystickSource* j = At(index)) j->EnableJoystick();
}

void JoystickController::DisableJoystick(int index) {
  if (index == 0) enabled0_ = false;
  if (JoystickSource* j = At(index)) j->DisableJoystick();
}

}  // namespace game
