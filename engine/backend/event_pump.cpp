/*
 * Drains SDL's event queue and acts on each event by kind: input is translated and queued for the
 * input system, while size, focus, close and controller plug events take effect at once.
 * BeginFrame brings the multi-touch setting up to date and then polls; Poll feeds Handle, which
 * uses the Map functions to turn SDL codes into engine ones. Mouse and touch positions leave here
 * in render-output pixels with y up. Background, minimised and unfocused are tracked apart but
 * share one paused state.
 */
#include "engine/backend/event_pump.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// Letters, digits and F1 to F12 map by offset, so those KeyCode runs must stay contiguous and in
// SDL's order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. A key without a mapping gives
// None, which Handle drops.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // a phone's back key
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// False leaves `out` untouched and tells Handle to drop the event.
bool MapAxis(Uint8 a, ControllerAxis& out) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      out = ControllerAxis::LeftX;
      return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
      out = ControllerAxis::LeftY;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      out = ControllerAxis::RightX;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      out = ControllerAxis::RightY;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      out = ControllerAxis::TriggerLeft;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      out = ControllerAxis::TriggerRight;
      return true;
    default:
      return false;
  }
}

// Buttons without a case, such as the guide button and the stick clicks, give false and are
// dropped by Handle.
bool MapButton(Uint8 b, ControllerButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      out = ControllerButton::A;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = ControllerButton::B;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = ControllerButton::X;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = ControllerButton::Y;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = ControllerButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = ControllerButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = ControllerButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = ControllerButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = ControllerButton::DPadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = ControllerButton::DPadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = ControllerButton::DPadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = ControllerButton::DPadRight;
      return true;
    default:
      return false;
  }
}

// SDL numbers the buttons left 1, middle 2, right 3; the engine counts left 0, right 1, middle 2.
// Extra buttons give -1, which Handle discards.
int MapMouseButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

EventPump::EventPump(Runtime& runtime, InputSystem& input, RenderSystem& render, SDL_Window* window)
    : runtime_(runtime), input_(input), render_(render), window_(window) {}

// The controllers must be closed while SDL's game controller subsystem is still up, so the pump
// has to go before the backend quits it.
EventPump::~EventPump() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void EventPump::BeginFrame() {
  // lastMultiTouch_ starts at -1, which matches neither 0 nor 1, so the first frame passes the
  // setting on even when it is off. Doing this before Poll puts the new setting in place for this
  // frame's touches.
  int multi = MultiTouchEnabled() ? 1 : 0;
  if (multi != lastMultiTouch_) {
    input_.SetMultiTouchEnabled(multi != 0);
    lastMultiTouch_ = multi;
  }
  Poll();
}

void EventPump::Poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

// In a window of 800x450 points with a 1600x900 output both scales are 2, so (100, 50) becomes
// (200, 900 - 100) = (200, 800). With no window, or a size of zero, the scale stays 1 and only y
// is flipped.
Vec2 EventPump::FromWindow(float x, float y) const {
  // High-DPI windows have more pixels than points.
  int ww = 0, wh = 0;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  float sx = ww > 0 ? static_cast<float>(render_.Width()) / ww : 1.f;
  float sy = wh > 0 ? static_cast<float>(render_.Height()) / wh : 1.f;
  return {x * sx, render_.Height() - y * sy};
}

// `reason` must be one of the three flags summed up below, since it is written before they are
// read. If the window loses focus and is then minimised, restoring it clears only minimized_; the
// runtime stays paused until focus returns too.
void EventPump::SetAway(bool& reason, bool on) {
  reason = on;
  bool away = background_ || minimized_ || unfocused_;
  if (away != paused_) runtime_.SetApplicationPaused(paused_ = away);
}

void EventPump::Handle(const SDL_Event& e) {
  using T = InputEvent::Type;
  InputEvent ev;
  // A case that ends in break falls through to the Enqueue at the bottom; one that returns has
  // either dealt with the event itself or dropped it.
  switch (e.type) {
    case SDL_QUIT:
      // Nothing here clears the flag again, so the loop may ask for it at any later point.
      closeRequested_ = true;
      return;
    case SDL_APP_DIDENTERBACKGROUND:
      SetAway(background_, true);
      return;
    case SDL_APP_WILLENTERFOREGROUND:
      SetAway(background_, false);
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The renderer has to measure its output first, because the next line passes on the size
          // it now reports.
          render_.RefreshOutputSize();
          SetWindowSize(render_.Width(), render_.Height());
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The input system is told as well as the runtime, through the same queue, so the loss
          // keeps its place among the key and button events around it.
          ev.type = T::FocusLost;
          input_.Enqueue(std::move(ev));
          SetAway(unfocused_, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetAway(unfocused_, false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          SetAway(minimized_, true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          SetAway(minimized_, false);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
          break;
        default:
          break;
      }
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      ev.type = e.type == SDL_FINGERDOWN ? T::TouchDown
                : e.type == SDL_FINGERUP ? T::TouchUp
                                         : T::TouchMove;
      // Fingers of different devices must not share an id.
      ev.id = static_cast<std::int64_t>(e.tfinger.fingerId) ^
              (static_cast<std::int64_t>(e.tfinger.touchId) << 40);
      // SDL gives finger positions as fractions of the window from the top left, so they scale
      // straight to output pixels without FromWindow. On a 1600x900 output (0.25, 0.25) becomes
      // (400, 675).
      ev.position = {e.tfinger.x * render_.Width(), (1.f - e.tfinger.y) * render_.Height()};
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch
      ev.type = T::MouseMove;
      ev.position = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      ev.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
      ev.button = MapMouseButton(e.button.button);
      // This also keeps the -1 of an unmapped button out of the input system.
      if (ev.button < 0) return;
      ev.position = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      ev.type = T::MouseWheel;
      // For the wheel, position carries the scroll amount and not a place on screen. SDL reports
      // "natural" scrolling with the signs reversed, and the negation below undoes that.
      ev.position = {e.wheel.preciseX, e.wheel.preciseY};
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ev.position = -ev.position;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Holding a key makes the system repeat its down event; only the first one passes, so one
      // press gives one KeyDown. Repeated characters still arrive through SDL_TEXTINPUT.
      if (e.key.repeat) return;
      ev.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      ev.key = MapKey(e.key.keysym.sym);
      if (ev.key == KeyCode::None) return;
      break;
    case SDL_TEXTINPUT:
      ev.type = T::Text;
      ev.text = e.text.text;
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      // SDL sends axis and button events only for controllers that have been opened. Here `which`
      // is a device index, but in the removal event it is an instance id, so the instance id is
      // what gets stored beside the handle.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (c) {
        controllers_.emplace_back(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)), c);
        const char* name = SDL_GameControllerName(c);
        LogInfo(std::string("Game controller connected: ") + (name ? name : "unnamed"));
      }
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
        if (it->first == e.cdevice.which) {
          SDL_GameControllerClose(it->second);
          // Erasing invalidates the iterator, so the loop must stop right here.
          controllers_.erase(it);
          break;
        }
      return;
    case SDL_CONTROLLERAXISMOTION: {
      if (!MapAxis(e.caxis.axis, ev.axis)) return;
      ev.type = T::ControllerAxisMotion;
      // Full deflection of 32767 becomes 1.0. A stick pushed fully up reads about -1 from SDL and
      // leaves as about +1; triggers keep their sign.
      float v = e.caxis.value / 32767.f;
      // Engine sticks read y up; SDL's read y down.
      if (ev.axis == ControllerAxis::LeftY || ev.axis == ControllerAxis::RightY) v = -v;
      ev.value = v;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!MapButton(e.cbutton.button, ev.controllerButton)) return;
      ev.type =
          e.type == SDL_CONTROLLERBUTTONDOWN ? T::ControllerButtonDown : T::ControllerButtonUp;
      break;
    default:
      return;
  }
  input_.Enqueue(std::move(ev));
}

}  // namespace engine
