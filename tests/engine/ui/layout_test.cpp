#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/runtime.h"
#include "engine/ui/image.h"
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

// Counts the layout passes that reach its object.
struct PassProbe : Component, ILayoutElement {
  int passes = 0;
  void CalculateLayoutInputHorizontal() override { ++passes; }
};

// Two canvases, each with a label and a row holding two cells (one inactive), each probed.
struct TwoCanvases : ::testing::Test {
  struct Screen {
    GameObject* canvas;
    RectTransform* row;
    RectTransform* cell;
    RectTransform* hiddenCell;
    Text* label;         // sized by its own fitter
    RectTransform* bar;  // a leaf no layout reads, like a gauge's fill
    Text* counter;       // likewise
    PassProbe* rowProbe;
    PassProbe* labelProbe;
    int Passes() const { return rowProbe->passes + labelProbe->passes; }
  };

  Screen Make(GameObject* canvasObject) {
    Screen s{canvasObject};
    s.row = f.Rect("Row", canvasObject, {0, 0}, {300, 50});
    s.row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    s.cell = f.Rect("Cell", s.row->gameObject(), {0, 0}, {40, 40});
    s.hiddenCell = f.Rect("Hidden", s.row->gameObject(), {0, 0}, {40, 40});
    s.hiddenCell->gameObject()->SetActive(false);
    auto* label = f.Rect("Label", canvasObject, {0, 100}, {200, 40});
    s.label = label->gameObject()->AddComponent<Text>();
    s.label->SetText("Score 1");
    label->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    s.bar = f.Rect("Bar", canvasObject, {0, 200}, {100, 10});
    s.counter =
        f.Rect("Counter", canvasObject, {0, 300}, {100, 40})->gameObject()->AddComponent<Text>();
    s.counter->SetText("0");
    s.rowProbe = s.row->gameObject()->AddComponent<PassProbe>();
    s.labelProbe = label->gameObject()->AddComponent<PassProbe>();
    return s;
  }

  void SetUp() override {
    a = Make(f.canvasObject);
    GameObject* second = f.runtime.CreateObject("Second Canvas");
    second->AddComponent<Canvas>();
    b = Make(second);
    f.runtime.RunFrames(3);  // the first passes, and any that settle them
  }

  // Passes each canvas had over a few frames.
  std::pair<int, int> PassesOver(int frames) {
    int pa = a.Passes(), pb = b.Passes();
    f.runtime.RunFrames(frames);
    return {a.Passes() - pa, b.Passes() - pb};
  }

  test::UiFixture f;
  Screen a, b;
};

TEST_F(TwoCanvases, OnlyACanvasWhoseLabelChangedIsLaidOutAgain) {
  EXPECT_EQ(PassesOver(3), std::make_pair(0, 0)) << "nothing changed";
  a.label->SetText("Score 2");
  auto [pa, pb] = PassesOver(3);
  EXPECT_GE(pa, 1);
  EXPECT_EQ(pb, 0);
  a.label->SetText("Score 2");  // the same text again is no change
  EXPECT_EQ(PassesOver(3), std::make_pair(0, 0));
}

struct ChangeCase {
  const char* name;
  std::function<void(TwoCanvases::Screen&)> change;
  bool laidOut;
};

const ChangeCase kLayoutChanges[] = {
    {"rect_resized",
     [](TwoCanvases::Screen& s) {
       s.cell->SetSizeDelta({60, 40});
     },
     true},
    {"rect_anchored",
     [](TwoCanvases::Screen& s) {
       s.label->rectTransform()->SetAnchors({0, 0}, {1, 0});
     },
     true},
    {"cell_moved_inside_the_row",
     [](TwoCanvases::Screen& s) {
       s.cell->SetAnchoredPosition({5, 5});
     },
     true},
    {"cell_moved_by_its_transform",
     [](TwoCanvases::Screen& s) {
       s.cell->transform().SetLocalPosition({7, 7, 0});
     },
     true},
    {"cell_scaled",
     [](TwoCanvases::Screen& s) {
       s.cell->transform().SetLocalScale({2, 2, 1});
     },
     true},
    {"child_activated", [](TwoCanvases::Screen& s) { s.hiddenCell->gameObject()->SetActive(true); },
     true},
    {"child_deactivated", [](TwoCanvases::Screen& s) { s.cell->gameObject()->SetActive(false); },
     true},
    {"row_spacing_set",
     [](TwoCanvases::Screen& s) {
       s.row->gameObject()->GetComponent<HorizontalLayoutGroup>()->spacing = 8;
     },
     true},
    {"label_font_size", [](TwoCanvases::Screen& s) { s.label->SetFontSize(30); }, true},
    {"image_sprite_set",
     [](TwoCanvases::Screen& s) {
       s.cell->gameObject()->AddComponent<Image>()->SetSprite(UiSprite{});
     },
     true},
    {"layout_element_added",
     [](TwoCanvases::Screen& s) {
       s.cell->gameObject()->AddComponent<LayoutElement>()->SetMinWidth(90);
     },
     true},
    {"child_reparented",
     [](TwoCanvases::Screen& s) { s.counter->gameObject()->SetParent(s.row->gameObject(), false); },
     true},
    // Outside any layout group a move or a turn changes nothing the layout computes, and
    // neither does a new size or text on a leaf that no group or fitter reads.
    {"bar_resized",
     [](TwoCanvases::Screen& s) {
       s.bar->SetAnchors({0, 0}, {0.5f, 0});
     },
     false},
    {"counter_text", [](TwoCanvases::Screen& s) { s.counter->SetText("12"); }, false},
    {"label_moved",
     [](TwoCanvases::Screen& s) {
       s.label->rectTransform()->SetAnchoredPosition({9, 9});
     },
     false},
    {"label_turned", [](TwoCanvases::Screen& s) { s.label->transform().SetLocalRotation(30); },
     false},
    {"label_coloured",
     [](TwoCanvases::Screen& s) {
       s.label->SetColor(Color{1, 0, 0, 1});
     },
     false},
};

class CanvasChanges : public TwoCanvases, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(CanvasChanges, LayOutTheirCanvasAgainAndOnlyIt) {
  GetParam().change(a);
  auto [pa, pb] = PassesOver(3);
  if (GetParam().laidOut)
    EXPECT_GE(pa, 1);
  else
    EXPECT_EQ(pa, 0);
  EXPECT_EQ(pb, 0);
  EXPECT_EQ(PassesOver(3), std::make_pair(0, 0)) << "the layout did not settle";
}

INSTANTIATE_TEST_SUITE_P(Each, CanvasChanges, ::testing::ValuesIn(kLayoutChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoCanvases, APassStaysInsideTheSubtreeThatChanged) {
  // A screen beside the one that changed (a hidden list of rows, say) is not walked.
  int label = a.labelProbe->passes;
  a.cell->SetSizeDelta({60, 40});
  f.runtime.RunFrames(2);
  EXPECT_GE(a.rowProbe->passes, 1);
  EXPECT_EQ(a.labelProbe->passes, label);
  int row = a.rowProbe->passes;
  a.label->SetText("Score 3");
  f.runtime.RunFrames(2);
  EXPECT_EQ(a.rowProbe->passes, row);
  EXPECT_GT(a.labelProbe->passes, label);
}

TEST_F(TwoCanvases, ARebuildOnDemandSettlesTheMarksInsideIt) {
  // Marks that end where they began: the pass on demand finds nothing to move.
  a.hiddenCell->gameObject()->SetActive(true);
  a.hiddenCell->gameObject()->SetActive(false);
  LayoutRebuilder::Rebuild(a.row->gameObject());
  int row = a.rowProbe->passes;
  f.ui->LayoutAll();
  EXPECT_EQ(a.rowProbe->passes, row);
}

TEST_F(TwoCanvases, AHiddenScreenWhoseListChangedIsLaidOutBeforeItIsDrawnAgain) {
  // A screen is hidden by scaling its content to nothing; its list grows a row meanwhile.
  RectTransform* content = f.Rect("Screen", nullptr, {0, 0}, {600, 600});
  RectTransform* list = f.Rect("List", content->gameObject(), {0, 0}, {300, 0});
  list->SetPivot({0.5f, 1.f});
  auto* column = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->childForceExpandHeight = false;
  list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  auto row = [&](const char* name) {
    RectTransform* r = f.Rect(name, list->gameObject(), {0, 0}, {0, 0});
    r->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(50);
    r->gameObject()->AddComponent<Image>();
    return r;
  };
  RectTransform* first = row("First");
  f.runtime.RunFrames(2);
  content->transform().SetLocalScale({0, 0, 1});
  f.runtime.RunFrames(2);
  RectTransform* second = row("Second");
  f.runtime.RunFrames(2);
  const std::size_t withoutScreen = f.ui->BuildDrawList().vertices.size();
  content->transform().SetLocalScale({1, 1, 1});
  f.runtime.Frame();  // the frame whose end draws the screen again
  EXPECT_NEAR(list->Size().y, 100.f, 1e-3f);
  EXPECT_NEAR(first->WorldRect().y - second->WorldRect().y, 50.f, 1e-3f);
  EXPECT_EQ(f.ui->BuildDrawList().vertices.size(), withoutScreen + 8) << "both rows drawn";
}

TEST_F(TwoCanvases, ANewScreenShapeLaysOutEveryCanvasAndOnlyScaleDoesNot) {
  f.ui->SetScreenSize({1920, 1080});  // the same canvas size, scaled by 1.5
  EXPECT_EQ(PassesOver(2), std::make_pair(0, 0));
  f.ui->SetScreenSize({1000, 1000});
  auto [pa, pb] = PassesOver(2);
  EXPECT_GE(pa, 1);
  EXPECT_GE(pb, 1);
}

TEST_F(TwoCanvases, ALabelInARowPushesItsNeighbourWhenItsTextGrows) {
  // The pass that runs after the change gives the same layout as a fresh pass would.
  auto* label = f.Rect("Label", a.row->gameObject(), {0, 0}, {0, 0});
  auto* text = label->gameObject()->AddComponent<Text>();
  text->SetWordWrap(false);
  text->SetText("ab");
  auto* group = a.row->gameObject()->GetComponent<HorizontalLayoutGroup>();
  group->childForceExpandWidth = false;
  f.runtime.RunFrames(2);
  float before = a.cell->WorldRect().x;
  label->gameObject()->SetSiblingIndex(0);
  text->SetText("a good deal longer");
  f.runtime.RunFrames(2);
  EXPECT_GT(a.cell->WorldRect().x, before + 50.f);
}

}  // namespace
}  // namespace engine
