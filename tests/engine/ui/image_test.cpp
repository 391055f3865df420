#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_test_util.h"

namespace engine {
namespace {

// Area covered by the draw list's triangles.
float CoveredArea(const UiDrawList& list) {
  float area = 0.f;
  for (const UiDrawBatch& b : list.batches)
    for (std::uint32_t i = 0; i < b.indexCount; i += 3) {
      const Vec2& p0 = list.vertices[b.firstVertex + list.indices[b.firstIndex + i]].position;
      const Vec2& p1 = list.vertices[b.firstVertex + list.indices[b.firstIndex + i + 1]].position;
      const Vec2& p2 = list.vertices[b.firstVertex + list.indices[b.firstIndex + i + 2]].position;
      area += std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
    }
  return area;
}

struct Images : ::testing::Test {
  test::UiFixture f;
  Image* image = nullptr;
  void SetUp() override {
    image = f.Rect("Image", nullptr, {0, 0}, {100, 100})
                ->gameObject()
                ->AddComponent<Image>();  // 590..690, 310..410
  }
};

TEST_F(Images, FilledImagesCoverTheirFillAmount) {
  image->SetType(Image::Type::Filled);
  struct Case {
    Image::FillMethod method;
    Image::Origin origin;
    bool clockwise;
    float amount;
    Vec2 inside, outside;  // a screen point covered, and one not
    // (radial fills go by angle, so amounts at eighths cover exactly that share of a square)
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, Image::Origin::Left, true, 0.3f, {600, 360}, {680, 360}},
      {Image::FillMethod::Horizontal, Image::Origin::Right, true, 0.3f, {680, 360}, {600, 360}},
      {Image::FillMethod::Vertical, Image::Origin::Bottom, true, 0.5f, {640, 320}, {640, 400}},
      {Image::FillMethod::Radial360, Image::Origin::Top, true, 0.125f, {660, 400}, {620, 400}},
      {Image::FillMethod::Radial360, Image::Origin::Top, false, 0.125f, {620, 400}, {660, 400}},
      {Image::FillMethod::Radial360, Image::Origin::Bottom, true, 0.375f, {600, 330}, {680, 330}},
      {Image::FillMethod::Radial360, Image::Origin::Top, true, 0.625f, {630, 320}, {620, 400}},
      {Image::FillMethod::Radial360, Image::Origin::Left, true, 0.875f, {680, 320}, {595, 345}},
  };
  for (const Case& c : cases) {
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    const UiDrawList& list = f.ui->BuildDrawList();
    EXPECT_NEAR(CoveredArea(list), c.amount * 100 * 100, 1.f)
        << static_cast<int>(c.method) << " " << c.amount;
    // Point coverage, by the triangles' barycentric test.
    auto covered = [&](Vec2 p) {
      for (std::size_t i = 0; i < list.indices.size(); i += 3) {
        Vec2 a = list.vertices[list.indices[i]].position,
             b = list.vertices[list.indices[i + 1]].position,
             d = list.vertices[list.indices[i + 2]].position;
        float d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
        float d2 = (p.x - d.x) * (b.y - d.y) - (b.x - d.x) * (p.y - d.y);
        float d3 = (p.x - a.x) * (d.y - a.y) - (d.x - a.x) * (p.y - a.y);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
      }
      return false;
    };
    EXPECT_TRUE(covered(c.inside)) << static_cast<int>(c.method) << " " << c.amount;
    EXPECT_FALSE(covered(c.outside)) << static_cast<int>(c.method) << " " << c.amount;
  }
  image->SetFillAmount(0.f);
  EXPECT_TRUE(f.ui->BuildDrawList().vertices.empty());
}

TEST_F(Images, SlicedImagesKeepTheirCornersAndStretchTheMiddle) {
  f.ui->SetSpriteResolver([](std::string_view, UiSprite& s) {
    s = UiSprite{};
    s.texture = 3;
    s.size = {60, 60};
    s.border[0] = s.border[1] = s.border[2] = s.border[3] = 20;
    s.valid = true;
    return true;
  });
  image->SetSprite("ui/panel");
  image->SetType(Image::Type::Sliced);
  image->rectTransform()->SetSizeDelta({300, 100});
  const UiDrawList& list = f.ui->BuildDrawList();
  ASSERT_EQ(list.vertices.size(), 9u * 4u);
  // The bottom-left corner piece keeps the border size and the sprite's corner uvs.
  const UiVertex* corner = &list.vertices[0];
  EXPECT_NEAR(corner[2].position.x - corner[0].position.x, 20.f, 1e-3f);
  EXPECT_NEAR(corner[2].position.y - corner[0].position.y, 20.f, 1e-3f);
  EXPECT_NEAR(corner[2].uv.x, 1.f / 3.f, 1e-4f);
  EXPECT_EQ(list.batches[0].texture, 3);
  EXPECT_NEAR(CoveredArea(list), 300 * 100, 1.f);

  image->SetFillCenter(false);
  EXPECT_NEAR(CoveredArea(f.ui->BuildDrawList()), 300 * 100 - 260 * 60, 1.f);
}

}  // namespace
}  // namespace engine
