#include "app/run.h"

#include <fmt/format.h>

#include <cstdio>

#include "app/gallery.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "app/placeholder_scene.h"
#include "app/script_runner.h"
#include "engine/backend/backend.h"
#include "engine/core/log.h"
#include "engine/inspect/state_dump.h"
#include "engine/inspect/tree_dump.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/platform/network.h"
#include "engine/render/render_system.h"
#include "game/frame/load_scene_controller.h"

namespace app {

namespace {

// Hands the options to the facilities that exist, and says which ones have nothing to
// take them yet.
void ApplyOptions(const engine::LaunchOptions& o) {
  engine::SetEditorMode(o.editor);
  if (o.offline) engine::SetForcedOffline(true);
  if (!o.dataDir.empty()) {
    std::string error;
    if (!engine::SetDataFolder(o.dataDir, &error))
      engine::LogWarning("--data-dir " + o.dataDir + " can't be used (" + error +
                         "); keeping the default data folder.");
  }
}

engine::RunLimits LimitsFor(const engine::LaunchOptions& o) {
  engine::RunLimits limits;
  limits.frames = o.frames;
  limits.seconds = o.seconds;
  if (o.headless && o.frames < 0 && o.seconds < 0) limits.frames = kDefaultHeadlessFrames;
  return limits;
}

std::string Summary(const engine::LaunchOptions& o, const engine::RunReport& r,
                    engine::RenderSystem* render) {
  std::string s = fmt::format(
      "Stoker ran {} frames {} in {:.2f} s ({:.1f} frames per second), covering {:.2f} s of "
      "game time",
      r.frames, o.headless ? "headless" : "in a window", r.wallSeconds, r.FramesPerSecond(),
      r.gameSeconds);
  if (render) {
    const engine::RenderStats& st = render->LastFrameStats();
    s += fmt::format("; it drew {} of them on the {} renderer", render->FramesDrawn(),
                     render->Info().rendererName);
    if (st.frame >= 0)
      s += fmt::format(", the last with {} draw calls for {} quads", st.drawCalls, st.quads);
  }
  s += r.closedByUser ? "; the window was closed." : ".";
  for (const std::string& line : engine::StateDump::SummaryLines()) s += " " + line + ".";
  return s;
}

}  // namespace

int Run(const engine::LaunchOptions& o) {
  engine::SetLaunchOptions(o);
  ApplyOptions(o);

  engine::BackendOptions bo;
  bo.headless = o.headless;
  bo.renderEveryFrame = o.renderEveryFrame;
  std::string error;
  std::unique_ptr<engine::Backend> backend = engine::Backend::Create(bo, &error);
  if (!backend) {
    std::fprintf(stderr,
                 "stoker: %s.\nstoker: run with --headless to play without a display "
                 "(scripts/play does that by itself).\n",
                 error.c_str());
    return 2;
  }

  int exitCode = 0;
  {
    engine::Runtime runtime({.headless = o.headless});
    backend->Install(runtime);
    engine::RenderSystem* render = backend->Render();

    engine::RunReport report;
    auto fps = engine::StateDump::Register("fps", [&report] { return report.FramesPerSecond(); });

    InstallGameSystems(runtime, o);
    if (!InstallUi(runtime, o)) return 1;  // the UI gallery and the --script runner
    std::shared_ptr<const game::StartupStatus> startup;
    if (o.gallery) {
      runtime.LoadScene(kGallerySceneName);
    } else {
      startup = StartGame(runtime, o);
      if (!startup) {
        std::fprintf(stderr, "stoker: the settings could not be loaded; see the log above.\n");
        return 2;
      }
    }

    report = backend->Run(runtime, LimitsFor(o));
    exitCode = std::max(exitCode, ScriptExitCode(runtime));
    if (startup && startup->Failed) {
      std::fprintf(stderr, "stoker: start-up failed: %s\n", startup->Message.c_str());
      exitCode = 3;
    }

    if (!o.screenshot.empty()) {
      // One more picture of the final state: exactly what the screen shows at the end.
      render->RequestScreenshot(o.screenshot);
      render->DrawFrame();
      if (render->ScreenshotPending() || !std::filesystem::exists(o.screenshot)) exitCode = 1;
    }
    if (!o.dumpState.empty() && !engine::StateDump::WriteFile(o.dumpState)) exitCode = 1;
    if (!o.dumpTree.empty() && !engine::TreeDump::WriteFile(runtime, o.dumpTree)) exitCode = 1;
    if (o.summary) std::printf("%s\n", Summary(o, report, render).c_str());
  }
  return exitCode;
}

}  // namespace app
