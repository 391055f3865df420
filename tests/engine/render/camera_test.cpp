/*
 * Checks the camera's conversions between world, viewport and screen space, the choice of main
 * camera, and that drawn pixels agree with the computed positions. Viewport coordinates run from 0
 * to 1 and screen coordinates in pixels, both from the bottom left, with z holding the distance in
 * front of the camera.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace engine::test {
namespace {

class CameraTest : public RenderFixture {};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(CameraTest, DefaultViewIsTenPointEightUnitsHighAtTheScreenAspect) {
  Camera* cam = MakeCamera();
  EXPECT_FLOAT_EQ(cam->OrthographicSize(), 5.4f);
  EXPECT_EQ(cam->PixelWidth(), 1280);
  EXPECT_EQ(cam->PixelHeight(), 720);
  struct Case {
    Vec3 world;
    Vec3 viewport;
  };
  // The last case traces as x = 9.6, the right edge, giving 1; y = (2.7 + 5.4) / 10.8 = 0.75; and
  // z = 5 + 10 = 15, the camera standing at z -10.
  const float halfWidth = 5.4f * 1280.f / 720.f;  // 9.6
  for (const Case& c :
       {Case{{0, 0, 0}, {0.5f, 0.5f, 10}}, Case{{0, 5.4f, 0}, {0.5f, 1, 10}},
        Case{{-halfWidth, -5.4f, 0}, {0, 0, 10}}, Case{{halfWidth, 2.7f, 5}, {1, 0.75f, 15}}}) {
    ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
    ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world);
  }
  // 720 px over 10.8 units.
  EXPECT_NEAR(cam->PixelsPerUnit(), 720.f / 10.8f, 1e-4f);
  ExpectNear(cam->WorldToScreenPoint({halfWidth, 5.4f, 0}), {1280, 720, 10});
}

TEST_F(CameraTest, RoundTripsFollowTheCameraAndTheOutputSize) {
  Camera* cam = MakeCamera();
  cam->transform().SetPosition({3.f, -2.f, -10.f});
  cam->SetOrthographicSize(4.f);
  const Vec3 points[] = {{0, 0, 0}, {3, -2, 0}, {-7.5f, 4.25f, 1}, {12, -9, -3}};
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{720, 1280}}) {
    render->ResizeOffscreen(w, h);
    ASSERT_EQ(render->Width(), w);
    ASSERT_EQ(cam->PixelWidth(), w);
    // The height stays at 8 units and only the width follows the output: 800 by 600 gives a half
    // width of about 5.33, 720 by 1280 gives 2.25.
    float halfWidth = 4.f * w / h;
    // The view's corners map to the screen's.
    ExpectNear(cam->WorldToScreenPoint({3 + halfWidth, -2 + 4.f, 0}),
               {static_cast<float>(w), static_cast<float>(h), 10});
    // Depth 10 from a camera at z -10 lands on world z 0, and the bottom edge is -2 - 4 = -6.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {3 - halfWidth, -6, 0});
    for (Vec3 p : points) {
      ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
      ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
      ExpectNear(cam->ViewportToScreenPoint(cam->WorldToViewportPoint(p)),
                 cam->WorldToScreenPoint(p));
    }
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* a = MakeCamera();
  Camera* b = MakeCamera();
  EXPECT_EQ(Camera::Main(), a);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::Main(), b);
  a->gameObject()->SetActive(true);
  // Switching a back on does not return its place: it now queues behind b, so first means longest
  // enabled, not first created.
  EXPECT_EQ(Camera::Main(), b);
  runtime.DestroyImmediate(b->gameObject());
  EXPECT_EQ(Camera::Main(), a);
}

TEST_F(CameraTest, DrawnSpriteLandsWhereWorldToScreenSaysItDoes) {
  Camera* cam = MakeCamera();
  cam->transform().SetPosition({1.f, 1.f, -10.f});
  Place(Solid(kRed), {4.f, -2.f});
  render->DrawFrame();
  // The sprite is 3 units right of and 3 below the camera, at 66.67 pixels per unit, so this gives
  // (840, 160) on the 1280 by 720 output.
  Vec3 s = cam->WorldToScreenPoint({4.f, -2.f, 0});
  EXPECT_EQ(PixelAt({s.x, s.y}), kRed);
  // Half a unit right of its centre is its edge; a little beyond is the background.
  float ppu = cam->PixelsPerUnit();
  // The edge lies about 33 pixels from the centre; the two samples fall at about 27 and 40.
  EXPECT_EQ(PixelAt({s.x + 0.4f * ppu, s.y}), kRed);
  EXPECT_EQ(PixelAt({s.x + 0.6f * ppu, s.y}), kBlack);
}

}  // namespace
}  // namespace engine::test
