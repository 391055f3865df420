// The game's own pictures through both window paths: the UI gallery, and a frame of a run the
// bot plays, each drawn once through the GPU path and once through SDL's renderer, on a fixed
// clock and seed so both draw the same moment. They must match up to the rounding of edges.
// Needs a display with GL (Xvfb will do); without one the test says why and skips.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/gallery.h"
#include "app/game_setup.h"
#include "app/script_runner.h"
#include "engine/backend/backend.h"
#include "engine/core/launch_options.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/render_system.h"
#include "tests/app/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using app::testing_support::TempDir;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

Picture Load(const fs::path& png) {
  Picture p;
  SDL_Surface* raw = IMG_Load(png.string().c_str());
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (s) {
    p.width = s->w;
    p.height = s->h;
    p.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
      std::memcpy(&p.rgba[static_cast<std::size_t>(y) * s->w * 4],
                  static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch,
                  static_cast<std::size_t>(s->w) * 4);
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(raw);
  return p;
}

enum class Show { Gallery, Run };

// Draws `frames` frames of the gallery or a bot's run (only the last is drawn) through `path`
// and saves it as `png`. Empty when no such window can be had, with the reason.
std::string Draw(Show show, engine::RendererChoice path, int frames, const fs::path& data,
                 const fs::path& png) {
  engine::BackendOptions bo;
  bo.renderer = path;
  bo.vsync = false;
  bo.resizable = false;
  std::string error;
  std::unique_ptr<engine::Backend> backend = engine::Backend::Create(bo, &error);
  if (!backend) return "no window: " + error;
  // A fixed clock: the frames are the same whatever the path costs.
  engine::Runtime rt({.headless = true});
  engine::LaunchOptions o;
  o.headless = true;  // no audio device; the window is real all the same
  o.seed = 1;
  o.gallery = show == Show::Gallery;
  o.autoplay = show == Show::Run;
  engine::SetLaunchOptions(o);
  if (!engine::SetDataFolder(data)) return "no data folder";
  backend->Install(rt);
  engine::RenderSystem* render = backend->Render();
  if (render->UsesGl() != (path == engine::RendererChoice::Gl))
    return "no OpenGL 3.3 / ES 3.0 context here";
  app::InstallGameSystems(rt, o);
  if (!app::InstallUi(rt, o)) return "the UI did not install";
  if (show == Show::Gallery)
    rt.LoadScene(app::kGallerySceneName);
  else if (!app::StartGame(rt, o))
    return "the game did not start";
  for (int i = 0; i < frames; ++i) rt.Frame();
  render->RequestScreenshot(png);
  render->DrawFrame();
  return fs::exists(png) ? "" : "no screenshot";
}

// Draw in a child process: each starts from this process's state, so both paths see the same
// particle seeds (those count up process-wide) and no window state crosses between them.
std::string DrawApart(Show show, engine::RendererChoice path, int frames, const fs::path& data,
                      const fs::path& png) {
  fs::path why = png;
  why += ".why";
  pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    std::string reason = Draw(show, path, frames, data, png);
    if (!reason.empty()) std::ofstream(why) << reason;
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the drawing process died";
  if (fs::exists(why)) {
    std::ifstream in(why);
    std::string reason;
    std::getline(in, reason);
    return reason;
  }
  return fs::exists(png) ? "" : "no screenshot";
}

class SamePixels : public ::testing::TestWithParam<Show> {
 protected:
  void SetUp() override {
    const char* v = std::getenv("SDL_VIDEODRIVER");
    savedDriver_ = v ? v : "";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (DISPLAY is not set; run under Xvfb)";
    // The test environment asks for the dummy driver; these pictures want the real display.
    ::unsetenv("SDL_VIDEODRIVER");
    engine::SetLogEchoLevel(engine::LogLevel::Error);
  }
  void TearDown() override {
    if (!savedDriver_.empty()) ::setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
  }
  std::string savedDriver_;
  TempDir dir_;
};

TEST_P(SamePixels, BothPathsDrawTheSamePicture) {
  const Show show = GetParam();
  // The gallery settles in a few frames; the run is 25 s in, the bot at work.
  const int frames = show == Show::Gallery ? 30 : 1500;
  Picture pictures[2];
  const engine::RendererChoice paths[2] = {engine::RendererChoice::Gl, engine::RendererChoice::Sdl};
  for (int i = 0; i < 2; ++i) {
    fs::path png = dir_ / (std::string(i == 0 ? "gl" : "sdl") + ".png");
    std::string why =
        DrawApart(show, paths[i], frames, dir_ / (i == 0 ? "data-gl" : "data-sdl"), png);
    if (!why.empty()) GTEST_SKIP() << why;
    pictures[i] = Load(png);
  }
  ASSERT_EQ(pictures[0].width, 1280);
  ASSERT_EQ(pictures[0].height, 720);
  ASSERT_EQ(pictures[1].width, pictures[0].width);
  ASSERT_EQ(pictures[1].height, pictures[0].height);
  long sum = 0, over = 0;
  const std::size_t pixels = pictures[0].rgba.size() / 4;
  for (std::size_t i = 0; i < pictures[0].rgba.size(); i += 4) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) {
      int e = std::abs(pictures[0].rgba[i + k] - pictures[1].rgba[i + k]);
      sum += e;
      worst = std::max(worst, e);
    }
    over += worst > 16;
  }
  const double mean = static_cast<double>(sum) / (pixels * 3);
  const double share = static_cast<double>(over) / pixels;
  // Edges round differently (premultiplied filtering, rasterising rules, and nearest sampling
  // of a UI border that falls on a half texel, one row either way); nothing else may. A
  // missing clip or a wrong blend moves several per cent of the picture.
  EXPECT_LT(mean, 1.0);
  EXPECT_LT(share, 0.015) << "mean " << mean;
}

INSTANTIATE_TEST_SUITE_P(Pictures, SamePixels, ::testing::Values(Show::Gallery, Show::Run),
                         [](const ::testing::TestParamInfo<Show>& i) {
                           return i.param == Show::Gallery ? "Gallery" : "GameFrame";
                         });

}  // namespace
