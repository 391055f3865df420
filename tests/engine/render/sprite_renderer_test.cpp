/*
 * Draws flat-colour sprites through a headless render system and reads back single pixels to learn
 * which sprite won; two tests inspect the tree dump or the computed bounds instead. The fixture
 * supplies one camera on a black background, and sprites are placed at known world points. After
 * changing a renderer, the tests call DrawFrame again before they sample.
 */
#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>

#include "engine/dump/tree_dump.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

class SpriteRendererTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    MakeCamera();
  }
  // The screen centre: where sprites placed at the origin overlap.
  Rgba Centre() { return PixelAt({640, 360}); }
};

// The two sprites cover each other exactly, so the centre pixel names the top one. With orders 1
// and 0 the red sprite wins although it was made first; with 0 and 0 the later green one does.
TEST_F(SpriteRendererTest, HigherSortingOrderDrawsOnTopWhateverTheCreationOrder) {
  struct Case {
    int firstOrder, secondOrder;
    Rgba expected;  // first is red, second green
  };
  for (const Case& c :
       {Case{0, 0, kGreen}, Case{1, 0, kRed}, Case{-5, 3, kGreen}, Case{10, -10, kRed}}) {
    SpriteRenderer* first = Place(Solid(kRed), {0, 0}, c.firstOrder);
    SpriteRenderer* second = Place(Solid(kGreen), {0, 0}, c.secondOrder);
    render->DrawFrame();
    EXPECT_EQ(Centre(), c.expected) << c.firstOrder << " vs " << c.secondOrder;
    // Both objects go at once, or they would take part in the next case's frame.
    runtime.DestroyImmediate(first->gameObject());
    runtime.DestroyImmediate(second->gameObject());
  }
}

TEST_F(SpriteRendererTest, TheTreeDumpShowsSpritesAndCameras) {
  SpriteRenderer* r = Place(Solid(kRed), {0, 0}, 7);
  r->SetFlipX(true);
  r->gameObject()->AddComponent<SpriteRenderer>();  // nothing to draw
  const nlohmann::json object = TreeDump::DumpObject(*r->gameObject());
  std::vector<nlohmann::json> sprites;
  // Other components are dumped too, so renderers are picked out by a key they write, in the order
  // they were added.
  for (const nlohmann::json& c : object["components"])
    if (c.contains("sortingOrder")) sprites.push_back(c);
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0]["sortingOrder"], 7);
  EXPECT_EQ(sprites[0]["flipX"], true);
  EXPECT_EQ(sprites[1]["sprite"], "");
  // An unset flip is left out of the dump, not written as false.
  EXPECT_FALSE(sprites[1].contains("flipX"));
  nlohmann::json scene = TreeDump::DumpScene(runtime);
  bool mainCamera = false;
  for (const nlohmann::json& root : scene["roots"])
    for (const nlohmann::json& c : root["components"])
      if (c.contains("orthographicSize")) mainCamera = c["main"];
  EXPECT_TRUE(mainCamera);
}

TEST_F(SpriteRendererTest, EqualOrdersDrawInEnableOrder) {
  SpriteRenderer* red = Place(Solid(kRed), {0, 0});
  Place(Solid(kGreen), {0, 0});
  render->DrawFrame();
  EXPECT_EQ(Centre(), kGreen);
  // Re-enabled (as a pooled object is): it is now the latest.
  red->gameObject()->SetActive(false);
  red->gameObject()->SetActive(true);
  render->DrawFrame();
  EXPECT_EQ(Centre(), kRed);
}

// The three that must not draw have higher orders than the red one, so any that did would cover
// it.
TEST_F(SpriteRendererTest, DisabledInactiveAndSpritelessRenderersDrawNothing) {
  Place(Solid(kRed), {0, 0});
  SpriteRenderer* disabled = Place(Solid(kGreen), {0, 0}, 1);
  disabled->SetEnabled(false);
  SpriteRenderer* inactive = Place(Solid(kGreen), {0, 0}, 2);
  inactive->gameObject()->SetActive(false);
  Place(nullptr, {0, 0}, 3);
  render->DrawFrame();
  EXPECT_EQ(Centre(), kRed);
  EXPECT_EQ(render->LastFrameStats().spriteRenderers, 1);
}

TEST_F(SpriteRendererTest, FlipMirrorsAboutThePivotAndColourTints) {
  // Left half red, right half green; pivot at the left edge.
  std::vector<std::uint8_t> px(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* p = &px[(y * 8 + x) * 4];
      p[0] = x < 4 ? 255 : 0;
      p[1] = x < 4 ? 0 : 255;
      p[2] = 0;
      p[3] = 255;
    }
  Sprite s;
  s.texture = render->CreateTexture(8, 8, px.data());
  s.rect = {0, 0, 8, 8};
  s.uvMax = {1, 1};
  s.pixelsPerUnit = 8;
  s.pivot = {0.f, 0.5f};
  SpriteRenderer* r = Place(&s, {0, 0});
  // One unit wide with its pivot at the left edge, the sprite spans 0 to 1 unit right of centre,
  // and -1 to 0 once flipped.
  float ppu = Camera::Main()->PixelsPerUnit();
  auto at = [&](float unitsRight) { return PixelAt({640 + unitsRight * ppu, 360}); };
  render->DrawFrame();
  EXPECT_EQ(at(0.25f), kRed);
  EXPECT_EQ(at(0.75f), kGreen);
  EXPECT_EQ(at(-0.5f), kBlack);
  r->SetFlipX(true);
  render->DrawFrame();
  EXPECT_EQ(at(-0.25f), kRed);
  EXPECT_EQ(at(-0.75f), kGreen);
  EXPECT_EQ(at(0.5f), kBlack);
  r->SetColor({1, 1, 1, 1});
  r->SetColor(Color(0.f, 1.f, 1.f));  // tint removes red
  render->DrawFrame();
  EXPECT_EQ(at(-0.25f), kBlack);
}

TEST_F(SpriteRendererTest, BoundsFollowTheWorldTransform) {
  SpriteRenderer* r = Place(Solid(kRed), {2, 3}, 0, 2.f);
  Rect b = r->Bounds();
  EXPECT_FLOAT_EQ(b.x, 1.f);
  EXPECT_FLOAT_EQ(b.y, 2.f);
  EXPECT_FLOAT_EQ(b.width, 2.f);
  // A 2 x 2 square turned by 45 degrees needs an upright box as wide as its diagonal, about 2.83.
  r->transform().SetLocalRotation(45.f);
  EXPECT_NEAR(r->Bounds().width, 2.f * std::sqrt(2.f), 1e-4f);
}

}  // namespace
}  // namespace engine::test
