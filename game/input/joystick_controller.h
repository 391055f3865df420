#pragma once
// The app-wide access point to the joysticks. The player asks it every physics step whether
// joystick 0 has input and reads its two axes. Joystick 0 is the on-screen joystick when one
// is touched; otherwise the arrow keys / WASD (full deflection) and a game controller's left
// stick steer through it too, so a player without a touch screen plays as comfortably.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/frame/singleton_component.h"

namespace game {

// Where a pad kind of joystick points; analogue kinds always say None.
enum class JoystickDirection {
  None = 0,
  Up = 1,
  Down = 2,
  Left = 3,
  Right = 4,
  DiagonalUpRight = 5,
  DiagonalUpLeft = 6,
  DiagonalDownRight = 7,
  DiagonalDownLeft = 8,
};

// What every joystick kind answers; the on-screen joystick implements it.
class JoystickSource {
 public:
  virtual ~JoystickSource() = default;
  virtual bool HasInput() const = 0;
  virtual float GetXAxis() const = 0;
  virtual float GetYAxis() const = 0;
  virtual JoystickDirection GetJoystickDirection() const { return JoystickDirection::None; }
  virtual void EnableJoystick() = 0;
  virtual void DisableJoystick() = 0;
};

class JoystickController : public SingletonComponent<JoystickController> {
 public:
  enum class JoystickMode { Disabled = 0, SingleJoystick = 1, DualJoystick = 2 };

  JoystickMode _joystickMode = JoystickMode::SingleJoystick;
  JoystickSource* _primaryJoystick = nullptr;
  JoystickSource* _secondaryJoystick = nullptr;
  // Keys and a game controller also steer joystick 0.
  bool _keyboardAndControllerSteer = true;

  void Awake() override;
  void Start() override;

  bool HasInput(int joystickIndex = 0) const;
  float GetXAxis(int joystickIndex = 0) const;
  float GetYAxis(int joystickIndex = 0) const;
  // The direction of that joystick's last frame; None for an index not in the active list.
  JoystickDirection GetJoystickDirection(int joystickIndex = 0) const;
  void EnableJoystick(int joystickIndex = 0);
  void DisableJoystick(int joystickIndex = 0);

  void AddJoystick(JoystickSource* joystick);
  std::size_t ActiveJoystickCount() const { return _activeJoystickList.size(); }

 private:
  JoystickSource* At(int index) const;
  engine::Vec2 ExtraSteering(int index) const;

  std::vector<JoystickSource*> _activeJoystickList;
  bool enabled0_ = true;
};

}  // namespace game
