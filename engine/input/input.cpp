/*
 * Turns queued input events into the state that readers poll for one frame. Enqueue and the Inject
 * calls only add to the queue; BeginFrame clears the last frame's edges, applies the queue in
 * order, builds the raw touch list and lets UpdateHidden derive the game's view from it. Held
 * state lasts across frames, while down and up edges, scroll and text last for one. The Input
 * functions at the end forward to the current runtime's system and fall back to idle values when
 * there is none.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

// Indexed by the KeyCode value, so the order must match the enum entry for entry.
constexpr std::string_view kKeyNames[] = {
    "None",
    "Backspace",
    "Tab",
    "Return",
    "Escape",
    "Space",
    "Delete",
    "Up",
    "Down",
    "Left",
    "Right",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(KeyCode::Count));

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char above 127 can be, hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Values are cut, not rescaled: 0.14 becomes 0, while 0.2 stays 0.2 and -0.2 stays -0.2.
float DeadZone(float v) {
  return std::fabs(v) < InputSystem::kStickDeadZone ? 0.f : v;
}

}  // namespace

KeyCode KeyFromName(std::string_view name) {
  // Starts at 1 to skip "None", which reaches the final return and gives the same result.
  for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
    if (SameName(name, kKeyNames[i])) return static_cast<KeyCode>(i);
  // Friendly spellings scripts use.
  if (SameName(name, "Enter")) return KeyCode::Return;
  if (SameName(name, "Esc") || SameName(name, "Back")) return KeyCode::Escape;
  // Relies on Alpha0 to Alpha9 being consecutive: "7" gives Alpha0 + 7, which is Alpha7.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
  // A negative value turns into a huge index here, so the one upper bound check covers both ends.
  auto i = static_cast<std::size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

InputSystem::InputSystem() {
  // Room for ordinary frames so that they need no allocation; none of these numbers is a limit.
  queue_.reserve(64);
  processing_.reserve(64);
  fingers_.reserve(10);
  rawTouches_.reserve(10);
  touches_.reserve(10);
}

InputSystem* InputSystem::Current() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->GetSystem<InputSystem>() : nullptr;
}

void InputSystem::Enqueue(InputEvent event) {
  queue_.push_back(std::move(event));
}

void InputSystem::InjectTouch(std::int64_t id, TouchPhase phase, Vec2 position) {
  InputEvent e;
  e.id = id;
  e.position = position;
  switch (phase) {
    case TouchPhase::Began:
      e.type = InputEvent::Type::TouchDown;
      break;
    case TouchPhase::Moved:
    // Both become a plain move, since BeginFrame decides between Moved and Stationary by comparing
    // positions.
    case TouchPhase::Stationary:
      e.type = InputEvent::Type::TouchMove;
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      e.type = InputEvent::Type::TouchUp;
      break;
  }
  Enqueue(std::move(e));
}

void InputSystem::InjectMouse(Vec2 position, bool leftDown) {
  InputEvent move;
  move.type = InputEvent::Type::MouseMove;
  move.position = position;
  Enqueue(move);
  // Compare with the state the queue will leave, so several injections in one frame agree.
  bool held = mouseHeld_[0];
  // Replays the left button over everything still queued. With the button up, InjectMouse(p, true)
  // followed by InjectMouse(p, false) in one frame queues a press and then a release; judged by
  // mouseHeld_ alone, the second call would see no change and the button would stay down.
  for (const InputEvent& e : queue_) {
    // FocusLost gets past this test because an event's button defaults to 0.
    if (e.button != 0) continue;
    if (e.type == InputEvent::Type::MouseDown) held = true;
    if (e.type == InputEvent::Type::MouseUp || e.type == InputEvent::Type::FocusLost) held = false;
  }
  if (held != leftDown) InjectMouseButton(MouseButton::Left, leftDown, position);
}

void InputSystem::InjectMouseButton(MouseButton button, bool down, Vec2 position) {
  InputEvent e;
  e.type = down ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
  e.button = static_cast<int>(button);
  e.position = position;
  Enqueue(std::move(e));
}

void InputSystem::InjectKey(KeyCode key, bool down) {
  InputEvent e;
  e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
  e.key = key;
  Enqueue(std::move(e));
}

void InputSystem::InjectText(std::string_view utf8) {
  InputEvent e;
  e.type = InputEvent::Type::Text;
  e.text = std::string(utf8);
  Enqueue(std::move(e));
}

void InputSystem::InjectAxis(ControllerAxis axis, float value) {
  InputEvent e;
  e.type = InputEvent::Type::ControllerAxisMotion;
  e.axis = axis;
  e.value = value;
  Enqueue(std::move(e));
}

void InputSystem::InjectControllerButton(ControllerButton button, bool down) {
  InputEvent e;
  e.type = down ? InputEvent::Type::ControllerButtonDown : InputEvent::Type::ControllerButtonUp;
  e.controllerButton = button;
  Enqueue(std::move(e));
}

// Fingers that have lifted but are still in the list count as used, so an id is not handed out
// again before its end has been reported. With 0 and 2 taken the result is 1. The loop ends
// because the list holds finitely many ids.
int InputSystem::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(fingers_.begin(), fingers_.end(),
                            [id](const Finger& f) { return f.fingerId == id; });
    if (!used) return id;
  }
}

void InputSystem::BeginFrame() {
  // Last frame's edges are over; fingers reported as ended are gone.
  mouseDown_ = {};
  mouseUp_ = {};
  keyDown_ = {};
  keyUp_ = {};
  buttonDown_ = {};
  buttonUp_ = {};
  anyKeyDown_ = false;
  scroll_ = {};
  text_.clear();
  // Must come before the events are applied, so that a finger going down now can take an id freed
  // here.
  std::erase_if(fingers_, [](const Finger& f) { return f.reportedEnd; });
  // Taken before the events, so the delta spans all of this frame's moves: from x 10 through 14 to
  // 20 it is 10.
  for (Finger& f : fingers_) f.lastPosition = f.position;

  // Swapping lets both vectors keep their capacity from frame to frame.
  processing_.swap(queue_);
  queue_.clear();
  for (const InputEvent& e : processing_) Apply(e);
  processing_.clear();

  rawTouches_.clear();
  // Adds exactly one touch per finger in the same order; UpdateHidden pairs the two lists by
  // index.
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.fingerId;
    t.position = f.position;
    t.deltaPosition = f.position - f.lastPosition;
    // The Began test comes before the lifted test. A tap that goes down and up before frame N is
    // reported as Began in N and as Ended in N+1, and is erased at the start of N+2.
    if (!f.reportedBegan) {
      // A finger that went down and up within one frame still shows its Began first.
      t.phase = TouchPhase::Began;
      // A finger may already have moved since its down event, but its first report carries no
      // movement.
      t.deltaPosition = {};
      f.reportedBegan = true;
    } else if (f.lifted) {
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      f.reportedEnd = true;
    } else {
      t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    rawTouches_.push_back(t);
  }
  // Runs last because it needs this frame's edges and the finished raw list.
  UpdateHidden();
}

void InputSystem::Capture(const void* owner) {
  // An owner is stored once however often it captures, so a single ReleaseCapture undoes all its
  // calls.
  if (std::find(captureOwners_.begin(), captureOwners_.end(), owner) == captureOwners_.end())
    captureOwners_.push_back(owner);
  UpdateHidden();
}

void InputSystem::ReleaseCapture(const void* owner) {
  std::erase(captureOwners_, owner);
  // Ending the last capture does not show everything at once: controls still held stay hidden, and
  // later BeginFrame calls reveal them.
  UpdateHidden();
}

void InputSystem::UpdateHidden() {
  const bool captured = Captured();
  // A control is shown again only once it is up and its last edge has gone by, so that the
  // release of a press made on the layer never reaches the game.
  auto update = [captured](bool& hidden, bool held, bool down, bool up) {
    // Suppose a key is still held when the capture ends. It stays hidden while held and also in
    // the frame of its up edge; the next BeginFrame clears that edge, and only then is the key
    // visible again.
    if (captured)
      hidden = true;
    else if (hidden && !held && !down && !up)
      hidden = false;
  };
  for (int b = 0; b < 3; ++b) update(mouseHidden_[b], mouseHeld_[b], mouseDown_[b], mouseUp_[b]);
  for (int k = 0; k < kKeys; ++k) update(keyHidden_[k], keyHeld_[k], keyDown_[k], keyUp_[k]);
  for (int b = 0; b < kButtons; ++b)
    update(buttonHidden_[b], buttonHeld_[b], buttonDown_[b], buttonUp_[b]);
  // Fingers are dropped after their end, so a hidden one never needs showing again.
  touches_.clear();
  // Rebuilt from scratch on each call, so a capture in the middle of a frame empties the game's
  // list at once.
  for (std::size_t i = 0; i < fingers_.size() && i < rawTouches_.size(); ++i) {
    if (captured) fingers_[i].hidden = true;
    if (!fingers_[i].hidden) touches_.push_back(rawTouches_[i]);
  }
}

bool InputSystem::MousePresent() const {
  // A mouse that is not there cannot be released over a button.
  if (!mouseSeen_ || Captured()) return false;
  // One button still hidden after a capture makes the whole mouse count as absent until that
  // button has been let go.
  return std::none_of(mouseHidden_.begin(), mouseHidden_.end(), [](bool h) { return h; });
}

bool InputSystem::AnyKeyDown() const {
  if (!anyKeyDown_) return false;
  // The flag is also set by keys hidden from the game, so a visible key with a down edge has to be
  // found.
  for (int k = 0; k < kKeys; ++k)
    if (keyDown_[k] && !keyHidden_[k]) return true;
  return false;
}

void InputSystem::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  // Lifted fingers are skipped, so a platform id used again right after a lift starts a new finger
  // while the old one still reports its end.
  auto finger = [&](std::int64_t id) -> Finger* {
    for (Finger& f : fingers_)
      if (f.platformId == id && !f.lifted) return &f;
    return nullptr;
  };
  switch (e.type) {
    case T::TouchDown: {
      if (finger(e.id)) break;  // a repeated down for a finger we already have
      bool anyDown =
          std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.lifted; });
      // A finger refused here is never stored, so its later moves and its lift find no match and
      // are ignored. A lifted finger does not block a new one.
      if (!multiTouch_ && anyDown) break;
      Finger f{};
      f.platformId = e.id;
      f.fingerId = FreeFingerId();
      f.position = f.lastPosition = e.position;
      fingers_.push_back(f);
      break;
    }
    case T::TouchMove:
      if (Finger* f = finger(e.id)) f->position = e.position;
      break;
    case T::TouchUp:
      if (Finger* f = finger(e.id)) {
        f->position = e.position;
        f->lifted = true;
      }
      break;
    case T::MouseMove:
      mousePosition_ = e.position;
      mouseSeen_ = true;
      break;
    case T::MouseDown:
    case T::MouseUp: {
      mousePosition_ = e.position;
      mouseSeen_ = true;
      // An event for a button beyond the three tracked ones still updates the position.
      if (e.button < 0 || e.button >= 3) break;
      bool down = e.type == T::MouseDown;
      // Edges are set only on a change, so a repeated down adds none. A press and release within
      // one frame leave both edges set and the button not held.
      if (down && !mouseHeld_[e.button]) mouseDown_[e.button] = true;
      if (!down && mouseHeld_[e.button]) mouseUp_[e.button] = true;
      mouseHeld_[e.button] = down;
      break;
    }
    case T::MouseWheel:
      scroll_ += e.position;
      break;
    case T::KeyDown:
    case T::KeyUp: {
      int k = Index(e.key);
      // Rejects None, whose index is 0, as well as values outside the arrays.
      if (k <= 0 || k >= kKeys) break;
      bool down = e.type == T::KeyDown;
      if (down && !keyHeld_[k]) {
        keyDown_[k] = true;
        anyKeyDown_ = true;
      }
      if (!down && keyHeld_[k]) keyUp_[k] = true;
      keyHeld_[k] = down;
      break;
    }
    case T::Text:
      text_ += e.text;
      break;
    case T::ControllerAxisMotion: {
      int a = static_cast<int>(e.axis);
      // The value replaces the previous one and stays until the next event for that axis or a loss
      // of focus.
      if (a >= 0 && a < kAxes) axes_[a] = std::clamp(e.value, -1.f, 1.f);
      break;
    }
    case T::ControllerButtonDown:
    case T::ControllerButtonUp: {
      int b = static_cast<int>(e.controllerButton);
      if (b < 0 || b >= kButtons) break;
      bool down = e.type == T::ControllerButtonDown;
      if (down && !buttonHeld_[b]) buttonDown_[b] = true;
      if (!down && buttonHeld_[b]) buttonUp_[b] = true;
      buttonHeld_[b] = down;
      break;
    }
    case T::FocusLost:
      ReleaseAll();
      break;
  }
}

// Lets everything go as if released, with up edges for what was held. Fingers are marked rather
// than erased so that BeginFrame can still report them as Canceled, after their Began if that has
// not been shown yet.
void InputSystem::ReleaseAll() {
  for (Finger& f : fingers_)
    if (!f.lifted) f.lifted = f.canceled = true;
  for (int b = 0; b < 3; ++b)
    if (mouseHeld_[b]) mouseUp_[b] = true, mouseHeld_[b] = false;
  for (int k = 0; k < kKeys; ++k)
    if (keyHeld_[k]) keyUp_[k] = true, keyHeld_[k] = false;
  for (int b = 0; b < kButtons; ++b)
    if (buttonHeld_[b]) buttonUp_[b] = true, buttonHeld_[b] = false;
  axes_ = {};
}

// Adds up all sources before limiting the length, so opposite directions cancel and doubled ones
// gain nothing: D with the right D-pad button gives x = 2, which is cut to 1. The readers used
// here respect captures, so the result is zero during one.
Vec2 InputSystem::MoveVector() const {
  Vec2 v;
  if (GetKey(KeyCode::Left) || GetKey(KeyCode::A)) v.x -= 1.f;
  if (GetKey(KeyCode::Right) || GetKey(KeyCode::D)) v.x += 1.f;
  if (GetKey(KeyCode::Down) || GetKey(KeyCode::S)) v.y -= 1.f;
  if (GetKey(KeyCode::Up) || GetKey(KeyCode::W)) v.y += 1.f;
  if (GetButton(ControllerButton::DPadLeft)) v.x -= 1.f;
  if (GetButton(ControllerButton::DPadRight)) v.x += 1.f;
  if (GetButton(ControllerButton::DPadDown)) v.y -= 1.f;
  if (GetButton(ControllerButton::DPadUp)) v.y += 1.f;
  // The dead zone works on each stick axis separately, so a stick at (0.9, 0.1) steers purely
  // sideways.
  v.x += DeadZone(GetAxis(ControllerAxis::LeftX));
  v.y += DeadZone(GetAxis(ControllerAxis::LeftY));
  return Vec2::ClampMagnitude(v, 1.f);
}

// --- facade ----------------------------------------------------------------------------------

namespace {
// Looked up on every call instead of cached, so the facade follows a change of the current
// runtime.
InputSystem* Sys() {
  return InputSystem::Current();
}
}  // namespace

int Input::TouchCount() {
  return Sys() ? Sys()->TouchCount() : 0;
}
Touch Input::GetTouch(int index) {
  InputSystem* s = Sys();
  // An index out of range gives a default Touch, whereas the system's own GetTouch throws.
  return s && index >= 0 && index < s->TouchCount() ? s->GetTouch(index) : Touch{};
}
bool Input::MultiTouchEnabled() {
  // With no system this answers true, the same as a new system's default.
  return Sys() ? Sys()->MultiTouchEnabled() : true;
}
void Input::SetMultiTouchEnabled(bool on) {
  if (InputSystem* s = Sys()) s->SetMultiTouchEnabled(on);
}
Vec2 Input::MousePosition() {
  return Sys() ? Sys()->MousePosition() : Vec2{};
}
bool Input::GetMouseButton(int b) {
  // The range is checked before the cast because the system indexes its arrays with the value
  // unchecked.
  return Sys() && b >= 0 && b < 3 && Sys()->GetMouseButton(static_cast<MouseButton>(b));
}
bool Input::GetMouseButtonDown(int b) {
  return Sys() && b >= 0 && b < 3 && Sys()->GetMouseButtonDown(static_cast<MouseButton>(b));
}
bool Input::GetMouseButtonUp(int b) {
  return Sys() && b >= 0 && b < 3 && Sys()->GetMouseButtonUp(static_cast<MouseButton>(b));
}
Vec2 Input::MouseScrollDelta() {
  return Sys() ? Sys()->MouseScrollDelta() : Vec2{};
}
bool Input::GetKey(KeyCode k) {
  return Sys() && Sys()->GetKey(k);
}
bool Input::GetKeyDown(KeyCode k) {
  return Sys() && Sys()->GetKeyDown(k);
}
bool Input::GetKeyUp(KeyCode k) {
  return Sys() && Sys()->GetKeyUp(k);
}
bool Input::AnyKeyDown() {
  return Sys() && Sys()->AnyKeyDown();
}
std::string Input::InputString() {
  // Returns a copy, which stays valid after the next BeginFrame clears the text.
  return Sys() ? Sys()->InputString() : std::string();
}
float Input::GetAxis(ControllerAxis a) {
  return Sys() ? Sys()->GetAxis(a) : 0.f;
}
bool Input::GetButton(ControllerButton b) {
  return Sys() && Sys()->GetButton(b);
}
bool Input::GetButtonDown(ControllerButton b) {
  return Sys() && Sys()->GetButtonDown(b);
}
Vec2 Input::MoveVector() {
  return Sys() ? Sys()->MoveVector() : Vec2{};
}

}  // namespace engine
