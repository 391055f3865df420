#pragma once
// A headless runtime with an offscreen render system and no atlas, plus flat-colour sprites
// made on the fly, so a test can read back exactly which sprite covers a pixel.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace engine::test {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
  return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderSystemOptions o;
    o.loadSprites = false;
    render = runtime.AddSystem(std::make_unique<RenderSystem>(o));
    ASSERT_TRUE(render->Ok());
  }

  // A 1 x 1 world-unit sprite of one colour on its own texture (100 px per unit).
  const Sprite* Solid(Rgba c, int pixels = 8) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(pixels) * pixels * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = static_cast<std::uint8_t>(c.r);
      px[i + 1] = static_cast<std::uint8_t>(c.g);
      px[i + 2] = static_cast<std::uint8_t>(c.b);
      px[i + 3] = static_cast<std::uint8_t>(c.a);
    }
    Sprite s;
    s.texture = render->CreateTexture(pixels, pixels, px.data());
    s.rect = {0, 0, static_cast<float>(pixels), static_cast<float>(pixels)};
    s.uvMin = {0, 0};
    s.uvMax = {1, 1};
    s.pixelsPerUnit = static_cast<float>(pixels);
    sprites.push_back(s);
    return &sprites.back();
  }

  // A second sprite on the same texture as `base` (batches with it).
  const Sprite* SameTexture(const Sprite* base) {
    sprites.push_back(*base);
    return &sprites.back();
  }

  Camera* MakeCamera(Color background = Color::Black()) {
    GameObject* o = runtime.CreateObject("Camera");
    o->transform().SetPosition({0, 0, -10});
    Camera* c = o->AddComponent<Camera>();
    c->SetBackgroundColor(background);
    return c;
  }

  SpriteRenderer* Place(const Sprite* s, Vec2 at, int order = 0, float scale = 1.f) {
    GameObject* o = runtime.CreateObject("Sprite");
    o->transform().SetPosition({at.x, at.y, 0});
    o->transform().SetLocalScale({scale, scale, 1});
    auto* r = o->AddComponent<SpriteRenderer>(s);
    r->SetSortingOrder(order);
    return r;
  }

  Rgba PixelAt(Vec2 screen) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(render->ReadPixels(px, w, h));
    int x = static_cast<int>(screen.x), y = h - 1 - static_cast<int>(screen.y);
    const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  Runtime runtime{RuntimeOptions{.headless = true}};
  RenderSystem* render = nullptr;
  std::deque<Sprite> sprites;
};

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kBlack{0, 0, 0, 255};

}  // namespace engine::test
