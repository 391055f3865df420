#pragma once
// The on-screen joystick. It sits on a UI rect (the base) of an overlay canvas; a child that
// carries JoystickKnob is the knob that follows the finger. Each frame it picks the touch
// nearest the base (or the held mouse button when no finger is down) and turns its offset
// from the base into two axes in -1..1, snapped to eight directions for the pad kinds.
// It reacts only while the screen registry shows one of the listed screens; otherwise it
// keeps whatever it read last.
//
// Positions are screen pixels (origin bottom-left, y up): on an overlay canvas a rect's
// world position is its pivot on screen. The radii are set in canvas units and used as
// setting × canvas scale × 0.5 pixels.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/input/joystick_controller.h"
#include "game/ui/ui_controller.h"

namespace engine {
class Canvas;
class Image;
}  // namespace engine

namespace game {

// Marks the knob child of a VantrelJoystick.
class JoystickKnob : public engine::Component {};

class VantrelJoystick : public engine::Component, public JoystickSource {
 public:
  // The odd values are the boundless kinds; 6 and up are the pads, which report directions.
  enum class JoystickType {
    Basic = 0,
    BasicBoundless = 1,
    Horizontal = 2,
    HorizontalBoundless = 3,
    Vertical = 4,
    VerticalBoundless = 5,
    DPad = 6,
    DPadBoundless = 7,
    XPad = 8,
    XPadBoundless = 9,
    DPadAndXPad = 10,
    DPadAndXpadBoundless = 11,
  };

  using JoystickDirection = game::JoystickDirection;

  // --- designer settings (radii in canvas units) ---
  JoystickType _joystickType = JoystickType::Basic;
  // How far the knob may travel; also the distance of full deflection.
  float _knobMovementRadius = 60.f;
  float _deadZoneRadius = 0.f;
  // Bounded kinds: a touch farther than this from the base ends the input.
  float _inputRadius = 180.f;
  // Input may only begin with a new touch within _tapRadius of the base.
  bool _restrictInputStartToTap = false;
  float _tapRadius = 180.f;
  // The base jumps under the first touch and goes home when the input ends.
  bool _snapJoystickBaseToFirstTouch = false;
  std::vector<UIController::UIType> _enableJoystickOnTheseMenus{UIController::UIType::Game};
  // Buttons over which a touch does not steer.
  std::vector<engine::Ref<engine::RectTransform>> _ignoreInputWhenTouchingTheseRects;
  // Optional marker moved to the touch point.
  engine::Ref<engine::RectTransform> _debugTouchLocationRect;
  engine::Ref<engine::Image> _debugTouchLocationImage;

  void Awake() override;
  void Start() override;
  void Update() override;

  // --- JoystickSource ---
  bool HasInput() const override { return _joystickEnabled && _playerIsTouchingJoystick; }
  float GetXAxis() const override { return HasInput() ? _xAxis : 0.f; }
  float GetYAxis() const override { return HasInput() ? _yAxis : 0.f; }
  // Enabling leaves the state as it was; disabling ends the input first.
  void EnableJoystick() override { _joystickEnabled = true; }
  void DisableJoystick() override;

  // The direction worked out in the last frame.
  JoystickDirection GetJoystickDirection() const override { return _joystickDirection; }
  // Classifies the current axes: only a touched pad kind has a direction.
  JoystickDirection CurrentJoystickDirection() const;
  // Ends the input: base home (when snapping), knob on the base, axes 0.
  void ResetJoystick();
  // Four-way and diagonal snaps of the current axes.
  void LinearMovement();
  void DiagonalMovement();
  // Boundless kinds may snap freely; a bounded one keeps its tap radius inside the input
  // radius and snaps only when restricted to taps.
  void CheckForBoundlessJoystick();
  // Records the base's home the first time it runs with snapping on.
  void SetOriginalPosition();
  // Whether a screen point lies over one of the ignored rects (lower edge excluded).
  bool IsPlayerTouchingAnyRectsTheyShouldnt(engine::Vec3 tapPosition) const;

  // --- state, for the HUD, tests and the state dump ---
  bool IsTouched() const { return _playerIsTouchingJoystick; }
  bool IsEnabled() const { return _joystickEnabled; }
  bool BoundlessJoystick() const { return _boundlessJoystick; }
  float CanvasScaleFactor() const { return _canvasScaleFactor; }
  float KnobMovementRadiusInPixels() const { return _knobMovementRadiusInPixels; }
  float DeadZoneRadiusInPixels() const { return _deadZoneRadiusInPixels; }
  float InputRadiusInPixels() const { return _inputRadiusInPixels; }
  float TapRadiusInPixels() const { return _tapRadiusInPixels; }
  float DistanceBetweenTouchAndJoystick() const { return _distanceBetweenTouchAndJoystick; }
  engine::Vec3 OriginalPosition() const { return _originalPosition; }
  engine::RectTransform* KnobRect() const { return _joystickKnobRect.Get(); }

 private:
  bool Snapping() const { return _snapJoystickBaseToFirstTouch; }
  bool IsPad() const { return static_cast<int>(_joystickType) >= 6; }
  bool ListedScreenActive() const;
  engine::Canvas* FindCanvas() const;
  // Reads the canvas scale and works out the pixel radii again when it changed.
  void RefreshScale();
  engine::Vec3 BasePosition() const;
  void PutKnobOnBase();
  // Axes to 0 with the knob back on the base; the touched flag stays as it is.
  void CentreKnob();
  void ApplyKindToAxes();

  engine::Ref<engine::RectTransform> _joystickKnobRect;
  engine::Ref<engine::RectTransform> _joystickControllerRect;
  engine::Ref<engine::Canvas> canvas_;
  float _canvasScaleFactor = 1.f;
  float _tapRadiusInPixels = 0.f;
  float _inputRadiusInPixels = 0.f;
  float _knobMovementRadiusInPixels = 0.f;
  float _deadZoneRadiusInPixels = 0.f;

  bool _boundlessJoystick = false;
  // The base's home; zero means not yet recorded.
  engine::Vec3 _originalPosition{};
  // The same home as an anchored position, so a re-laid canvas (a resized window) still
  // sends the base to the right place.
  engine::Vec2 originalAnchoredPosition_{};
  bool _playerIsTouchingJoystick = false;
  float _xAxis = 0.f;
  float _yAxis = 0.f;
  JoystickDirection _joystickDirection = JoystickDirection::None;
  float _distanceBetweenTouchAndJoystick = 0.f;
  bool _joystickEnabled = true;
};

const char* JoystickDirectionName(VantrelJoystick::JoystickDirection direction);

}  // namespace game
