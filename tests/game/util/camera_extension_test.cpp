/*
 * Checks the camera helpers against the engine's own camera. The eight view point functions are
 * compared with positions worked out from the camera's view rectangle, and the main camera lookup
 * is followed while cameras are added, disabled and destroyed. Both tests create their cameras
 * through a fixture that owns a headless runtime.
 */
#include "game/util/camera_extension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"

using engine::Camera;
using engine::Vec3;
using game::CameraExtension;

namespace {

class CameraExtensionTest : public ::testing::Test {
 protected:
  Camera* MakeCamera(const char* name) {
    auto* camera = engine::CreateObject(name)->AddComponent<Camera>();
    // A fixed pixel size keeps the view's proportions at 16:9 whatever the machine running the
    // test.
    camera->SetPixelSizeOverride(1600, 900);
    return camera;
  }
  engine::Runtime rt{{.headless = true}};
};

TEST_F(CameraExtensionTest, ViewPointsAreTheViewsCornersAndEdgeMiddlesAtTheNearPlane) {
  Camera* camera = MakeCamera("Camera");
  camera->transform().SetPosition({10.f, 5.f, -10.f});
  camera->SetOrthographicSize(4.f);
  camera->SetNearClipPlane(0.5f);
  // Read after the position and size are set, because the expected points are derived from it.
  const engine::Rect view = camera->ViewRect();

  using Fn = Vec3 (*)(const Camera&);
  struct Case {
    std::string name;
    Fn fn;
    float u, v;
  };
  const std::vector<Case> cases = {
      {"top left", &CameraExtension::ViewportTopLeftToWorldPoint, 0.f, 1.f},
      {"top right", &CameraExtension::ViewportTopRightToWorldPoint, 1.f, 1.f},
      {"bottom right", &CameraExtension::ViewportBottomRightToWorldPoint, 1.f, 0.f},
      {"bottom left", &CameraExtension::ViewportBottomLeftToWorldPoint, 0.f, 0.f},
      {"middle top", &CameraExtension::ViewportMiddleTopToWorldPoint, 0.5f, 1.f},
      {"middle right", &CameraExtension::ViewportMiddleRightToWorldPoint, 1.f, 0.5f},
      {"middle bottom", &CameraExtension::ViewportMiddleBottomToWorldPoint, 0.5f, 0.f},
      {"middle left", &CameraExtension::ViewportMiddleLeftToWorldPoint, 0.f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 p = c.fn(*camera);
    EXPECT_NEAR(p.x, view.x + c.u * view.width, 1e-4f);
    EXPECT_NEAR(p.y, view.y + c.v * view.height, 1e-4f);
    // The camera stands at z -10 and the near plane is 0.5 ahead, giving -9.5.
    EXPECT_NEAR(p.z, -9.5f, 1e-5f);
  }
}

TEST_F(CameraExtensionTest, MainKeepsTheFirstMainCameraUntilItIsGone) {
  Camera* first = MakeCamera("First");
  // Asked while First is the main camera; the later checks rely on this answer being remembered.
  EXPECT_EQ(CameraExtension::main(), first);

  Camera* second = MakeCamera("Second");
  first->SetEnabled(false);
  ASSERT_EQ(Camera::Main(), second);
  // The engine has already moved on to Second, so the two lookups differ here on purpose.
  EXPECT_EQ(CameraExtension::main(), first);

  rt.DestroyImmediate(first->gameObject());
  EXPECT_EQ(CameraExtension::main(), second);
}

}  // namespace
