#pragma once
// Touches, the mouse, keys and game controllers, polled once per frame in BeginFrame.
// The backend turns the platform's events into InputEvents and queues them; scripted input
// (tests, headless runs, the script runner) queues the same events through the Inject
// calls, so both take one path from there on.
//
// Positions are in screen pixels of the render output, origin at the bottom-left, y up.
// Touches: a finger gets the lowest free index as its id while it is down; its phase is
// Began on its first frame, Moved or Stationary while down, Ended on the frame after it
// lifted (a tap that begins and ends within one frame still shows Began, then Ended). With
// multi-touch off only the first finger down is reported.
// The mouse is always reported; code that steers by touch uses it when no touch is down.
// Game-controller sticks read -1..1 with y up; a small dead zone reads 0.
//
// Capture: a layer drawn over the whole game (a full-screen ad) takes the input for itself.
// While any owner holds a capture, every reader below sees nothing: no touches, no mouse
// (MousePresent() false), keys and buttons up, sticks centred, no text. What went down while
// captured stays hidden until it is let go, even after the capture ends, and what was held
// when the capture began vanishes without an Ended or Up edge, so nothing below ever counts
// it as a tap. The layer reads the real state through the Raw* calls. A capture may begin or
// end in the middle of a frame; readers after that point see the new view.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : int {
  None = 0,
  Backspace,
  Tab,
  Return,
  Escape,
  Space,
  Delete,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};
// The back key of a phone; Escape on a desktop.
inline constexpr KeyCode kBackKey = KeyCode::Escape;
// "Escape", "A", "F1", "Space", ...; KeyCode::None for an unknown name (case-insensitive).
KeyCode KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class ControllerAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class ControllerButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};

struct InputEvent {
  enum class Type {
    TouchDown,
    TouchMove,
    TouchUp,  // id: the platform's finger id; position
    MouseMove,
    MouseDown,
    MouseUp,     // button (MouseDown/Up); position
    MouseWheel,  // position holds the scroll (x, y; y up = away)
    KeyDown,
    KeyUp,                 // key
    Text,                  // text: UTF-8 typed this frame
    ControllerAxisMotion,  // axis, value -1..1 (y up)
    ControllerButtonDown,
    ControllerButtonUp,
    FocusLost,  // every finger, button and key is let go
  };
  Type type = Type::MouseMove;
  std::int64_t id = 0;
  Vec2 position;
  int button = 0;
  KeyCode key = KeyCode::None;
  ControllerAxis axis = ControllerAxis::LeftX;
  ControllerButton controllerButton = ControllerButton::A;
  float value = 0.f;
  std::string text;
};

class InputSystem : public System {
 public:
  InputSystem();

  // The current runtime's input system, or null.
  static InputSystem* Current();

  // Queues an event for the next BeginFrame (the backend and the Inject calls use this).
  void Enqueue(InputEvent event);

  // Scripted input, in screen pixels. A touch id is the caller's own finger number.
  void InjectTouch(std::int64_t id, TouchPhase phase, Vec2 position);  // Began/Moved/Ended
  void InjectMouse(Vec2 position, bool leftDown);  // move, and press / release on a change
  void InjectMouseButton(MouseButton button, bool down, Vec2 position);
  void InjectKey(KeyCode key, bool down);
  void InjectText(std::string_view utf8);
  void InjectAxis(ControllerAxis axis, float value);
  void InjectControllerButton(ControllerButton button, bool down);

  // --- capture (see the top of this file) ---
  // Idempotent per owner; the input is captured while at least one owner holds it.
  void Capture(const void* owner);
  void ReleaseCapture(const void* owner);
  bool Captured() const { return !captureOwners_.empty(); }

  // The real state, for the capturing layer.
  const std::vector<Touch>& RawTouches() const { return rawTouches_; }
  bool RawMouseButton(MouseButton b) const { return mouseHeld_[Index(b)]; }
  bool RawMouseButtonDown(MouseButton b) const { return mouseDown_[Index(b)]; }
  bool RawMouseButtonUp(MouseButton b) const { return mouseUp_[Index(b)]; }
  bool RawKeyDown(KeyCode k) const { return keyDown_[Index(k)]; }

  // --- state of this frame, as the game sees it ---
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(index); }
  const std::vector<Touch>& Touches() const { return touches_; }
  bool MultiTouchEnabled() const { return multiTouch_; }
  void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

  Vec2 MousePosition() const { return mousePosition_; }
  bool GetMouseButton(MouseButton b) const {
    return mouseHeld_[Index(b)] && !mouseHidden_[Index(b)];
  }
  bool GetMouseButtonDown(MouseButton b) const {
    return mouseDown_[Index(b)] && !mouseHidden_[Index(b)];
  }
  bool GetMouseButtonUp(MouseButton b) const {
    return mouseUp_[Index(b)] && !mouseHidden_[Index(b)];
  }
  Vec2 MouseScrollDelta() const { return Captured() ? Vec2{} : scroll_; }
  bool MousePresent() const;

  bool GetKey(KeyCode k) const { return keyHeld_[Index(k)] && !keyHidden_[Index(k)]; }
  bool GetKeyDown(KeyCode k) const { return keyDown_[Index(k)] && !keyHidden_[Index(k)]; }
  bool GetKeyUp(KeyCode k) const { return keyUp_[Index(k)] && !keyHidden_[Index(k)]; }
  bool AnyKeyDown() const;
  // Text typed this frame (UTF-8).
  const std::string& InputString() const { return Captured() ? noText_ : text_; }

  float GetAxis(ControllerAxis a) const { return Captured() ? 0.f : axes_[static_cast<int>(a)]; }
  bool GetButton(ControllerButton b) const {
    return buttonHeld_[static_cast<int>(b)] && !buttonHidden_[static_cast<int>(b)];
  }
  bool GetButtonDown(ControllerButton b) const {
    return buttonDown_[static_cast<int>(b)] && !buttonHidden_[static_cast<int>(b)];
  }
  bool GetButtonUp(ControllerButton b) const {
    return buttonUp_[static_cast<int>(b)] && !buttonHidden_[static_cast<int>(b)];
  }
  // A steering vector from the arrow keys / WASD and the left stick, length at most 1.
  Vec2 MoveVector() const;

  // Applies the queued events: this frame's state. Called by the runtime.
  void BeginFrame() override;

  static constexpr float kStickDeadZone = 0.15f;

 private:
  struct Finger {
    std::int64_t platformId;
    int fingerId;
    Vec2 position;
    Vec2 lastPosition;
    bool lifted;  // went up (or was cancelled)
    bool canceled;
    bool reportedBegan;  // its Began frame has been seen
    bool reportedEnd;    // its Ended frame has been seen; dropped on the next frame
    bool hidden;         // down at some moment of a capture: the game never sees it again
  };
  static int Index(MouseButton b) { return static_cast<int>(b); }
  static int Index(KeyCode k) { return static_cast<int>(k); }
  void Apply(const InputEvent& e);
  void ReleaseAll();
  int FreeFingerId() const;
  // Hides everything while a capture is on and shows again what has been let go once none
  // is; then rebuilds the game's touch list.
  void UpdateHidden();

  std::vector<InputEvent> queue_;
  std::vector<InputEvent> processing_;
  std::vector<Finger> fingers_;
  std::vector<Touch> rawTouches_;
  std::vector<Touch> touches_;  // what the game sees: the raw list less the hidden fingers
  bool multiTouch_ = true;
  std::vector<const void*> captureOwners_;
  std::string noText_;

  Vec2 mousePosition_;
  bool mouseSeen_ = false;
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{}, mouseHidden_{};
  Vec2 scroll_;

  static constexpr int kKeys = static_cast<int>(KeyCode::Count);
  std::array<bool, kKeys> keyHeld_{}, keyDown_{}, keyUp_{}, keyHidden_{};
  bool anyKeyDown_ = false;
  std::string text_;

  static constexpr int kAxes = static_cast<int>(ControllerAxis::Count);
  static constexpr int kButtons = static_cast<int>(ControllerButton::Count);
  std::array<float, kAxes> axes_{};
  std::array<bool, kButtons> buttonHeld_{}, buttonDown_{}, buttonUp_{}, buttonHidden_{};
};

// The facade over the current runtime's input system; with none, everything reads idle.
struct Input {
  static int TouchCount();
  static Touch GetTouch(int index);
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);
  static Vec2 MousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 MouseScrollDelta();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool AnyKeyDown();
  static std::string InputString();
  static float GetAxis(ControllerAxis axis);
  static bool GetButton(ControllerButton button);
  static bool GetButtonDown(ControllerButton button);
  static Vec2 MoveVector();
};

}  // namespace engine
