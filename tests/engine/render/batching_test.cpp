#include <gtest/gtest.h>

#include "render_fixture.h"

namespace engine::test {
namespace {

class BatchingTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    MakeCamera();
  }
};

TEST_F(BatchingTest, SpritesOnOnePageCostOneDrawCall) {
  const Sprite* base = Solid(kRed);
  for (int i = 0; i < 500; ++i) {
    SpriteRenderer* r =
        Place(SameTexture(base), {(i % 20) * 0.5f - 5.f, (i / 20) * 0.3f - 4.f}, i % 7 - 3);
    r->transform().SetLocalRotation(i * 13.f);
  }
  render->DrawFrame();
  const RenderStats& s = render->LastFrameStats();
  EXPECT_EQ(s.drawCalls, 1);
  EXPECT_EQ(s.worldQuads, 500);
  EXPECT_EQ(s.spriteRenderers, 500);
}

TEST_F(BatchingTest, TextureChangesInDrawOrderCostADrawCallEach) {
  const Sprite* a = Solid(kRed);
  const Sprite* b = Solid(kGreen);
  struct Case {
    const char* what;
    std::vector<std::pair<const Sprite*, int>> sprites;  // sprite, sorting order
    int drawCalls;
  };
  const Case cases[] = {
      {"alternating pages", {{a, 0}, {b, 0}, {a, 0}, {b, 0}}, 4},
      // Same submission, but the orders group the pages.
      {"orders group them", {{a, 0}, {b, 1}, {a, 0}, {b, 1}}, 2},
      {"orders interleave them", {{a, 0}, {a, 2}, {b, 1}, {b, 3}}, 4},
  };
  for (const Case& c : cases) {
    std::vector<GameObject*> made;
    for (auto [sprite, order] : c.sprites)
      made.push_back(Place(sprite, {0, 0}, order)->gameObject());
    render->DrawFrame();
    EXPECT_EQ(render->LastFrameStats().drawCalls, c.drawCalls) << c.what;
    for (GameObject* o : made) runtime.DestroyImmediate(o);
  }
}

TEST_F(BatchingTest, UiBatchesBreakOnTextureAndClipChangesAndDrawOverTheWorld) {
  const Sprite* world = Solid(kRed);
  const Sprite* ui = Solid(kGreen);
  const Sprite* top = Solid(kBlue);
  Place(world, {0, 0}, 1000);  // no sorting order lifts the world over the UI
  Quad uv = SpriteUvs(*ui);
  auto square = [](float x, float y, float size) {
    return Quad{Vec2{x, y}, Vec2{x, y + size}, Vec2{x + size, y + size}, Vec2{x + size, y}};
  };
  render->AddUiPainter([&](RenderSystem& r) {
    // On top is submitted first but drawn last.
    r.SubmitUiQuad(top->texture, square(630, 350, 20), uv, Color::White(), UiLayer::OnTop);
    r.SubmitUiQuad(ui->texture, square(560, 300, 100), uv, Color::White());
    r.SubmitUiQuad(ui->texture, square(100, 100, 50), uv, Color::White());
    // A clip rect that shows only the left half of the next quad.
    r.PushClipRect({200, 100, 25, 50});
    r.SubmitUiQuad(ui->texture, square(200, 100, 50), uv, Color::White());
    r.PopClipRect();
  });
  render->DrawFrame();
  const RenderStats& s = render->LastFrameStats();
  // World; UI unclipped (two quads); UI clipped; on top.
  EXPECT_EQ(s.drawCalls, 4);
  EXPECT_EQ(s.uiQuads, 4);
  EXPECT_EQ(PixelAt({640, 360}), kBlue);
  EXPECT_EQ(PixelAt({570, 310}), kGreen);
  EXPECT_EQ(PixelAt({210, 125}), kGreen);
  EXPECT_EQ(PixelAt({240, 125}), kBlack);
}

TEST_F(BatchingTest, LargeQuadsOnTheSoftwareRendererKeepTheirPicture) {
  // A two-colour texture as big as an atlas page, stretched over the whole screen: SDL's
  // software triangles get this wrong unless the quad is split, whether it comes as a quad
  // or as the UI's indexed triangles.
  const int size = 2048;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = x < size / 2 ? 255 : 0;
      p[1] = x < size / 2 ? 0 : 255;
      p[3] = 255;
    }
  TextureId t = render->CreateTexture(size, size, px.data());
  Quad corners{Vec2{0, 0}, Vec2{0, 720}, Vec2{1280, 720}, Vec2{1280, 0}};
  Quad uv{Vec2{0, 1}, Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}};
  for (bool triangles : {false, true}) {
    int painter = render->AddUiPainter([&](RenderSystem& r) {
      if (!triangles) return r.SubmitUiQuad(t, corners, uv, Color::White());
      UiVertex v[4];
      for (int i = 0; i < 4; ++i) v[i] = {corners[i], uv[i], Color::White()};
      const int indices[6] = {0, 1, 2, 0, 2, 3};
      r.SubmitUiTriangles(t, v, indices);
    });
    render->DrawFrame();
    EXPECT_EQ(render->LastFrameStats().uiQuads, 1) << triangles;
    for (float y : {20.f, 360.f, 700.f}) {
      for (float x : {20.f, 300.f, 600.f})
        EXPECT_EQ(PixelAt({x, y}), kRed) << x << "," << y << " triangles " << triangles;
      for (float x : {680.f, 1000.f, 1260.f})
        EXPECT_EQ(PixelAt({x, y}), kGreen) << x << "," << y << " triangles " << triangles;
    }
    render->RemovePainter(painter);
  }
}

TEST_F(BatchingTest, AFewTexelsStretchedOverTheScreenStayTheirColour) {
  // The UI's flat colour is the middle of a small white square on an atlas page, stretched
  // over a whole panel or the screen's dimming background.
  const int size = 2048;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 0);
  for (std::size_t i = 0; i < px.size(); i += 4) px[i + 1] = px[i + 3] = 255;  // green
  for (int y = 1000; y < 1008; ++y)
    for (int x = 1000; x < 1008; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = 255, p[1] = 0;  // a red square
    }
  TextureId t = render->CreateTexture(size, size, px.data());
  const float u0 = 1002.f / size, u1 = 1006.f / size;
  render->AddUiPainter([&](RenderSystem& r) {
    UiVertex v[4] = {{{0, 0}, {u0, u1}, Color::White()},
                     {{0, 720}, {u0, u0}, Color::White()},
                     {{1280, 720}, {u1, u0}, Color::White()},
                     {{1280, 0}, {u1, u1}, Color::White()}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    r.SubmitUiTriangles(t, v, indices);
  });
  render->DrawFrame();
  for (float y : {20.f, 360.f, 700.f})
    for (float x : {20.f, 640.f, 1260.f}) EXPECT_EQ(PixelAt({x, y}), kRed) << x << "," << y;
}

}  // namespace
}  // namespace engine::test
