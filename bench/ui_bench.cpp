// UI costs per frame: a label whose text changes every frame (goal: no allocation once its
// glyphs are cached), a long list laid out and drawn every frame, and pointer raycasts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

// Each benchmark builds its own scene, so no objects or cached glyphs pass from one run to the
// next through it. The runtime takes over the UI system in the constructor, and `ui` and `canvas`
// are plain pointers that must not be used after the scene is gone.
struct Scene {
  Runtime runtime{{.headless = true}};
  UiSystem* ui = nullptr;
  GameObject* canvas = nullptr;
  Scene() {
    ui = runtime.AddSystem(std::make_unique<UiSystem>(UiSystemOptions{.readInput = false}));
    ui->SetScreenSize({1280, 720});
    // Sprites stand in as plain quads: the bench measures the UI, not the atlas build.
    ui->SetSpriteResolver([](std::string_view, UiSprite& s) {
      s = UiSprite{};
      s.size = {60, 60};
      // Borders of 20 in a 60 by 60 sprite leave a 20 by 20 middle, so a sliced image has all nine
      // parts to draw.
      s.border[0] = s.border[1] = s.border[2] = s.border[3] = 20;
      s.valid = true;
      return true;
    });
    canvas = runtime.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // Returns the transform rather than the object, so callers go on through gameObject() to add the
  // component they measure.
  RectTransform* Rect(GameObject* parent, const char* name, Vec2 pos, Vec2 size) {
    auto* rt = parent->CreateChild(name)->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
};

void BM_LabelChangingEveryFrame(benchmark::State& state) {
  Scene s;
  auto* label = s.Rect(s.canvas, "Score", {0, 300}, {400, 60})->gameObject()->AddComponent<Text>();
  label->SetFontSize(32);
  char buffer[64];
  int i = 0;
  // The text is set before Frame() so that the same frame lays it out and the draw list shows it.
  // Formatting into a stack buffer keeps the bench's own work out of the allocation count.
  auto frame = [&] {
    // A stride of 7919 changes several digits at once and varies the length: 0, 7919, 15838, and
    // at i = 127 the product 1005713 wraps to 5713.
    std::snprintf(buffer, sizeof buffer, "<b>SCORE</b> <#FFD060FF>%d</color>",
                  (i++ * 7919) % 1000000);
    label->SetText(buffer);
    s.runtime.Frame();
    s.ui->BuildDrawList();
  };
  for (int k = 0; k < 300; ++k) frame();  // every digit seen
  // Read after the warm-up, so building the scene and first use of the glyphs are not counted. `i`
  // is not reset, so the timed frames carry on the sequence from 300.
  std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                       static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_LabelChangingEveryFrame);

// A mission-list-like screen: a scroll view over `rows` rows of a panel, an icon and two
// labels, laid out by a column with a size fitter, all laid out and drawn each frame.
void BM_ListLayoutAndDraw(benchmark::State& state) {
  Scene s;
  auto* view = s.Rect(s.canvas, "Scroll View", {0, 0}, {600, 600});
  view->gameObject()->AddComponent<Image>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  view->gameObject()->AddComponent<RectMask>();
  auto* content = s.Rect(view->gameObject(), "Content", {0, 0}, {0, 0});
  // The anchors span the view's full width at its y = 1 edge and the pivot sits on that edge too,
  // so the content keeps the edge in place while the fitter changes its height.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->spacing = 4;
  // Rows keep their preferred 80 instead of sharing spare height. 20 rows then need 20 * 80 + 19 *
  // 4 = 1676 before any padding, well over the 600 high view, so the mask and scrolling have work
  // even in the smaller case.
  column->childForceExpandHeight = false;
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  scroll->SetContent(content);
  char text[64];
  for (int r = 0; r < state.range(0); ++r) {
    GameObject* row = content->gameObject()->CreateChild("Row");
    row->AddComponent<RectTransform>();
    row->AddComponent<LayoutElement>()->SetPreferredHeight(80);
    auto* bg = row->AddComponent<Image>();
    bg->SetSprite("ui/panel");
    bg->SetType(Image::Type::Sliced);
    row->AddComponent<Button>();
    s.Rect(row, "Icon", {-250, 0}, {48, 48})
        ->gameObject()
        ->AddComponent<Image>()
        ->SetSprite("ui/coin");
    std::snprintf(text, sizeof text, "<b>Mission %d</b>", r + 1);
    auto* title = s.Rect(row, "Title", {0, 14}, {380, 30})->gameObject()->AddComponent<Text>();
    title->SetText(text);
    title->SetFontSize(22);
    std::snprintf(text, sizeof text, "Reach a score of %d", (r + 1) * 250);
    auto* body = s.Rect(row, "Body", {0, -16}, {380, 26})->gameObject()->AddComponent<Text>();
    body->SetText(text);
    body->SetFontSize(16);
  }
  // Lets the layout settle and the buffers grow before allocations are counted.
  for (int k = 0; k < 5; ++k) {
    s.runtime.Frame();
    s.ui->BuildDrawList();
  }
  std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    s.runtime.Frame();  // layout and pointer work run in the UI system's LateUpdate
    benchmark::DoNotOptimize(s.ui->BuildDrawList().vertices.data());
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                       static_cast<double>(std::max<std::int64_t>(frames, 1));
  // Quads and batches describe the last list built, not a sum over the run.
  state.counters["quads"] = static_cast<double>(s.ui->DrawList().QuadCount());
  state.counters["batches"] = static_cast<double>(s.ui->DrawList().batches.size());
}
BENCHMARK(BM_ListLayoutAndDraw)->Arg(20)->Arg(100);

void BM_RaycastOverManyTargets(benchmark::State& state) {
  Scene s;
  for (int i = 0; i < state.range(0); ++i) {
    // Fills rows of 40 cells, 30 apart and 28 wide, which leaves gaps of 2. Cell 99 is column 19
    // of row 2, at (-30, -270).
    float x = -600.f + (i % 40) * 30.f, y = -330.f + (i / 40) * 30.f;
    s.Rect(s.canvas, "Cell", {x, y}, {28, 28})->gameObject()->AddComponent<Image>();
  }
  // One frame places the cells before the first raycast. Nothing changes afterwards, so the loop
  // times the raycast alone.
  s.runtime.Frame();
  int k = 0;
  for (auto _ : state) {
    // Screen points in a fixed scattered order, (0, 0), (37, 53), ... and (518, 22) at k = 14, so
    // both target counts are probed with the same mix of hits and misses.
    Vec2 p{static_cast<float>(k * 37 % 1280), static_cast<float>(k * 53 % 720)};
    ++k;
    benchmark::DoNotOptimize(s.ui->Raycast(p));
  }
}
BENCHMARK(BM_RaycastOverManyTargets)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
