// The window backend: an SDL window (titled with the product, landscape, resizable), an accelerated
// renderer, real events, and a frame loop paced to the target frame rate by sleeping.
#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "engine/backend/backend_internal.h"
#include "engine/backend/event_pump.h"
#include "engine/backend/sdl_audio_device.h"
#include "engine/core/app_identity.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(BackendOptions options) : Backend(std::move(options)) {}

  ~SdlBackend() override {
    // The runtime owns the systems; it is gone (or going) before the window.
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
  }

  bool Open(std::string& error) {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // The window's class matches the desktop entry; a class the user set wins.
    if (const std::string& id = CurrentAppIdentity().desktopId; !id.empty()) {
      SDL_setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
      SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("no display available (") + SDL_GetError() + ")";
      return false;
    }
    // SDL falls back to drivers that draw nowhere when there is no display at all; they are
    // only taken when asked for by name (SDL_VIDEODRIVER=offscreen, to time the GPU path).
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool chosen = asked && name == asked;
    if (((name == "offscreen" || name == "dummy") && !chosen) || SDL_GetNumVideoDisplays() < 1) {
      error = "no display available (SDL's video driver is '" + name + "')";
      return false;
    }
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options_.resizable ? SDL_WINDOW_RESIZABLE : 0);
    // The GPU path needs a GL window; SDL's renderer is happy with one too, should it fall back.
    if (options_.renderer != RendererChoice::Sdl) flags |= SDL_WINDOW_OPENGL;
    const std::string& title =
        options_.title.empty() ? CurrentAppIdentity().product : options_.title;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) {
      error = std::string("the window could not be opened (") + SDL_GetError() + ")";
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    return true;
  }

  bool Headless() const override { return false; }

  void Install(Runtime& runtime) override {
    RenderSystemOptions ro;
    ro.window = window_;
    ro.vsync = options_.vsync && VSyncCount() > 0;
    ro.loadSprites = options_.loadSprites;
    ro.renderer = options_.renderer;
    auto render = std::make_unique<RenderSystem>(ro);
    auto input = std::make_unique<InputSystem>();
    auto pump = std::make_unique<EventPump>(runtime, *input, *render, window_);
    pump_ = runtime.AddSystem(std::move(pump));
    input_ = runtime.AddSystem(std::move(input));
    render_ = runtime.AddSystem(std::move(render));
    // The mixer, added later by the game, opens its device through this.
    runtime.Service<AudioDeviceOpener>().open = OpenSdlAudioDevice;
    vsync_ = render_->Info().vsync;
    float ddpi = 0.f;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0)
      Screen::SetDpi(ddpi);
    PublishGraphics(*render_);
    LogInfo(std::string("Video driver ") + SDL_GetCurrentVideoDriver() + ", renderer " +
            render_->Info().rendererName + " on " + render_->Info().deviceName + ", " +
            std::to_string(render_->Width()) + "x" + std::to_string(render_->Height()));
  }

 protected:
  void Pace(double /*frameStart*/) override {
    using Clock = std::chrono::steady_clock;
    // Follow the platform's vsync setting as the game changes it.
    bool wantVsync = options_.vsync && VSyncCount() > 0;
    if (wantVsync != vsync_ && render_) {
      render_->SetVSync(wantVsync);
      vsync_ = wantVsync;
    }
    int target = TargetFrameRate() > 0 ? TargetFrameRate() : kDefaultTargetFrameRate;
    double period = 1.0 / target;
    // Deadlines on a fixed grid, so sleeping's coarse granularity doesn't add up.
    if (!started_) {
      epoch_ = Clock::now();
      next_ = 0.0;
      started_ = true;
    }
    next_ += period;
    double elapsed = std::chrono::duration<double>(Clock::now() - epoch_).count();
    double wait = next_ - elapsed;
    if (wait < -period) {
      next_ = elapsed;  // far behind (a hitch): start over rather than rush to catch up
      return;
    }
    if (wait > 0.0005) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }

  bool CloseRequested() const override { return pump_ && pump_->CloseRequested(); }

  // Finding the game controllers walks the input devices (a few milliseconds); the ones
  // already plugged in arrive as device-added events at the next frame.
  void AfterFirstFrame() override {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      LogWarning(std::string("Game controllers are unavailable: ") + SDL_GetError());
  }

 private:
  SDL_Window* window_ = nullptr;
  EventPump* pump_ = nullptr;
  bool vsync_ = false;
  bool started_ = false;
  std::chrono::steady_clock::time_point epoch_;
  double next_ = 0.0;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const BackendOptions& options, std::string& error) {
  auto b = std::make_unique<SdlBackend>(options);
  if (!b->Open(error)) return nullptr;
  return b;
}

}  // namespace engine
