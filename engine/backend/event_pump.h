#pragma once
// Turns SDL's events into the engine's: input events for the input system, window size
// changes for the renderer, close and pause for the loop. Runs first in each frame.
// Backend-internal.
#include <cstdint>
#include <vector>

#include "engine/core/runtime.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;
struct SDL_Window;

namespace engine {

class InputSystem;
class RenderSystem;

class EventPump : public System {
 public:
  // `window` is null for the headless backend.
  EventPump(Runtime& runtime, InputSystem& input, RenderSystem& render, SDL_Window* window);
  ~EventPump() override;

  void BeginFrame() override;
  // Reads the events waiting now (the loop also calls this between frames).
  void Poll();
  bool CloseRequested() const { return closeRequested_; }

 private:
  void Handle(const SDL_Event& e);
  // A window position in logical points to render-output pixels, origin bottom-left.
  Vec2 FromWindow(float x, float y) const;

  Runtime& runtime_;
  InputSystem& input_;
  RenderSystem& render_;
  SDL_Window* window_;
  bool closeRequested_ = false;
  // The app counts as paused while any of these holds; the runtime hears each change once.
  void SetAway(bool& reason, bool on);
  bool paused_ = false;
  bool background_ = false, minimized_ = false, unfocused_ = false;
  int lastMultiTouch_ = -1;
  std::vector<std::pair<std::int32_t, SDL_GameController*>> controllers_;
};

}  // namespace engine
