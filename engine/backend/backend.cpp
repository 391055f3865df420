/*
 * Creates the windowed or headless backend and runs the frame loop both share. Run checks its
 * limits and the quit requests before each frame, then calls the hook, the runtime's frame and the
 * backend's pacing in that order. Create passes a failure back as null plus a reason.
 */
#include "engine/backend/backend.h"

#include <SDL.h>

#include <chrono>

#include "engine/backend/backend_internal.h"
#include "engine/backend/system_services.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprites.h"

namespace engine {

Backend::~Backend() = default;

std::unique_ptr<Backend> Backend::Create(const BackendOptions& options, std::string* error) {
  std::string why;
  InstallSystemServices();
  // The art is rasterised before any runtime exists, so its cost never lands in a frame.
  if (options.loadSprites) Sprites::Atlas();
  std::unique_ptr<Backend> b =
      options.headless ? MakeHeadlessBackend(options, why) : MakeSdlBackend(options, why);
  // The caller's string is written on failure alone, and may be null.
  if (!b && error) *error = why;
  return b;
}

void PublishGraphics(RenderSystem& render) {
  const RendererInfo& i = render.Info();
  GraphicsDetails g;
  g.deviceName = i.deviceName;
  g.apiName = i.apiName;
  g.apiVersion = i.apiVersion;
  g.shaderLevel = i.shaderLevel;
  SetGraphicsDetails(std::move(g));
  SetWindowSize(render.Width(), render.Height());
}

RunReport Backend::Run(Runtime& runtime, RunLimits limits,
                       const std::function<void(std::int64_t, bool)>& beforeFrame) {
  using Clock = std::chrono::steady_clock;
  RunReport report;
  // Negative means no frame limit. The 1e-9 taken off below keeps rounding from adding a frame: a
  // quotient of 20.0000000001 still gives 20, not 21.
  std::int64_t frames = limits.frames;
  // A headless run's clock advances a fixed step per frame, so seconds are a frame count.
  if (frames < 0 && limits.seconds >= 0 && runtime.Headless())
    frames = static_cast<std::int64_t>(
        std::ceil(limits.seconds / runtime.Options().fixedFrameSeconds - 1e-9));
  const auto start = Clock::now();
  const double gameStart = runtime.TimeData().unscaledTime;
  for (std::int64_t i = 0;; ++i) {
    if (frames >= 0 && i >= frames) break;
    // Tested between frames, so a windowed run can overshoot its seconds by part of a frame.
    if (!runtime.Headless() && frames < 0 && limits.seconds >= 0 &&
        runtime.TimeData().unscaledTime - gameStart >= limits.seconds)
      break;
    if (CloseRequested()) {
      report.closedByUser = true;
      break;
    }
    if (runtime.QuitRequested() || QuitRequested()) break;
    // Taken before the hook, so the hook's time counts towards the frame that Pace fills out.
    double frameStart = std::chrono::duration<double>(Clock::now() - start).count();
    // The last flag needs a known frame count; a run ended by window seconds, a close or a quit
    // gets no such notice.
    if (beforeFrame) beforeFrame(i, frames >= 0 && i == frames - 1);
    runtime.Frame();
    ++report.frames;
    if (i == 0) AfterFirstFrame();
    Pace(frameStart);
  }
  report.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  report.gameSeconds = runtime.TimeData().unscaledTime - gameStart;
  return report;
}

}  // namespace engine
