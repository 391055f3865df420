/*
 * Checks how a RectTransform derives its size and pivot position from anchors, pivot, size delta
 * and anchored position, and how a Canvas scales its root rect to the screen. A table drives the
 * basic layout cases through one parameterised test; the tests after it cover world corners, a
 * resized parent, pivot changes and positions written straight to the transform. The RectTransform
 * tests each build their own headless Runtime, so no state passes between them. No frame is run:
 * results are read right after the setters, so layout must be current by then.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "tests/engine/ui/ui_test_util.h"

namespace engine {
namespace {

// A failure is reported at these lines, not at the caller's, so `what` is needed to tell one check
// from another.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// One table row: layout inputs first, then the expected size and local position. `name` also
// becomes part of the test's name, so rows must still differ once punctuation is replaced by
// underscores.
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Vec2 size, localPosition;
};

// Parent: 200 x 100, pivot in the middle, so its rect spans (-100, -50) .. (100, 50).
const RectCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {50, 20}, {0, 0}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {50, 20}, {50, 20}, {-90, -45}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {30, 30}, {30, 30}, {90, 40}},
    {"stretch fills", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {0, 0}},
    {"stretch inset and moved",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {5, 0},
     {-20, -10},
     {180, 90},
     {5, 0}},
    {"horizontal stretch", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 40}, {200, 40}, {0, 0}},
    {"partial anchors, top-left pivot",
     {0.25f, 0},
     {0.75f, 1},
     {0, 1},
     {0, 0},
     {0, 0},
     {100, 100},
     {-50, 50}},
    {"out of view", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -1000}, {0, 0}, {200, 100}, {0, -1000}},
};

class RectLayout : public ::testing::TestWithParam<RectCase> {};

// Size is the anchor span times the parent's size, plus the size delta. Local position is the
// point at the pivot's fraction between the anchors, plus the anchored position. In the partial
// anchors row the span is half of 200 by all of 100, so 100 x 100; pivot (0, 1) picks x = -100 +
// 0.25 × 200 = -50 and y = 50.
TEST_P(RectLayout, SizeAndPivotPositionFollowTheAnchorModel) {
  const RectCase& c = GetParam();
  Runtime rt({.headless = true});
  GameObject* parent = rt.CreateObject("Parent");
  auto* prt = parent->AddComponent<RectTransform>();
  prt->SetSizeDelta({200, 100});
  auto* child = parent->CreateChild("Child")->AddComponent<RectTransform>();
  child->SetAnchors(c.anchorMin, c.anchorMax);
  child->SetPivot(c.pivot);
  child->SetSizeDelta(c.sizeDelta);
  child->SetAnchoredPosition(c.anchored);

  ExpectNear(child->Size(), c.size, "size");
  Vec3 lp = child->transform().LocalPosition();
  ExpectNear({lp.x, lp.y}, c.localPosition, "local position");
  Rect r = child->rect();
  // rect() is measured from the pivot, so its origin is minus pivot times size: the centred 50 x
  // 20 child starts at (-25, -10).
  ExpectNear({r.x, r.y}, {-c.pivot.x * c.size.x, -c.pivot.y * c.size.y}, "rect origin");
  ExpectNear(child->AnchoredPosition(), c.anchored, "anchored position");
}

INSTANTIATE_TEST_SUITE_P(Cases, RectLayout, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  // gtest accepts only letters, digits and underscores in a parameter name: "top-right corner"
  // becomes "top_right_corner". The cast matters because isalnum is undefined for negative char
  // values.
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(RectTransform, WorldCornersFollowParentScaleAndRotation) {
  Runtime rt({.headless = true});
  GameObject* parent = rt.CreateObject("Parent");
  auto* prt = parent->AddComponent<RectTransform>();
  prt->SetSizeDelta({200, 100});
  parent->transform().SetLocalPosition({500, 300, 0});
  parent->transform().SetLocalScale({2, 2, 1});
  auto* child = parent->CreateChild("Child")->AddComponent<RectTransform>();
  child->SetAnchors({0, 0}, {0, 0});
  child->SetPivot({0, 0});
  child->SetSizeDelta({10, 10});
  child->SetAnchoredPosition({0, 0});
  Vec2 c[4];
  child->GetWorldCorners(c);
  ExpectNear(c[0], {300, 200}, "bottom-left");  // (500, 300) + 2 × (-100, -50)
  ExpectNear(c[2], {320, 220}, "top-right");

  // Positive angles turn counter-clockwise: (-100, -50) becomes (50, -100), doubled (100, -200),
  // and adding (500, 300) gives (600, 100). The child itself is not touched, so its corners must
  // follow the parent's new rotation.
  parent->transform().SetLocalRotation(90.f);
  child->GetWorldCorners(c);
  ExpectNear(c[0], {600, 100}, "turned bottom-left");  // (-100, -50) turned a quarter, × 2
}

// The resize has to travel two levels: the panel changes, Fill stretches with it, and Corner hangs
// on Fill's top-right.
TEST(RectTransform, ResizingAParentRelaysStretchedAndCorneredDescendants) {
  Runtime rt({.headless = true});
  auto* panel = rt.CreateObject("Panel")->AddComponent<RectTransform>();
  panel->SetSizeDelta({200, 100});
  auto* fill = panel->gameObject()->CreateChild("Fill")->AddComponent<RectTransform>();
  fill->Stretch({10, 10}, {10, 10});
  auto* corner = fill->gameObject()->CreateChild("Corner")->AddComponent<RectTransform>();
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  corner->SetSizeDelta({20, 20});
  corner->SetAnchoredPosition({0, 0});

  // Insets of 10 on each side leave 380 x 280 of 400 x 300. Fill stays centred on the origin, so
  // its top-right, and with it Corner's, moves from (90, 40) to (190, 140).
  panel->SetSizeDelta({400, 300});
  ExpectNear(fill->Size(), {380, 280}, "stretched child");
  Rect w = corner->WorldRect();
  ExpectNear({w.xMax(), w.yMax()}, {190, 140}, "corner stays in the top-right");
  ExpectNear(corner->AnchoredPosition(), {0, 0}, "anchored position kept");
}

// Changing the pivot leaves the anchored position alone, so the rect shifts around a fixed point:
// its origin relative to the pivot goes from (-100, -50) to (0, 0).
TEST(RectTransform, SettingThePivotKeepsThePivotPointAndMovesTheRect) {
  Runtime rt({.headless = true});
  auto* r = rt.CreateObject("R")->AddComponent<RectTransform>();
  r->SetSizeDelta({200, 100});
  r->SetAnchoredPosition({30, 40});
  r->SetPivot({0, 0});
  Vec3 lp = r->transform().LocalPosition();
  ExpectNear({lp.x, lp.y}, {30, 40}, "pivot point");
  Rect rect = r->rect();
  ExpectNear({rect.x, rect.y}, {0, 0}, "rect now starts at the pivot");
}

TEST(RectTransform, OutsideWritesToTheTransformBecomeTheAnchoredPosition) {
  Runtime rt({.headless = true});
  auto* parent = rt.CreateObject("Parent")->AddComponent<RectTransform>();
  parent->SetSizeDelta({200, 100});
  auto* child = parent->gameObject()->CreateChild("Child")->AddComponent<RectTransform>();
  child->SetAnchors({0, 0}, {0, 0});
  child->SetAnchoredPosition({10, 10});
  child->transform().SetLocalPosition({0, 0, 0});               // a tween moving the transform
  ExpectNear(child->AnchoredPosition(), {100, 50}, "adopted");  // the anchor sits at (-100, -50)

  // Reparenting keeping the world position changes the local position: adopted as well.
  auto* other = rt.CreateObject("Other")->AddComponent<RectTransform>();
  other->SetSizeDelta({50, 50});
  other->transform().SetLocalPosition({20, 0, 0});
  // `true` keeps the world position at the origin, so the local position becomes (-20, 0) under
  // the new parent. Its bottom-left anchor lies at (-25, -25), which makes the anchored position
  // (5, 25).
  child->gameObject()->SetParent(other->gameObject(), true);
  Vec3 world = child->transform().Position();
  EXPECT_NEAR(world.x, 0.f, 1e-3f);
  ExpectNear(child->AnchoredPosition(), {5, 25}, "relative to the new parent's corner");
}

struct ScaleCase {
  Vec2 screen;
  float match;
  float expected;
};

// The factor is widthRatio^(1 - match) × heightRatio^match, so match 0 follows the width and 1 the
// height. For 1280 x 1440 the ratios are 1 and 2, and a match of 0.5 gives √2 rather than the
// plain average of 1.5.
TEST(Canvas, ScaleFactorBlendsWidthAndHeightRatiosInLogSpace) {
  const ScaleCase cases[] = {
      {{1280, 720}, 0.5f, 1.f},
      {{2560, 1440}, 0.5f, 2.f},
      {{1920, 1080}, 0.5f, 1.5f},
      {{1280, 1440}, 0.5f, std::sqrt(2.f)},
      {{640, 720}, 0.f, 0.5f},
      {{640, 720}, 1.f, 1.f},
      {{800, 480}, 0.5f, std::sqrt(800.f / 1280.f * 480.f / 720.f)},
  };
  for (const ScaleCase& c : cases)
    EXPECT_NEAR(Canvas::ComputeScaleFactor(c.screen, {1280, 720}, c.match), c.expected, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

// The root's own size stays in canvas units (1920 / 1.5 = 1280), while its world rect is in screen
// pixels.
TEST(Canvas, RootRectCoversTheScreenInCanvasUnits) {
  test::UiFixture f;
  f.ui->SetScreenSize({1920, 1080});
  EXPECT_NEAR(f.canvas->ScaleFactor(), 1.5f, 1e-5f);
  RectTransform* root = f.canvas->Rect();
  ExpectNear(root->Size(), {1280, 720}, "canvas units");
  Rect world = root->WorldRect();
  ExpectNear({world.x, world.y}, {0, 0}, "screen origin");
  ExpectNear({world.xMax(), world.yMax()}, {1920, 1080}, "screen size");

  // A screen's content moved to (0, -1000) lies wholly below the screen.
  auto* content = f.Rect("Content", nullptr, {0, 0}, {0, 0});
  content->Stretch();
  // The offset is in canvas units: the top edge goes to 720 - 1000 = -280, which is -420 pixels at
  // scale 1.5.
  content->SetAnchoredPosition({0, -1000});
  EXPECT_LT(content->WorldRect().yMax(), 0.f);
}

}  // namespace
}  // namespace engine
