#pragma once
// The platform under the runtime: a window with an accelerated renderer and real events
// ("sdl"), or no display at all ("headless": SDL's dummy video driver, a software renderer
// drawing into an offscreen surface, input only from injection). Both install the same
// engine systems into a runtime — the backend's own event pump first, then input and
// rendering — and drive the same frame loop.
// Nothing above engine/backend includes SDL's window or event headers.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/render_system.h"

namespace engine {

class RenderSystem;
class InputSystem;

struct BackendOptions {
  bool headless = false;
  std::string title;  // empty: the app identity's product name
  int width = 1280;   // window (or offscreen target) size
  int height = 720;
  bool resizable = true;
  bool vsync = true;
  // Headless: draw every frame (render benchmarks) rather than only when asked.
  bool renderEveryFrame = false;
  bool loadSprites = true;
  // A window's drawing path (headless always draws in software).
  RendererChoice renderer = RendererChoice::Auto;
};

// How long the loop runs. Headless runs stop after `frames` frames or `seconds` of game
// clock, whichever is given (frames wins when both are); a window runs until it is closed,
// or for those limits when given.
struct RunLimits {
  int frames = -1;
  double seconds = -1.0;
};

struct RunReport {
  std::int64_t frames = 0;
  double wallSeconds = 0.0;  // real time spent in the loop
  double gameSeconds = 0.0;  // the runtime's unscaled clock
  double FramesPerSecond() const { return wallSeconds > 0 ? frames / wallSeconds : 0.0; }
  bool closedByUser = false;
};

class Backend {
 public:
  virtual ~Backend();

  // A backend of the asked kind, or null with the reason in `error` (e.g. no display).
  static std::unique_ptr<Backend> Create(const BackendOptions& options, std::string* error);

  virtual bool Headless() const = 0;
  const BackendOptions& Options() const { return options_; }

  // Adds the event pump, the input system and the render system to the runtime (the
  // runtime must be headless exactly when the backend is).
  virtual void Install(Runtime& runtime) = 0;
  RenderSystem* Render() const { return render_; }
  InputSystem* GetInput() const { return input_; }

  // Runs frames until the limits are reached, the window closes or a quit is asked for.
  // `beforeFrame` (optional) runs ahead of each frame with its index, e.g. so the last frame
  // of a run can ask for a screenshot.
  RunReport Run(Runtime& runtime, RunLimits limits,
                const std::function<void(std::int64_t frame, bool last)>& beforeFrame = {});

  // The frame pacing of a window: the target frame rate when the platform sets none.
  static constexpr int kDefaultTargetFrameRate = 60;

 protected:
  explicit Backend(BackendOptions options) : options_(std::move(options)) {}
  // Waits out the rest of the frame (window); nothing headless.
  virtual void Pace(double frameStartSeconds) = 0;
  // Once, when the first frame is on screen: what a start need not wait for.
  virtual void AfterFirstFrame() {}
  virtual bool CloseRequested() const = 0;

  BackendOptions options_;
  RenderSystem* render_ = nullptr;
  InputSystem* input_ = nullptr;
};

}  // namespace engine
