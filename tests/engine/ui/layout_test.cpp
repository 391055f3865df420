#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "tests/engine/ui/ui_test_util.h"

namespace engine {
namespace {

struct ColumnCase {
  const char* name;
  TextAnchor alignment;
  bool controlWidth, controlHeight, expandWidth, expandHeight;
  // Each child: its preferred height (LayoutElement) when the group controls heights, else
  // its own size.
  Vec2 child[2];
  Vec2 expectedCenter[2];  // relative to the group's centre
  Vec2 expectedSize[2];
};

// A 300 x 400 column, padding left 10, right 20, top 5, bottom 15, spacing 10.
const ColumnCase kColumns[] = {
    {"upper left, widths stretched",
     TextAnchor::UpperLeft,
     true,
     true,
     true,
     false,
     {{0, 50}, {0, 100}},
     {{-5, 170}, {-5, 85}},
     {{270, 50}, {270, 100}}},
    {"middle centre",
     TextAnchor::MiddleCenter,
     true,
     true,
     true,
     false,
     {{0, 50}, {0, 100}},
     {{-5, 60}, {-5, -25}},
     {{270, 50}, {270, 100}}},
    {"heights expanded share the surplus",
     TextAnchor::UpperLeft,
     true,
     true,
     true,
     true,
     {{0, 50}, {0, 100}},
     {{-5, 115}, {-5, -80}},
     {{270, 160}, {270, 210}}},
    {"own sizes, lower right",
     TextAnchor::LowerRight,
     false,
     false,
     false,
     false,
     {{40, 30}, {40, 60}},
     {{110, -100}, {110, -155}},
     {{40, 30}, {40, 60}}},
};

class Column : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(Column, PlacesChildrenByPaddingSpacingAlignmentAndExpansion) {
  const ColumnCase& c = GetParam();
  Runtime rt({.headless = true});
  auto* group = rt.CreateObject("Group")->AddComponent<RectTransform>();
  group->SetSizeDelta({300, 400});
  auto* layout = group->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->padding = {10, 20, 5, 15};
  layout->spacing = 10;
  layout->childAlignment = c.alignment;
  layout->childControlWidth = c.controlWidth;
  layout->childControlHeight = c.controlHeight;
  layout->childForceExpandWidth = c.expandWidth;
  layout->childForceExpandHeight = c.expandHeight;
  RectTransform* kids[2];
  for (int i = 0; i < 2; ++i) {
    kids[i] = group->gameObject()->CreateChild("Child")->AddComponent<RectTransform>();
    if (c.controlHeight) {
      kids[i]->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(c.child[i].y);
    } else {
      kids[i]->SetSizeDelta(c.child[i]);
    }
  }
  LayoutRebuilder::Rebuild(group->gameObject());
  for (int i = 0; i < 2; ++i) {
    Rect w = kids[i]->WorldRect();
    EXPECT_NEAR(w.Center().x, c.expectedCenter[i].x, 1e-3f) << "child " << i;
    EXPECT_NEAR(w.Center().y, c.expectedCenter[i].y, 1e-3f) << "child " << i;
    EXPECT_NEAR(w.width, c.expectedSize[i].x, 1e-3f) << "child " << i;
    EXPECT_NEAR(w.height, c.expectedSize[i].y, 1e-3f) << "child " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Column, ::testing::ValuesIn(kColumns), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(Row, FlexibleWidthsShareTheRowInProportion) {
  Runtime rt({.headless = true});
  auto* row = rt.CreateObject("Row")->AddComponent<RectTransform>();
  row->SetSizeDelta({300, 50});
  auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  layout->childForceExpandWidth = false;
  RectTransform* a = row->gameObject()->CreateChild("A")->AddComponent<RectTransform>();
  RectTransform* b = row->gameObject()->CreateChild("B")->AddComponent<RectTransform>();
  RectTransform* hidden = row->gameObject()->CreateChild("Hidden")->AddComponent<RectTransform>();
  a->gameObject()->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
  b->gameObject()->AddComponent<LayoutElement>()->SetFlexibleWidth(2);
  hidden->gameObject()->AddComponent<LayoutElement>()->SetFlexibleWidth(5);
  hidden->gameObject()->SetActive(false);  // inactive children take no room
  LayoutRebuilder::Rebuild(row->gameObject());
  EXPECT_NEAR(a->WorldRect().width, 100.f, 1e-3f);
  EXPECT_NEAR(b->WorldRect().width, 200.f, 1e-3f);
  EXPECT_NEAR(a->WorldRect().Center().x, -100.f, 1e-3f);
  EXPECT_NEAR(b->WorldRect().Center().x, 50.f, 1e-3f);
  EXPECT_NEAR(a->WorldRect().height, 50.f, 1e-3f);  // expanded across the row
}

TEST(ContentSizeFitter, AColumnGrowsToItsChildrenAndALabelToItsText) {
  test::UiFixture f;
  // A list: column of rows whose height is the sum of the rows.
  auto* list = f.Rect("List", nullptr, {0, 0}, {400, 0});
  list->SetPivot({0.5f, 1.f});
  auto* column = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->padding = {0, 0, 8, 8};
  column->spacing = 4;
  column->childForceExpandHeight = false;
  list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 5; ++i)
    f.Rect("Row", list->gameObject(), {0, 0}, {0, 0})
        ->gameObject()
        ->AddComponent<LayoutElement>()
        ->SetPreferredHeight(60);
  f.ui->LayoutAll();
  EXPECT_NEAR(list->Size().y, 8 + 5 * 60 + 4 * 4 + 8, 1e-3f);

  // A label that fits its width to the text, and its height to the wrapped text.
  auto* label = f.Rect("Label", nullptr, {0, 0}, {0, 0});
  auto* text = label->gameObject()->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetWordWrap(false);
  text->SetText("Short");
  auto* fitter = label->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  f.ui->LayoutAll();
  Vec2 shortSize = label->Size();
  EXPECT_GT(shortSize.x, 20.f);
  EXPECT_GT(shortSize.y, 20.f);
  text->SetText("A good deal longer");
  f.ui->LayoutAll();
  EXPECT_GT(label->Size().x, shortSize.x * 2.f);
  EXPECT_NEAR(label->Size().y, shortSize.y, 1e-3f);
}

}  // namespace
}  // namespace engine
