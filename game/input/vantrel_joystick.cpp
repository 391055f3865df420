/*
 * Turns a touch or the mouse into two axes between -1 and 1, and moves the knob to match. Each
 * frame Update refreshes the pixel radii, picks the point nearest the base, decides whether it may
 * start or continue a hold, and then shapes the axes for the joystick's kind. The touching flag
 * carries a hold from one frame to the next; any refusal goes through ResetJoystick or CentreKnob,
 * which zero the axes. Positions and distances are in screen pixels, while the radius settings are
 * in canvas units.
 */
#include "game/input/vantrel_joystick.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

using engine::Vec3;

// DiagonalMovement assigns this value and CurrentJoystickDirection compares against it exactly, so
// both must use the constant. On both axes it gives a length of about 0.99, close to a full
// straight push.
constexpr float kDiagonal = 0.7f;
// Both axes must be this far out before a DPadAndXPad reads as a diagonal.
constexpr float kDiagonalThreshold = 0.2f;

// The registry's UI canvas once it carries one; until then the joystick's own canvas.
template <class Registry>
engine::Canvas* RegistryCanvas(const Registry* registry) {
  // The check works only because Registry is a template parameter: a missing UICanvas then selects
  // the other branch instead of failing to compile.
  if constexpr (requires {
                  { registry->UICanvas() } -> std::convertible_to<engine::Canvas*>;
                }) {
    return registry ? registry->UICanvas() : nullptr;
  } else {
    return nullptr;
  }
}

}  // namespace

void VantrelJoystick::Awake() {
  CheckForBoundlessJoystick();
  _joystickControllerRect = gameObject()->GetComponent<engine::RectTransform>();
}

void VantrelJoystick::Start() {
  // Settings written after the component was added (scenes built in code) get the rule too;
  // applying it twice changes nothing.
  CheckForBoundlessJoystick();
  // Looks again in case the rect transform was added after this component awoke.
  if (!_joystickControllerRect)
    _joystickControllerRect = gameObject()->GetComponent<engine::RectTransform>();
  if (auto* knob = gameObject()->GetComponentInChildren<JoystickKnob>(true))
    _joystickKnobRect = knob->gameObject()->GetComponent<engine::RectTransform>();
  RefreshScale();
  PutKnobOnBase();
}

void VantrelJoystick::CheckForBoundlessJoystick() {
  // Boundless kinds must have odd enum values; a new kind has to keep to that numbering.
  _boundlessJoystick = static_cast<int>(_joystickType) % 2 == 1;
  if (_boundlessJoystick) return;
  // A touch accepted outside the input radius would be dropped on the next frame, so the tap
  // radius is capped: 300 with an input radius of 200 becomes 200.
  _tapRadius = std::min(_tapRadius, _inputRadius);
  if (!_restrictInputStartToTap) _snapJoystickBaseToFirstTouch = false;
}

engine::Canvas* VantrelJoystick::FindCanvas() const {
  if (engine::Canvas* c = RegistryCanvas(UIController::Instance())) return c;
  return gameObject()->GetComponentInParent<engine::Canvas>();
}

// The canvas is looked up again only when the handle reads null, and with no canvas the scale is
// 1. The settings act as diameters, hence the half: 200 at a scale of 1.5 gives a radius of 150
// pixels.
void VantrelJoystick::RefreshScale() {
  engine::Canvas* canvas = canvas_.Get();
  if (!canvas) {
    canvas = FindCanvas();
    canvas_ = canvas;
  }
  // Read every frame: a resized window rescales the canvas.
  _canvasScaleFactor = canvas ? canvas->ScaleFactor() : 1.f;
  const float toPixels = _canvasScaleFactor * 0.5f;
  _tapRadiusInPixels = _tapRadius * toPixels;
  _inputRadiusInPixels = _inputRadius * toPixels;
  _knobMovementRadiusInPixels = _knobMovementRadius * toPixels;
  _deadZoneRadiusInPixels = _deadZoneRadius * toPixels;
}

// With a registry present, an empty menu list matches no screen and the joystick takes no input.
bool VantrelJoystick::ListedScreenActive() const {
  // Without a registry (tool scenes) there is no screen to wait for.
  const UIController* ui = UIController::Instance();
  if (!ui) return true;
  const auto& menus = _enableJoystickOnTheseMenus;
  return std::find(menus.begin(), menus.end(), ui->ActiveUI()) != menus.end();
}

Vec3 VantrelJoystick::BasePosition() const {
  return transform().Position();
}

void VantrelJoystick::PutKnobOnBase() {
  if (engine::RectTransform* knob = _joystickKnobRect.Get())
    knob->transform().SetPosition(BasePosition());
}

// Leaves the touching flag alone, so a hold goes on with zero axes; ResetJoystick is the one that
// ends it.
void VantrelJoystick::CentreKnob() {
  _xAxis = 0.f;
  _yAxis = 0.f;
  PutKnobOnBase();
  _joystickDirection = CurrentJoystickDirection();
}

// Records the base's home once, with the zero vector meaning "not recorded yet". It has to run
// before a snap moves the base, or the finger's position would become home.
void VantrelJoystick::SetOriginalPosition() {
  if (!Snapping() || _originalPosition != Vec3{}) return;
  _originalPosition = BasePosition();
  if (engine::RectTransform* rect = _joystickControllerRect.Get())
    originalAnchoredPosition_ = rect->AnchoredPosition();
}

void VantrelJoystick::ResetJoystick() {
  // An unrecorded home is no place to send the base.
  if (Snapping() && _originalPosition != Vec3{}) {
    if (engine::RectTransform* rect = _joystickControllerRect.Get())
      rect->SetAnchoredPosition(originalAnchoredPosition_);
    else
      transform().SetPosition(_originalPosition);
  }
  // The base is already home by now, so CentreKnob puts the knob there and not where the finger
  // left the base.
  _playerIsTouchingJoystick = false;
  CentreKnob();
}

// Update returns at once while disabled, so the last axes have to be cleared here.
void VantrelJoystick::DisableJoystick() {
  ResetJoystick();
  _joystickEnabled = false;
}

void VantrelJoystick::Update() {
  if (!_joystickEnabled || !ListedScreenActive()) return;
  RefreshScale();
  SetOriginalPosition();

  _distanceBetweenTouchAndJoystick = 0.f;
  Vec3 candidate{};
  const Vec3 base = BasePosition();
  // If no touch is eligible this stays at the maximum, which fails the tap radius test below and
  // resets the joystick.
  float best = std::numeric_limits<float>::max();

  const int touchCount = engine::Input::TouchCount();
  if (touchCount > 0) {
    for (int i = 0; i < touchCount; ++i) {
      const engine::Touch touch = engine::Input::GetTouch(i);
      // With starts restricted, a finger that went down elsewhere cannot slide in. Fingers are not
      // told apart by id: during a hold, the one nearest the base steers.
      const bool eligible = !_restrictInputStartToTap || _playerIsTouchingJoystick ||
                            touch.phase == engine::TouchPhase::Began;
      if (!eligible) continue;
      const Vec3 point{touch.position.x, touch.position.y, 0.f};
      const float distance = Vec3::Distance(point, base);
      if (distance < best) {
        best = distance;
        candidate = point;
      }
    }
  } else {
    // The mouse counts only when there are no touches, and follows the same start rule.
    const bool held = engine::Input::GetMouseButton(0);
    const bool down = engine::Input::GetMouseButtonDown(0);
    const bool mayStart = !_restrictInputStartToTap || _playerIsTouchingJoystick || down;
    if (!(held || down) || !mayStart) {
      ResetJoystick();
      return;
    }
    const engine::Vec2 mouse = engine::Input::MousePosition();
    candidate = {mouse.x, mouse.y, 0.f};
    best = Vec3::Distance(candidate, base);
  }
  _distanceBetweenTouchAndJoystick = best;

  // A hold, or any press when starts are unrestricted, is limited by the ignored rects and the
  // input radius; a restricted first press must land within the smaller tap radius.
  if (!_restrictInputStartToTap || _playerIsTouchingJoystick) {
    if (IsPlayerTouchingAnyRectsTheyShouldnt(candidate)) {
      // A snapped base stays where the finger put it; an unsnapped one lets go.
      if (Snapping())
        CentreKnob();
      else
        ResetJoystick();
      return;
    }
    if (!_boundlessJoystick && best > _inputRadiusInPixels) {
      ResetJoystick();
      return;
    }
  } else if (best > _tapRadiusInPixels) {
    ResetJoystick();
    return;
  }

  if (!_playerIsTouchingJoystick && Snapping()) {
    // The base lands under the finger; deflection is measured from there next frame.
    transform().SetPosition(candidate);
    // Keeps the next frame from snapping again. With the base now at (400, 300) and a knob radius
    // of 60, a finger moved to (430, 300) then gives x = 0.5.
    _playerIsTouchingJoystick = true;
    CentreKnob();
    return;
  }

  _playerIsTouchingJoystick = true;
  if (engine::RectTransform* marker = _debugTouchLocationRect.Get()) {
    marker->transform().SetPosition(candidate);
    if (engine::Image* image = _debugTouchLocationImage.Get())
      image->SetColor({0.f, 1.f, 0.f, 1.f});
  }

  const Vec3 v = candidate - base;
  const float radius = _knobMovementRadiusInPixels;
  // Inside the knob radius the axes are proportional: 30 of 50 pixels gives 0.6. Beyond it they
  // are the unit direction, so (60, 80) gives (0.6, 0.8). The zero check covers a radius of 0 with
  // the finger exactly on the base.
  if (_distanceBetweenTouchAndJoystick <= radius) {
    _xAxis = radius > 0.f ? v.x / radius : 0.f;
    _yAxis = radius > 0.f ? v.y / radius : 0.f;
  } else {
    _xAxis = v.x / _distanceBetweenTouchAndJoystick;
    _yAxis = v.y / _distanceBetweenTouchAndJoystick;
  }
  // The rest of the range is not rescaled: with a dead zone of 10 and a radius of 50, the axis
  // starts at about 0.22 when the finger is 11 pixels out.
  if (_distanceBetweenTouchAndJoystick <= _deadZoneRadiusInPixels) {
    _distanceBetweenTouchAndJoystick = 0.f;
    _xAxis = 0.f;
    _yAxis = 0.f;
  }

  // Comes before the knob is placed and the direction read, so that both show the shaped axes and
  // not the raw finger position.
  ApplyKindToAxes();

  if (engine::RectTransform* knob = _joystickKnobRect.Get())
    knob->transform().SetPosition(base + Vec3{_xAxis * radius, _yAxis * radius, 0.f});
  _joystickDirection = CurrentJoystickDirection();
}

void VantrelJoystick::ApplyKindToAxes() {
  switch (_joystickType) {
    case JoystickType::DPad:
    case JoystickType::DPadBoundless:
      LinearMovement();
      break;
    case JoystickType::DPadAndXPad:
    case JoystickType::DPadAndXpadBoundless:
      // (0.5, 0.3) becomes (0.7, 0.7), while (0.9, 0.15) becomes (1, 0).
      if (std::abs(_xAxis) > kDiagonalThreshold && std::abs(_yAxis) > kDiagonalThreshold)
        DiagonalMovement();
      else
        LinearMovement();
      break;
    case JoystickType::XPad:
    case JoystickType::XPadBoundless:
      DiagonalMovement();
      break;
    case JoystickType::Vertical:
    case JoystickType::VerticalBoundless:
      _xAxis = 0.f;
      break;
    case JoystickType::Horizontal:
    case JoystickType::HorizontalBoundless:
      _yAxis = 0.f;
      break;
    case JoystickType::Basic:
    case JoystickType::BasicBoundless:
      break;
  }
}

// Keeps the longer axis at full deflection; a tie goes to the vertical, so (0.5, 0.5) gives (0,
// 1). Without the early return, a centred knob would read as a full push down.
void VantrelJoystick::LinearMovement() {
  if (_xAxis == 0.f && _yAxis == 0.f) return;
  if (std::abs(_xAxis) > std::abs(_yAxis)) {
    _yAxis = 0.f;
    _xAxis = _xAxis > 0.f ? 1.f : -1.f;
  } else {
    _xAxis = 0.f;
    _yAxis = _yAxis > 0.f ? 1.f : -1.f;
  }
}

// Only the signs matter, and an axis at exactly 0 counts as negative: (1, 0) gives (0.7, -0.7).
// The early return keeps a centred knob at rest.
void VantrelJoystick::DiagonalMovement() {
  if (_xAxis == 0.f && _yAxis == 0.f) return;
  _xAxis = _xAxis > 0.f ? kDiagonal : -kDiagonal;
  _yAxis = _yAxis > 0.f ? kDiagonal : -kDiagonal;
}

// Exact float comparison works here because the two movement methods assign these very constants.
// Zero axes match nothing and give None.
VantrelJoystick::JoystickDirection VantrelJoystick::CurrentJoystickDirection() const {
  if (!IsPad() || !_playerIsTouchingJoystick) return JoystickDirection::None;
  const float x = _xAxis, y = _yAxis;
  if (x == 1.f) return JoystickDirection::Right;
  if (x == -1.f) return JoystickDirection::Left;
  if (y == 1.f) return JoystickDirection::Up;
  if (y == -1.f) return JoystickDirection::Down;
  if (x == kDiagonal && y == kDiagonal) return JoystickDirection::DiagonalUpRight;
  if (x == kDiagonal && y == -kDiagonal) return JoystickDirection::DiagonalDownRight;
  if (x == -kDiagonal && y == kDiagonal) return JoystickDirection::DiagonalUpLeft;
  if (x == -kDiagonal && y == -kDiagonal) return JoystickDirection::DiagonalDownLeft;
  return JoystickDirection::None;
}

// Takes each rect's position as its centre and scales its size to pixels: a width of 200 at a
// scale of 1.5 reaches 150 pixels to either side. Rects whose object is gone are skipped.
bool VantrelJoystick::IsPlayerTouchingAnyRectsTheyShouldnt(Vec3 tapPosition) const {
  for (const engine::Ref<engine::RectTransform>& ref : _ignoreInputWhenTouchingTheseRects) {
    const engine::RectTransform* rect = ref.Get();
    if (!rect) continue;
    const Vec3 centre = rect->transform().Position();
    const engine::Rect r = rect->rect();
    const float halfWidth = r.width * _canvasScaleFactor * 0.5f;
    const float halfHeight = r.height * _canvasScaleFactor * 0.5f;
    const bool insideX =
        centre.x - halfWidth <= tapPosition.x && tapPosition.x <= centre.x + halfWidth;
    const bool insideY =
        centre.y - halfHeight < tapPosition.y && tapPosition.y <= centre.y + halfHeight;
    if (insideX && insideY) return true;
  }
  return false;
}

const char* JoystickDirectionName(VantrelJoystick::JoystickDirection direction) {
  using D = VantrelJoystick::JoystickDirection;
  switch (direction) {
    case D::None:
      return "None";
    case D::Up:
      return "Up";
    case D::Down:
      return "Down";
    case D::Left:
      return "Left";
    case D::Right:
      return "Right";
    case D::DiagonalUpRight:
      return "DiagonalUpRight";
    case D::DiagonalUpLeft:
      return "DiagonalUpLeft";
    case D::DiagonalDownRight:
      return "DiagonalDownRight";
    case D::DiagonalDownLeft:
      return "DiagonalDownLeft";
  }
  // Reached only by a value outside the enumeration. With no default case, a compiler can warn
  // when a new direction lacks a name.
  return "None";
}

}  // namespace game
