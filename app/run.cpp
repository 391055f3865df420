#include "app/run.h"

#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <system_error>

#include "app/console.h"
#include "app/data_folder.h"
#include "app/gallery.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "app/placeholder_scene.h"
#include "app/script_runner.h"
#include "engine/backend/backend.h"
#include "engine/core/log.h"
#include "engine/dump/state_dump.h"
#include "engine/dump/tree_dump.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/platform/network.h"
#include "engine/render/render_system.h"
#include "engine/render/sprites.h"
#include "game/debug/debug_object.h"
#include "game/frame/game_controller.h"
#include "game/frame/load_scene_controller.h"

namespace app {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
static_assert(exit_code::kSignalBase + SIGINT == exit_code::kInterrupted &&
              exit_code::kSignalBase + SIGTERM == exit_code::kTerminated);

extern "C" void OnStopSignal(int sig) {
  if (caughtSignal != 0) {  // asked twice: stop now, whatever the frame is doing
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  caughtSignal = sig;
}

// Ctrl+C (or a SIGTERM) ends the run at the next frame, so the outputs still get written and
// the summary can say what happened. Installed before SDL starts: SDL only takes over these
// signals while they are at their default, and would report them as a closed window.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction act {};
    act.sa_handler = OnStopSignal;
    sigemptyset(&act.sa_mask);
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &act, &old_[i]);
  }
  ~StopSignals() {
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &old_[i], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static constexpr int kSignals[2] = {SIGINT, SIGTERM};
  struct sigaction old_[2]{};
};

// A bot's fresh folder goes when the run ends, unless the summary told the player where it is.
struct FreshFolderCleanup {
  std::filesystem::path folder;
  bool keep = false;
  ~FreshFolderCleanup() {
    if (folder.empty() || keep) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// Hands the options to the facilities that exist.
void ApplyOptions(const engine::LaunchOptions& o) {
  engine::SetEditorMode(o.editor);
  if (o.offline) engine::SetForcedOffline(true);
}

// The longest frame of the loop, measured start to start (in a window that includes its
// pacing wait), with the main thread's CPU time over the same span: a long wall time with
// little CPU is the machine's doing, not the game's.
class FrameTimes {
 public:
  // Ahead of each frame, and once after the last.
  void Mark() {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double cpu = ThreadCpuSeconds(&clock_gettime);
    if (frame_ >= 0 && wall - wall_ > longestWall_) {
      longest_ = frame_;
      longestWall_ = wall - wall_;
      longestCpu_ = cpu - cpu_;
    }
    ++frame_;
    wall_ = wall;
    cpu_ = cpu;
  }
  std::string Line() const {
    if (longest_ < 0) return "Longest frame: none ran";
    return fmt::format(
        "Longest frame: frame {} took {:.1f} ms of wall time and {:.1f} ms of main-thread CPU "
        "time",
        longest_, longestWall_ * 1e3, longestCpu_ * 1e3);
  }

 private:
  // This thread's CPU clock to the nanosecond (getrusage counts in scheduler ticks); the
  // clock's time record is whatever type the reader takes.
  template <typename Time>
  static double ThreadCpuSeconds(int (*read)(clockid_t, Time*)) {
    Time t{};
    read(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  std::int64_t frame_ = -1, longest_ = -1;
  double wall_ = 0, cpu_ = 0, longestWall_ = 0, longestCpu_ = 0;
};

engine::RunLimits LimitsFor(const engine::LaunchOptions& o) {
  engine::RunLimits limits;
  limits.frames = o.frames;
  limits.seconds = o.seconds;
  if (o.headless && o.frames < 0 && o.seconds < 0) limits.frames = kDefaultHeadlessFrames;
  return limits;
}

std::string Summary(const engine::LaunchOptions& o, const engine::RunReport& r,
                    engine::RenderSystem* render, int stopSignal) {
  std::string s = fmt::format(
      "Stoker ran {} frames {} in {:.2f} s ({:.1f} frames per second), covering {:.2f} s of "
      "game time",
      r.frames, o.headless ? "headless" : "in a window", r.wallSeconds, r.FramesPerSecond(),
      r.gameSeconds);
  // A headless bot draws nothing unless a picture was asked for: no word about drawing then.
  if (render && render->FramesDrawn() > 0) {
    const engine::RenderStats& st = render->LastFrameStats();
    s += fmt::format("; it drew {} of them on the {} renderer", render->FramesDrawn(),
                     render->Info().rendererName);
    if (st.frame >= 0)
      s += fmt::format(", the last with {} draw calls for {} quads", st.drawCalls, st.quads);
  }
  if (stopSignal == SIGINT)
    s += "; it was interrupted (Ctrl+C).";
  else if (stopSignal != 0)
    s += "; it was stopped by a signal.";
  else if (r.closedByUser && !o.headless)
    s += "; the window was closed.";
  else
    s += ".";
  for (const std::string& line : engine::StateDump::SummaryLines()) s += " " + line + ".";
  return s;
}

}  // namespace

int Run(const engine::LaunchOptions& o) {
#if defined(__GLIBC__)
  // Big blocks (rasters, pages, surfaces) always get their own mapping, given back whole when
  // freed. Left to itself glibc raises this bar past the first big block freed, and the atlas
  // workers' rasters then stay in their threads' heaps for the whole run.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  caughtSignal = 0;
  StopSignals stopSignals;

  DataFolderChoice data = ChooseDataFolder(o);
  FreshFolderCleanup cleanup;
  if (data.fresh) cleanup.folder = data.folder;
  std::string folderError;
  if (data.error.empty() && !data.folder.empty() &&
      !engine::SetDataFolder(data.folder, &folderError))
    data.error = folderError;
  if (!data.error.empty()) {
    std::fprintf(stderr, "stoker: %s.\n", data.error.c_str());
    return exit_code::kUsage;
  }
  ApplyOptions(o);
  // Quiet until the build's flavour is known; --verbose speaks from the start.
  SetConsoleEcho(o.verbose);
  if (!o.headless && !o.verbose) QuietSoundLibrary();

  // One renderer for the whole run: the atlas goes from the cache straight into its textures.
  engine::Sprites::SetPixelsFromCache(true);
  engine::BackendOptions bo;
  bo.headless = o.headless;
  bo.renderEveryFrame = o.renderEveryFrame;
  bo.renderer = ChosenRenderer(o);
  std::string error;
  std::unique_ptr<engine::Backend> backend = engine::Backend::Create(bo, &error);
  if (!backend) {
    std::fprintf(stderr,
                 "stoker: %s.\nstoker: run with --headless to play without a display "
                 "(scripts/play does that by itself).\n",
                 error.c_str());
    return exit_code::kUsage;
  }

  int exitCode = exit_code::kOk;
  {
    engine::Runtime runtime({.headless = o.headless});
    engine::SetLaunchOptions(o);
    backend->Install(runtime);
    engine::RenderSystem* render = backend->Render();
    engine::Sprites::ReleasePixels();  // the textures have them now

    engine::RunReport report;
    auto fps = engine::StateDump::Register("fps", [&report] { return report.FramesPerSecond(); });

    InstallGameSystems(runtime, o);
    // The UI gallery and the --script runner; a script that cannot be read stops the start.
    if (!InstallUi(runtime, o)) return exit_code::kUsage;
    std::shared_ptr<const game::StartupStatus> startup;
    if (o.gallery) {
      runtime.LoadScene(kGallerySceneName);
    } else {
      // The log's hosts come first, so that the settings' and the services' first lines
      // reach Debug.dat.
      game::DebugObjectDef debug;
      debug.controller.forceOverlay = o.overlay;
      game::BuildDebugObject(debug);
      StartupLines startLines;
      startup = StartGame(runtime, o);
      if (!startup) {
        if (!o.verbose) startLines.Print(engine::LogLevel::Error);
        std::fprintf(stderr, "stoker: the settings could not be loaded.\n");
        return exit_code::kUsage;
      }
      const game::GameController* services = game::GameController::Instance();
      if (!o.verbose && services && services->Build() != game::BuildType::PublishBuild) {
        startLines.Print(engine::LogLevel::Warning);
        SetConsoleEcho(true);
      }
    }

    FrameTimes frameTimes;
    report = backend->Run(runtime, LimitsFor(o), [&runtime, &frameTimes](std::int64_t, bool) {
      frameTimes.Mark();
      if (caughtSignal != 0) runtime.RequestQuit();
    });
    frameTimes.Mark();
    exitCode = std::max(exitCode, ScriptExitCode(runtime));
    if (startup && startup->Failed) {
      std::fprintf(stderr, "stoker: start-up failed: %s\n", startup->Message.c_str());
      exitCode = exit_code::kBadData;
    }

    if (!o.screenshot.empty()) {
      // One more picture of the final state: exactly what the screen shows at the end.
      render->RequestScreenshot(o.screenshot);
      render->DrawFrame();
      if (render->ScreenshotPending() || !std::filesystem::exists(o.screenshot))
        exitCode = exit_code::kOutputFailed;
    }
    if (!o.dumpState.empty() && !engine::StateDump::WriteFile(o.dumpState))
      exitCode = exit_code::kOutputFailed;
    if (!o.dumpTree.empty() && !engine::TreeDump::WriteFile(runtime, o.dumpTree))
      exitCode = exit_code::kOutputFailed;
    const int stopSignal = caughtSignal;
    if (stopSignal != 0) exitCode = exit_code::kSignalBase + stopSignal;
    if (o.summary) {
      std::printf("%s\n", Summary(o, report, render, stopSignal).c_str());
      std::printf("%s.\n", frameTimes.Line().c_str());
      if (data.fresh)
        std::printf(
            "Data folder: %s (fresh for this bot run; the player's saves were not touched)\n",
            data.folder.c_str());
      else
        std::printf("Data folder: %s\n", engine::DataFolder().c_str());
      cleanup.keep = true;
    }
    std::fflush(stdout);
  }
  return exitCode;
}

}  // namespace app
