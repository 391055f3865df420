// Frames that draw nothing, or only what is fully transparent: they touch no pixel and load no
// page, yet every read of the target sees the frame as it was asked for.
#include <SDL.h>
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace engine::test {
namespace {

class ClearFrameTest : public RenderFixture {};

TEST_F(ClearFrameTest, ClearSpritesDrawNothingButEveryFrameReadsBackAsAsked) {
  Camera* camera = MakeCamera();
  SpriteRenderer* r = Place(Solid(kRed), {0, 0}, 0, 2.f);
  const Vec2 centre{render->Width() / 2.f, render->Height() / 2.f};
  const Vec2 corner{2, 2};
  struct Step {
    const char* what;
    float alpha;
    Rgba background;
    int drawCalls;
  };
  const Step steps[] = {
      {"clear sprite on the first frame", 0.f, kBlue, 0},
      {"then shown", 1.f, kGreen, 1},
      // Nothing drawn after a drawn frame: the old picture must not show through.
      {"clear again", 0.f, kBlack, 0},
      {"faint, but drawn", 4.f / 255.f, kBlack, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    r->SetColor(Color{1, 1, 1, s.alpha});
    camera->SetBackgroundColor(Color::FromBytes(s.background.r, s.background.g, s.background.b));
    const std::int64_t before = render->FramesDrawn();
    render->DrawFrame();
    EXPECT_EQ(render->FramesDrawn(), before + 1);
    EXPECT_EQ(render->LastFrameStats().drawCalls, s.drawCalls);
    EXPECT_EQ(render->LastFrameStats().worldQuads, 1) << "counted as asked for";
    EXPECT_EQ(PixelAt(corner), s.background);
    const Rgba c = PixelAt(centre);
    if (s.alpha == 0.f)
      EXPECT_EQ(c, s.background);
    else if (s.alpha == 1.f)
      EXPECT_EQ(c, kRed);
    else
      EXPECT_TRUE(c.r > 0 && c.r < 16 && c.g == 0) << c;
  }
}

// A window's frame is shown even when nothing in it is drawn: the background reaches it.
TEST(ClearWindowFrameTest, AFrameThatDrawsNothingIsStillPresented) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("clear", 0, 0, 64, 48, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    Runtime runtime{RuntimeOptions{.headless = true}};
    RenderSystemOptions o;
    o.loadSprites = false;
    o.window = window;
    o.renderer = RendererChoice::Sdl;
    o.clearColor = Color::FromBytes(10, 200, 30);
    RenderSystem* render = runtime.AddSystem(std::make_unique<RenderSystem>(o));
    ASSERT_TRUE(render->Ok());
    render->DrawFrame();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(render->ReadPixels(px, w, h));
    ASSERT_FALSE(px.empty());
    EXPECT_EQ((Rgba{px[0], px[1], px[2], px[3]}), (Rgba{10, 200, 30, 255}));
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    ASSERT_NE(shown, nullptr);
    Uint8 rgb[3]{};
    SDL_GetRGB(*static_cast<const Uint32*>(shown->pixels), shown->format, &rgb[0], &rgb[1],
               &rgb[2]);
    EXPECT_EQ((Rgba{rgb[0], rgb[1], rgb[2], 255}), (Rgba{10, 200, 30, 255}));
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine::test
