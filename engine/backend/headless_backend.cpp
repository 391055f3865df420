// The headless backend: SDL's dummy video driver, a software renderer drawing into an
// offscreen surface, input only from injection, and frames as fast as they run. Frames are
// drawn only when asked (a screenshot) or on every frame for render benchmarks.
#include <SDL.h>

#include "engine/backend/backend_internal.h"
#include "engine/backend/event_pump.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(BackendOptions options) : Backend(std::move(options)) {}
  ~HeadlessBackend() override {
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool Open(std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      // Drawing into a surface needs no video driver; only the event queue is lost.
      LogWarning(std::string("Headless video driver unavailable: ") + SDL_GetError());
    } else {
      videoUp_ = true;
    }
    (void)error;
    return true;
  }

  bool Headless() const override { return true; }

  void Install(Runtime& runtime) override {
    if (!runtime.Headless())
      LogWarning("A headless backend drives a runtime with a real clock; frames will be timed.");
    RenderSystemOptions ro;
    ro.width = options_.width;
    ro.height = options_.height;
    ro.loadSprites = options_.loadSprites;
    auto render = std::make_unique<RenderSystem>(ro);
    auto input = std::make_unique<InputSystem>();
    if (videoUp_) {
      auto pump = std::make_unique<EventPump>(runtime, *input, *render, nullptr);
      pump_ = runtime.AddSystem(std::move(pump));
    }
    input_ = runtime.AddSystem(std::move(input));
    render_ = runtime.AddSystem(std::move(render));
    runtime.SetRenderEveryFrame(options_.renderEveryFrame);
    PublishGraphics(*render_);
  }

 protected:
  void Pace(double) override {}
  bool CloseRequested() const override { return pump_ && pump_->CloseRequested(); }

 private:
  bool videoUp_ = false;
  EventPump* pump_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(const BackendOptions& options, std::string& error) {
  auto b = std::make_unique<HeadlessBackend>(options);
  if (!b->Open(error)) return nullptr;
  return b;
}

}  // namespace engine
