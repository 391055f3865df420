/*
 * Runs the backend headless and checks frame limits, drawing, screenshots and injected input. The
 * fixture creates a Backend and installs it into a Runtime; each test then calls Backend::Run,
 * which steps the runtime, hands each frame to an optional callback and reports how far it got.
 * Nothing is drawn unless it is asked for, so tests compare the count of drawn frames before and
 * after a run.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backend/backend.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_atlas.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class HeadlessBackendTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so tests can use backend without
  // checking it.
  void SetUp() override {
    BackendOptions o;
    o.headless = true;
    o.loadSprites = false;
    std::string error;
    backend = Backend::Create(o, &error);
    ASSERT_TRUE(backend) << error;
    backend->Install(runtime);
    ASSERT_NE(backend->Render(), nullptr);
    ASSERT_NE(backend->GetInput(), nullptr);
  }

  // Declared before backend, so it is destroyed after it and outlives the backend installed into
  // it.
  Runtime runtime{RuntimeOptions{.headless = true}};
  std::unique_ptr<Backend> backend;
};

// Whichever limit is reached first ends the run. At 60 frames a second 0.5 s is 30 frames, and 3
// frames take 0.05 s, well before the 10 s limit.
TEST_F(HeadlessBackendTest, RunsTheAskedFramesAndDrawsOnlyWhenAsked) {
  struct Case {
    RunLimits limits;
    std::int64_t frames;
  };
  for (const Case& c : {Case{{.frames = 5}, 5}, Case{{.seconds = 0.5}, 30},
                        Case{{.frames = 3, .seconds = 10}, 3}}) {
    std::int64_t drawnBefore = backend->Render()->FramesDrawn();
    RunReport r = backend->Run(runtime, c.limits);
    EXPECT_EQ(r.frames, c.frames);
    EXPECT_NEAR(r.gameSeconds, c.frames / 60.0, 1e-6);
    EXPECT_EQ(backend->Render()->FramesDrawn(), drawnBefore) << "nothing asked to be drawn";
  }
  runtime.SetRenderEveryFrame(true);
  std::int64_t drawnBefore = backend->Render()->FramesDrawn();
  backend->Run(runtime, {.frames = 4});
  EXPECT_EQ(backend->Render()->FramesDrawn(), drawnBefore + 4);
}

TEST_F(HeadlessBackendTest, AQuitRequestEndsTheRun) {
  RunReport r = backend->Run(runtime, {.frames = 100}, [&](std::int64_t frame, bool) {
    // Frames count from 0 and the current one is still completed, so quitting in frame 9 reports
    // 10.
    if (frame == 9) runtime.RequestQuit();
  });
  EXPECT_EQ(r.frames, 10);
}

TEST_F(HeadlessBackendTest, ScreenshotIsAPngOfTheScreenShowingTheSprite) {
  // A green world unit at (2, 1) over a dark blue background.
  std::vector<std::uint8_t> px(16 * 16 * 4);
  // Sets green and alpha to 255; red and blue keep the zeros the vector started with.
  for (std::size_t i = 0; i < px.size(); i += 4) px[i + 1] = px[i + 3] = 255;
  Sprite s;
  s.texture = backend->Render()->CreateTexture(16, 16, px.data());
  s.rect = {0, 0, 16, 16};
  s.uvMax = {1, 1};
  // 16 pixels at 16 per unit make the sprite one world unit wide.
  s.pixelsPerUnit = 16;
  GameObject* cam = runtime.CreateObject("Camera");
  cam->transform().SetPosition({0, 0, -10});
  Camera* camera = cam->AddComponent<Camera>();
  camera->SetBackgroundColor(Color::FromBytes(10, 20, 60));
  GameObject* o = runtime.CreateObject("Sprite");
  o->transform().SetPosition({2, 1, 0});
  o->AddComponent<SpriteRenderer>(&s);

  fs::path file = fs::temp_directory_path() / "stoker_headless_shot.png";
  // Clears any leftover from an earlier run, so finding the file later proves that this run wrote
  // it.
  fs::remove(file);
  backend->Run(runtime, {.frames = 3}, [&](std::int64_t, bool last) {
    if (last) backend->Render()->RequestScreenshot(file);
  });
  ASSERT_TRUE(fs::exists(file));
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 puts the bytes in the order R, G, B, A on any machine, as the pixel lookup below
  // expects.
  SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(img->w, 1280);
  EXPECT_EQ(img->h, 720);
  auto pixel = [&](Vec3 screen) {
    // Screen y grows upwards while image rows run down, so screen y 0 is row 719 of 720.
    int x = static_cast<int>(screen.x), y = img->h - 1 - static_cast<int>(screen.y);
    const auto* p = static_cast<const std::uint8_t*>(img->pixels) + y * img->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(camera->WorldToScreenPoint({2, 1, 0})), (std::array<int, 3>{0, 255, 0}));
  // The mirrored point must show the background, so a sprite drawn on the wrong side would be
  // noticed.
  EXPECT_EQ(pixel(camera->WorldToScreenPoint({-2, -1, 0})), (std::array<int, 3>{10, 20, 60}));
  SDL_FreeSurface(img);
  fs::remove(file);
}

TEST_F(HeadlessBackendTest, InjectedInputReachesTheFacade) {
  // The finger id 3 is not an index: as the sole touch it is read back at index 0.
  backend->GetInput()->InjectTouch(3, TouchPhase::Began, {640, 360});
  backend->Run(runtime, {.frames = 1});
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(640, 360));
}

}  // namespace
}  // namespace engine
