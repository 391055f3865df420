/*
 * Checks anchor presets and pivot changes on a rect layout by where the rect ends up in its
 * parent. A helper works out the four drawn corners from anchors, size, offset, pivot, scale and
 * rotation, independently of the functions under test. Presets must change the anchors alone,
 * while a pivot change must move the offset so that the corners stay where they were.
 */
#include "game/util/ui_rect_extension.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using engine::Vec2;
using game::UIRectExtension;
using game::UIRectLayout;
using Preset = UIRectExtension::AnchorPreset;

namespace {

constexpr Vec2 kParent{800.f, 600.f};

// Where the rect's corners are drawn in its parent (origin at the parent's bottom-left):
// the rect is laid out from its anchors, then scaled and rotated about its pivot.
std::array<Vec2, 4> Corners(const UIRectLayout& r, Vec2 scale = {1.f, 1.f}, float degrees = 0.f) {
  Vec2 span = r.AnchorMax - r.AnchorMin;
  // SizeDelta is added to the span between the anchors: 100 on an axis stretched over the 800 wide
  // parent gives 900.
  Vec2 size = r.SizeDelta + Vec2::Scale(span, kParent);
  // The pivot's place is the same fraction of the way between the anchors as it is within the
  // rect, moved by the offset.
  Vec2 pivotPoint =
      Vec2::Scale(r.AnchorMin + Vec2::Scale(span, r.Pivot), kParent) + r.AnchoredPosition;
  float a = degrees * engine::kDeg2Rad;
  std::array<Vec2, 4> out;
  // Bottom-left, bottom-right, top-left, top-right. The tests below rely on index 0 and 3 being
  // opposite corners.
  const Vec2 unit[4] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
  for (int i = 0; i < 4; ++i) {
    // Scale is applied before rotation, since with unequal scales the other order would skew the
    // rect.
    Vec2 local = Vec2::Scale(Vec2::Scale(unit[i] - r.Pivot, size), scale);
    out[i] = pivotPoint + Vec2{local.x * std::cos(a) - local.y * std::sin(a),
                               local.x * std::sin(a) + local.y * std::cos(a)};
  }
  return out;
}

void ExpectSameCorners(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
  for (int i = 0; i < 4; ++i) {
    // The sines and cosines are rounded, so the corners are compared with a small tolerance.
    EXPECT_NEAR(a[i].x, b[i].x, 1e-3f) << "corner " << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-3f) << "corner " << i;
  }
}

TEST(UIRectExtensionTest, StretchBothWithNoSizeOrOffsetFillsTheParent) {
  UIRectLayout r;
  // An uneven pivot shows that filling does not depend on it: the pivot point lands at (240, 480),
  // and taking off 0.3 * 800 and 0.8 * 600 gives (0, 0).
  r.Pivot = {0.3f, 0.8f};
  UIRectExtension::SetStretchStretchAnchor(r);
  r.SizeDelta = {0.f, 0.f};
  r.AnchoredPosition = {0.f, 0.f};
  ExpectSameCorners(Corners(r),
                    {Vec2{0.f, 0.f}, Vec2{800.f, 0.f}, Vec2{0.f, 600.f}, Vec2{800.f, 600.f}});
}

TEST(UIRectExtensionTest, PresetsPutTheRectAtTheirPlaceAndTouchNothingElse) {
  // With the pivot at the anchor's own point, a 100 x 50 rect at offset 0 sits against
  // that corner or edge of the parent; stretch presets span the parent along their axis.
  struct Case {
    Preset preset;
    Vec2 min, max;  // expected bottom-left and top-right corners in the parent
  };
  // For TopStretch the anchors are (0, 1) and (1, 1), so the rect is 100 + 800 wide and 50 high,
  // and hangs from the top edge between (0, 550) and (900, 600).
  const std::vector<Case> cases = {
      {Preset::TopLeft, {0, 550}, {100, 600}},       {Preset::TopCenter, {350, 550}, {450, 600}},
      {Preset::TopRight, {700, 550}, {800, 600}},    {Preset::TopStretch, {0, 550}, {900, 600}},
      {Preset::MiddleLeft, {0, 275}, {100, 325}},    {Preset::MiddleCenter, {350, 275}, {450, 325}},
      {Preset::MiddleRight, {700, 275}, {800, 325}}, {Preset::MiddleStretch, {0, 275}, {900, 325}},
      {Preset::BottomLeft, {0, 0}, {100, 50}},       {Preset::BottomCenter, {350, 0}, {450, 50}},
      {Preset::BottomRight, {700, 0}, {800, 50}},    {Preset::BottomStretch, {0, 0}, {900, 50}},
      {Preset::StretchLeft, {0, 0}, {100, 650}},     {Preset::StretchCenter, {350, 0}, {450, 650}},
      {Preset::StretchRight, {700, 0}, {800, 650}},  {Preset::StretchStretch, {0, 0}, {900, 650}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.preset));
    UIRectLayout r;
    r.SizeDelta = {100.f, 50.f};
    // Values unlikely to be defaults, so a preset that reset the offset or pivot would be seen.
    r.AnchoredPosition = {3.f, 4.f};
    r.Pivot = {0.25f, 0.75f};
    UIRectLayout before = r;
    UIRectExtension::SetAnchor(r, c.preset);
    EXPECT_EQ(r.SizeDelta, before.SizeDelta);
    EXPECT_EQ(r.AnchoredPosition, before.AnchoredPosition);
    EXPECT_EQ(r.Pivot, before.Pivot);

    // Pivot on the anchor point (the low end along a stretched axis), offset 0.
    r.Pivot = r.AnchorMin;
    r.AnchoredPosition = {0.f, 0.f};
    auto corners = Corners(r);
    EXPECT_EQ(corners[0], c.min);
    EXPECT_EQ(corners[3], c.max);
  }
  // The named setters are the same presets.
  UIRectLayout a, b;
  UIRectExtension::SetBottomStretchAnchor(a);
  UIRectExtension::SetAnchor(b, Preset::BottomStretch);
  EXPECT_EQ(a, b);
  // The rect still has stretched anchors from the step before, so both ends have to be
  // overwritten.
  UIRectExtension::SetTopRightAnchor(a);
  EXPECT_EQ(a.AnchorMin, Vec2(1.f, 1.f));
  EXPECT_EQ(a.AnchorMax, Vec2(1.f, 1.f));
}

TEST(UIRectExtensionTest, SetPivotKeepsTheDrawnRectInPlace) {
  struct Case {
    std::string name;
    Preset anchors;
    Vec2 size, scale;
    float degrees;
    Vec2 from, to;
  };
  // In the plain case the pivot moves by half of 200 x 100 to the left and down, so the offset
  // goes from (13, -7) to (-87, -57). In the scaled case the step is multiplied by the scale
  // first, giving (400, -50) and an offset of (413, -57).
  const std::vector<Case> cases = {
      {"plain", Preset::MiddleCenter, {200, 100}, {1, 1}, 0.f, {0.5f, 0.5f}, {0.f, 0.f}},
      {"scaled", Preset::TopLeft, {200, 100}, {2, 0.5f}, 0.f, {0.f, 1.f}, {1.f, 0.f}},
      {"rotated", Preset::BottomRight, {120, 40}, {1, 1}, 30.f, {0.5f, 0.5f}, {1.f, 0.25f}},
      {"rotated and mirrored",
       Preset::MiddleLeft,
       {80, 60},
       {-1.5f, 1},
       -135.f,
       {0.2f, 0.9f},
       {0.7f, 0.1f}},
      {"outside the rect", Preset::TopCenter, {50, 50}, {1, 1}, 90.f, {0.5f, 0.5f}, {2.f, -1.f}},
      {"stretched, unrotated",
       Preset::StretchStretch,
       {-40, -20},
       {1, 1},
       0.f,
       {0.5f, 0.5f},
       {0.f, 1.f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UIRectLayout r;
    UIRectExtension::SetAnchor(r, c.anchors);
    r.SizeDelta = c.size;
    r.AnchoredPosition = {13.f, -7.f};
    r.Pivot = c.from;
    // Taken before the call, because SetPivot changes the layout in place.
    auto before = Corners(r, c.scale, c.degrees);
    // No parent size is passed. In the stretched case the anchors already carry the pivot's share
    // of the parent, so only SizeDelta counts: steps of -0.5 and 0.5 on (-40, -20) move the offset
    // by (20, -10).
    UIRectExtension::SetPivot(r, c.to, c.scale, c.degrees);
    EXPECT_EQ(r.Pivot, c.to);
    EXPECT_EQ(r.SizeDelta, c.size);
    ExpectSameCorners(Corners(r, c.scale, c.degrees), before);
  }
}

TEST(UIRectExtensionTest, SetPivotMovesThePositionByThePivotStep) {
  UIRectLayout r;
  r.SizeDelta = {200.f, 100.f};
  r.AnchoredPosition = {10.f, 20.f};
  UIRectExtension::SetPivot(r, {0.f, 0.f});
  // The pivot steps by (-0.5, -0.5) from the centre, which on 200 x 100 is (-100, -50), added to
  // (10, 20).
  EXPECT_EQ(r.AnchoredPosition, Vec2(-90.f, -30.f));

  UIRectLayout same = r;
  // With the same pivot the step is zero, so scale and rotation have nothing to act on.
  UIRectExtension::SetPivot(same, r.Pivot, {3.f, 3.f}, 45.f);
  EXPECT_EQ(same, r);
}

}  // namespace
