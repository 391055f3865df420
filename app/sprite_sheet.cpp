/*
 * Builds one scene that lays a large share of the game's sprites, animated characters and particle
 * effects out as a labelled catalogue page, and runs it as a program of its own that can save a
 * screenshot and dumps. RunSpriteSheet creates the backend and runtime, registers and loads the
 * scene, runs it for a limit and turns the results into an exit code. Loading the scene calls
 * Build, which draws through a Page. Page records the names it has placed, and Build's last step
 * uses that record to find sprites without a spot, so new layout code belongs before it. Small
 * components then keep the page moving frame by frame: they spin a piece, replay effects, step
 * animators through states and print the current state.
 */
#include "app/sprite_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/backend/backend.h"
#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/dump/state_dump.h"
#include "engine/dump/tree_dump.h"
#include "engine/particles/particle_effects.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprites.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kViewHalfHeight = 6.75f;  // 24 × 13.5 units on a 16:9 screen
// Label sizes that come to whole pixels on a 720-pixel-high screen (53.3 px per unit): the
// software renderer samples glyphs unfiltered, so a fractional size loses thin strokes.
constexpr float kText = 0.225f;        // 12 px
constexpr float kLargeText = 0.2625f;  // 14 px
const Color kInk = Color::FromBytes(30, 24, 21);
const Color kCream = Color::FromBytes(244, 241, 230);
const Color kBrass = Color::FromBytes(255, 210, 122);
const Color kShelf = Color::FromBytes(38, 31, 27, 228);
const Color kRim = Color::FromBytes(217, 162, 61);

// --- little behaviours of the page ---------------------------------------------------------

class Spin : public engine::Component {
 public:
  explicit Spin(float degreesPerSecond) : speed_(degreesPerSecond) {}
  void Update() override {
    // Scaling by the frame's delta makes the turn depend on elapsed time, not frame count: at -90
    // degrees per second, three seconds add -270 degrees.
    transform().SetLocalRotation(transform().LocalRotation() + speed_ * engine::Time::DeltaTime());
  }

 private:
  float speed_;
};

// Replays the effect on its object every `period` seconds, first at `phase`.
class EffectLoop : public engine::Component {
 public:
  // The phase becomes the first due time, so a period of 1.5 with a phase of 1.42 plays at about
  // 1.42, 2.92, 4.42 and so on. The period must be above zero, or the effect would restart on each
  // frame once the phase is reached.
  EffectLoop(float period, float phase) : period_(period), next_(phase) {}
  void Update() override {
    clock_ += engine::Time::DeltaTime();
    if (clock_ < next_) return;
    // Adds to the due time rather than to the clock, so lateness within a frame does not build up
    // into drift. At most one play happens per frame; after a long frame the missed ones follow on
    // the next frames.
    next_ += period_;
    if (auto* ps = GetComponent<engine::ParticleSystem>()) ps->Play();
  }

 private:
  float period_, next_, clock_ = 0.f;
};

// Walks an animator through a list of states, each for a time or until it has played once.
class StateCycle : public engine::Component {
 public:
  struct Step {
    // Only the pointer is kept, so the text must outlive the component; the callers here pass
    // string literals.
    const char* state;
    float seconds;  // < 0: until the state's normalised time reaches 1
  };
  explicit StateCycle(std::vector<Step> steps) : steps_(std::move(steps)) {}
  void Start() override { Enter(0); }
  void Update() override {
    auto* a = GetComponent<engine::Animator>();
    if (!a || steps_.empty()) return;
    elapsed_ += engine::Time::DeltaTime();
    const Step& s = steps_[index_];
    // A timed step looks only at the elapsed time and a play-once step only at the animator, so a
    // negative duration never ends a step early.
    bool done = s.seconds < 0.f ? a->NormalizedTime() >= 1.f : elapsed_ >= s.seconds;
    // The modulo wraps from the last step back to the first, so the cycle runs for as long as the
    // object lives.
    if (done) Enter((index_ + 1) % steps_.size());
  }

 private:
  // Restarts the step's clock from zero, so time overshot by the previous step is dropped, and
  // switches state with a zero fade so that poses do not blend.
  void Enter(std::size_t i) {
    index_ = i;
    elapsed_ = 0.f;
    if (auto* a = GetComponent<engine::Animator>()) a->CrossFade(steps_[i].state, 0.f);
  }
  std::vector<Step> steps_;
  std::size_t index_ = 0;
  float elapsed_ = 0.f;
};

// Shows an animator's current state in a label.
class StateLabel : public engine::Component {
 public:
  StateLabel(engine::Animator* animator, std::string prefix)
      : animator_(animator), prefix_(std::move(prefix)) {}
  void LateUpdate() override {
    // The animator sits on a different object from the label, so it is held through a Ref and
    // checked each frame instead of being assumed alive.
    engine::Animator* a = animator_.Get();
    auto* text = GetComponent<engine::Text>();
    // The text is rewritten only when the state name changes. The remembered name starts empty, so
    // the first named state is always written.
    if (!a || !text || a->CurrentStateName() == shown_) return;
    shown_ = a->CurrentStateName();
    text->SetText(prefix_ + "\"" + shown_ + "\"");
  }

 private:
  engine::Ref<engine::Animator> animator_;
  std::string prefix_;
  std::string shown_;
};

// --- layout ------------------------------------------------------------------------------

class Page {
 public:
  // Sprites hang under one root and labels under a separate world-space canvas, so that both are
  // laid out in the same world units. The canvas is 48 × 27, twice the 24 × 13.5 view in each
  // direction. Page owns none of these objects: the runtime does, and they outlive the Page that
  // Build keeps on its stack.
  explicit Page(engine::Runtime& runtime) : runtime_(runtime) {
    root_ = runtime_.CreateObject("Sprite Sheet");
    GameObject* labels = runtime_.CreateObject("Labels");
    auto* rect = labels->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({48.f, 27.f});
    canvas_ = labels->AddComponent<engine::Canvas>();
    canvas_->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
    labels_ = labels;
  }

  GameObject* Root() const { return root_; }

  // A sprite fitted into a box (world art is never blown up past its own size), centred on
  // the box whatever its pivot.
  GameObject* Place(std::string_view name, Vec2 center, Vec2 box, int order,
                    GameObject* parent = nullptr) {
    // Recorded on each placement, including those made through Row, so that the leftover pass in
    // Build skips this name.
    shown_.insert(std::string(name));
    const engine::Sprite* sprite = engine::Sprites::Get(name);
    GameObject* o = (parent ? parent : root_)->CreateChild(std::string(name));
    const Vec2 size = sprite->Size();
    // The smaller ratio keeps the proportions and fits both sides: a 2 × 1 sprite in a 1 × 1 box
    // gets 0.5 and ends up 1 × 0.5.
    float scale = std::min(box.x / size.x, box.y / size.y);
    if (!IsCanvasArt(name)) scale = std::min(scale, 1.f);
    // The object's position is where the pivot lands, so it is shifted by the pivot's distance
    // from the middle. A 1 × 2 sprite pivoted at its bottom centre (0.5, 0) and scaled by 0.5
    // moves by (0, -0.5), which leaves its one-unit height centred on the box.
    const Vec2 offset = Vec2::Scale(sprite->pivot - Vec2{0.5f, 0.5f}, size) * scale;
    o->transform().SetLocalPosition(Vec3(center + offset));
    o->transform().SetLocalScale({scale, scale, 1.f});
    auto* r = o->AddComponent<engine::SpriteRenderer>(sprite);
    r->SetSortingOrder(order);
    return o;
  }

  // A flat rectangle of colour.
  GameObject* Plate(const char* name, Vec2 center, Vec2 size, Color color, int order) {
    const engine::Sprite& white = engine::Sprites::White();
    GameObject* o = root_->CreateChild(name);
    o->transform().SetLocalPosition(Vec3(center));
    const Vec2 s = white.Size();
    // Dividing by the white sprite's own size makes the plate come out at exactly the requested
    // size, whatever that sprite measures.
    o->transform().SetLocalScale({size.x / s.x, size.y / s.y, 1.f});
    auto* r = o->AddComponent<engine::SpriteRenderer>(&white);
    r->SetColor(color);
    r->SetSortingOrder(order);
    return o;
  }

  engine::Text* Label(std::string_view text, Vec2 center, float size = kText, Color color = kCream,
                      float width = 3.f) {
    GameObject* o = labels_->CreateChild("Label");
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta({width, size * 2.6f});
    rt->SetAnchoredPosition(center);
    auto* t = o->AddComponent<engine::Text>();
    t->SetFontSize(size);
    t->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Without wrapping, a name wider than its box stays on one line instead of breaking into the
    // row below.
    t->SetWordWrap(false);
    t->SetColor(color);
    t->SetRaycastTarget(false);
    t->SetText(text);
    return t;
  }

  // The name as read on the sheet: the folder is the row, so it is left out.
  static std::string Short(std::string_view name) {
    auto slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
  }

  // Art in these two folders may be enlarged to fill its box; Place caps the rest at its natural
  // size.
  static bool IsCanvasArt(std::string_view name) {
    return name.starts_with("ui/") || name.starts_with("branding/");
  }

  bool Shown(const std::string& name) const { return shown_.count(name) > 0; }
  void MarkShown(const std::string& name) { shown_.insert(name); }

 private:
  engine::Runtime& runtime_;
  GameObject* root_ = nullptr;
  GameObject* labels_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  // Names placed or marked so far. A set, because some sprites, such as world/coal and
  // world/shadow, are placed more than once.
  std::set<std::string> shown_;
};

// Returns null when the library cannot build the effect, and the page simply goes without it.
// Nothing is played here; the first play comes from EffectLoop at `phase`.
GameObject* Effect(Page& page, const char* name, Vec2 at, float period, float phase) {
  GameObject* o = engine::ParticleEffectLibrary::Shared().Build(name, page.Root());
  if (!o) return nullptr;
  o->transform().SetLocalPosition(Vec3(at));
  o->AddComponent<EffectLoop>(period, phase);
  return o;
}

// An animated rig standing with its feet at `feet`, a shadow under it and its state shown.
engine::Animator* Character(Page& page, const char* rig, const char* title, Vec2 feet,
                            float feetBelowPivot, float width, bool faceLeft,
                            std::vector<StateCycle::Step> steps, int order) {
  GameObject* o = page.Root()->CreateChild(rig);
  // The rig's origin is not at its feet, so it is raised by that distance: Player has feet at
  // -3.15 and 0.6 below the pivot, which puts the object at y = -2.55.
  o->transform().SetLocalPosition(Vec3(feet + Vec2{0.f, feetBelowPivot}));
  // Mirrors the whole rig through its root. The shadow and labels are not its children, so the
  // text stays readable.
  if (faceLeft) o->transform().SetLocalScale({-1.f, 1.f, 1.f});
  engine::Animator* a = engine::AnimationLibrary::Shared().Build(rig, o, order);
  GameObject* shadow = page.Place("world/shadow", feet, {width, 0.3f}, order - 1);
  // Replaces the scale Place worked out from the box, so `width` acts here as a direct multiplier
  // of the shadow sprite's size and the 0.3 height does not limit it.
  shadow->transform().SetLocalScale({width, width, 1.f});
  if (a) o->AddComponent<StateCycle>(std::move(steps));
  // The rig draws its parts without going through Place, so they are marked by hand; otherwise the
  // leftover pass would list them again.
  if (const auto* r = engine::AnimationLibrary::Shared().Rig(rig))
    for (const engine::RigPart& p : r->parts) page.MarkShown(p.sprite);
  page.Label(title, feet + Vec2{0.f, -0.36f}, kText, kCream);
  engine::Text* state = page.Label("", feet + Vec2{0.f, -0.64f}, kText, kBrass);
  // The state line starts blank and stays blank if the rig could not be built, while the title and
  // shadow still appear.
  if (a) state->gameObject()->AddComponent<StateLabel>(a, "");
  return a;
}

// A catalogue shelf: a soot board with brass edges.
void Shelf(Page& page, const char* name, Vec2 center, Vec2 size) {
  // Order -50 puts the board above the backdrop (-100) and below the items (-10 and up); the rims
  // at -49 lie on top of it.
  page.Plate(name, center, size, kShelf, -50);
  for (float edge : {-0.5f, 0.5f})
    page.Plate("Rim", center + Vec2{0.f, size.y * edge}, {size.x, 0.05f}, kRim, -49);
}

struct Item {
  std::string name;
  Vec2 box;
  std::string label;  // empty: the sprite's short name
};

// Lays the items out left to right between `left` and `right` with even gaps, their middles
// on `y`; labels sit under the row, stepping down through `levels` rows so long names don't touch.
std::vector<GameObject*> Row(Page& page, const std::vector<Item>& items, float left, float right,
                             float y, float labelY, float labelSize, int order, int levels = 2) {
  // The gap is the width left over, shared between neighbours. Widths 1, 2 and 1 between 0 and 10
  // leave 6, so the gap is 3 and the centres fall at 0.5, 5 and 9.5. A single item gets no gap and
  // sits at the left end, which also avoids dividing by zero. If the boxes are wider than the span
  // the gap turns negative and they overlap.
  float total = 0.f;
  for (const Item& it : items) total += it.box.x;
  const float gap = items.size() > 1 ? (right - left - total) / (items.size() - 1) : 0.f;
  std::vector<GameObject*> placed;
  float x = left;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const float cx = x + it.box.x * 0.5f;
    // Results keep the order of `items`, and Build picks objects out by index, so inserting an
    // item into a list shifts the indices used after it.
    placed.push_back(page.Place(it.name, {cx, y}, it.box, order));
    // `levels` must be at least 1 because it is a divisor. With 2 levels and a size of 0.225,
    // every second label sits 0.28 lower.
    const float ly = labelY - static_cast<float>(i % levels) * labelSize * 1.25f;
    page.Label(it.label.empty() ? Page::Short(it.name) : it.label, {cx, ly}, labelSize, kCream,
               it.box.x + gap * 1.8f);
    x += it.box.x + gap;
  }
  return placed;
}

// Looks up a skin's title by its file name, such as train/train_skin_01.svg. The list is read
// once, on the first call, and kept. Parsing is told not to throw, so a missing or broken file
// gives a value that is not an array and the titles come back empty, as they do for a file that is
// not listed.
std::string SkinTitle(const std::string& file) {
  static const nlohmann::json skins = [] {
    std::ifstream in(engine::AssetPath("sprites/train/skins.json"));
    return nlohmann::json::parse(in, nullptr, false);
  }();
  if (skins.is_array())
    for (const auto& s : skins)
      if (s.is_object() && s.value("file", "") == file) return s.value("title", "");
  return {};
}

void Build() {
  GameObject* cam = engine::CreateObject("Main Camera");
  cam->transform().SetPosition({0.f, 0.f, -10.f});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->SetOrthographicSize(kViewHalfHeight);
  camera->SetBackgroundColor(Color::FromBytes(200, 164, 104));

  Page page(*engine::Runtime::Current());

  // The world: two tiles of the scrolling backdrop, the sky carried on past its top edge.
  for (float x : {-9.6f, 9.6f})
    page.Place("background/ground_strip", {x, 0.f}, {19.2f, 10.8f}, -100);
  // The two backdrop tiles meet at x = 0 and reach up to y = 5.4, while the view goes to 6.75.
  // This plate covers 5.35 to 6.85, and its order of -101 hides the small overlap behind the
  // backdrop.
  page.Plate("Sky", {0.f, 6.1f}, {26.f, 1.5f}, Color::FromBytes(90, 174, 176), -101);
  page.Label("background/ground_strip: the backdrop, tiled", {8.9f, -0.72f}, kText, kInk, 6.f);

  // --- top shelf: branding and a few of the fifty train skins ---
  Shelf(page, "Shelf Skins", {0.f, 5.45f}, {24.2f, 2.6f});
  page.Place("ui/panel", {-10.05f, 5.42f}, {3.2f, 2.0f}, -10);
  page.Place("branding/studio_logo", {-10.05f, 5.47f}, {2.8f, 1.4f}, -9);
  page.Label("panel + studio_logo", {-10.05f, 4.26f}, kText);
  page.Place("branding/app_icon", {-7.3f, 5.5f}, {1.55f, 1.55f}, -10);
  page.Label("app_icon", {-7.3f, 4.45f}, kText);
  // Six skins at steps of 2.88 put the last centre at 9.65 and its right edge at 10.9, inside the
  // shelf's end at 12.1.
  float x = -4.75f;
  for (const char* n : {"01", "02", "09", "17", "33", "50"}) {
    const std::string name = std::string("train/train_skin_") + n;
    page.Place(name, {x, 5.6f}, {2.5f, 1.0f}, -10);
    page.Label(page.Short(name), {x, 4.85f}, kText);
    page.Label(SkinTitle(name + ".svg"), {x, 4.5f}, kText, kBrass);
    x += 2.88f;
  }

  // --- second shelf: the tintable icons ---
  std::vector<Item> icons;
  for (const auto& [name, sprite] : engine::Sprites::Atlas().All())
    if (name.starts_with("ui/icon_")) icons.push_back({name, {0.5f, 0.5f}, name.substr(8)});
  Shelf(page, "Shelf Icons", {0.f, 3.32f}, {24.2f, 1.2f});
  Row(page, icons, -11.45f, 11.45f, 3.62f, 3.12f, kText, -10);

  // --- the upper ground: the rest of the UI set, and the hero train on the track ---
  Shelf(page, "Shelf UI", {-6.05f, 1.62f}, {12.1f, 1.78f});
  std::vector<GameObject*> ui =
      Row(page,
          {{"ui/button", {1.9f, 0.6f}},
           {"ui/button_small", {0.6f, 0.6f}},
           {"ui/joystick_base", {1.05f, 1.05f}, "joystick_base + knob"},
           {"ui/health_bar_fill", {2.3f, 0.3f}, "health_bar fill + frame"},
           {"ui/coin", {0.45f, 0.45f}},
           {"ui/lock", {0.45f, 0.45f}},
           {"ui/star_full", {0.45f, 0.45f}},
           {"ui/star_empty", {0.45f, 0.45f}},
           {"ui/white", {0.3f, 0.3f}}},
          -11.6f, -0.5f, 1.92f, 1.15f, kText, -10);
  // Index 3 is health_bar_fill and index 2, below, is joystick_base. The knob and the frame go on
  // those same spots at order -9, one above the row, and the frame is slightly larger than the
  // fill so that it surrounds it.
  ui[3]->GetComponent<engine::SpriteRenderer>()->SetColor(Color::FromBytes(192, 57, 43));
  Vec2 knob = Vec2(ui[2]->transform().LocalPosition()) + Vec2{0.22f, 0.16f};
  page.Place("ui/joystick_knob", knob, {0.48f, 0.48f}, -9);
  page.Place("ui/health_bar_frame", ui[3]->transform().LocalPosition(), {2.36f, 0.32f}, -9);

  // The bucket, smoke, coal burst and their labels are offsets from this point, so moving the
  // train takes them along.
  const Vec2 train{4.6f, 1.f};  // wheels on the rail top
  page.Place("train/train_skin_01", train, {5.f, 2.f}, 0);
  page.Place("world/train_bucket", train + Vec2{-1.62f, 0.42f}, {1.f, 0.7f}, 1);
  if (GameObject* smoke =
          engine::ParticleEffectLibrary::Shared().Build("TrainSmoke", page.Root())) {
    smoke->transform().SetLocalPosition(Vec3(train + Vec2{1.68f, 0.92f}));
    // Started once by hand; unlike the effects made through Effect, it has no EffectLoop to replay
    // it.
    smoke->GetComponent<engine::ParticleSystem>()->Play();
  }
  page.Label("TrainSmoke", train + Vec2{3.3f, 0.75f}, kText, kInk, 2.5f);
  Effect(page, "CoalParticle", train + Vec2{-1.62f, 0.72f}, 1.3f, 0.1f);
  page.Label("CoalParticle", train + Vec2{-3.1f, 1.45f}, kText, kInk, 2.5f);

  // --- the lower ground: the cast, going through their states ---
  const Color stage = Color::FromBytes(30, 24, 21, 55);
  // Order -60 keeps this translucent plate over the backdrop and under the shelves.
  page.Plate("Stage", {-5.65f, -2.5f}, {12.7f, 3.1f}, stage, -60);
  Character(page, "Player", "Player", {-10.3f, -3.15f}, 0.6f, 0.8f, false,
            {{"Idle", 1.35f}, {"Swing", -1.f}, {"Idle", 0.9f}, {"Swing", -1.f}}, 20);
  Character(
      page, "RegularEnemy", "Regular", {-8.3f, -3.15f}, 0.5f, 0.9f, true,
      {{"Idle", 0.6f}, {"WindUp", 0.7f}, {"Attack", -1.f}, {"WindUp", 0.7f}, {"Attack", -1.f}}, 20);
  Character(page, "SpeedyEnemy", "Speedy", {-5.6f, -3.15f}, 0.4f, 0.7f, true,
            {{"Idle", 1.1f}, {"WindUp", 0.5f}, {"Attack", -1.f}, {"Idle", 0.8f}}, 20);
  Character(page, "TankyEnemy", "Tanky", {-2.3f, -3.15f}, 0.65f, 1.3f, true,
            {{"Idle", 0.9f}, {"WindUp", 0.9f}, {"Attack", -1.f}, {"Idle", 0.6f}}, 20);
  // The swing lands on the gremlin just as the picture is taken.
  Effect(page, "HitParticle", {-8.75f, -2.5f}, 1.5f, 1.42f);

  // --- the four pooled effects, each on its own spot, timed to be caught mid-flight ---
  page.Plate("Effects", {6.4f, -2.5f}, {10.8f, 3.1f}, stage, -60);
  struct Fx {
    const char* name;
    float x;
    float period, phase;
  };
  // Last plays before 3 seconds: coal at 0.32 + 2 × 1.1 = 2.52, hit at 0.69 + 3 × 0.75 = 2.94,
  // gear at 2.42 and death at 2.58. Each effect is therefore caught at its own age, from about
  // 0.06 to 0.58 seconds.
  const Fx fx[] = {{"CoalParticle", 2.5f, 1.1f, 0.32f},
                   {"HitParticle", 5.1f, 0.75f, 0.69f},
                   {"GearParticle", 7.7f, 1.2f, 1.22f},
                   {"DeathParticle", 10.3f, 1.3f, 1.28f}};
  for (const Fx& f : fx) {
    Effect(page, f.name, {f.x, -2.45f}, f.period, f.phase);
    page.Label(f.name, {f.x, -3.6f}, kLargeText, kCream);
  }
  page.Place("world/coal", {2.5f, -2.6f}, {0.45f, 0.4f}, 5);

  // --- bottom shelf: the world's pieces, and the characters' parts on their own ---
  Shelf(page, "Shelf World", {0.f, -5.55f}, {24.2f, 2.4f});
  // The twenty boxes add up to 17.41 of the 22.2 units available, leaving gaps of about 0.25. With
  // so little room, the labels step down through three levels instead of two.
  std::vector<GameObject*> pieces = Row(page,
                                        {{"world/coal", {0.45f, 0.4f}},
                                         {"world/gear", {0.5f, 0.5f}},
                                         {"world/barrier_small", {0.8f, 0.8f}},
                                         {"world/barrier_large", {1.6f, 1.f}},
                                         {"world/player_arrow", {0.6f, 0.6f}},
                                         {"world/move_target", {0.8f, 0.8f}},
                                         {"world/shadow", {1.f, 0.3f}},
                                         {"world/smoke_puff", {0.6f, 0.6f}},
                                         {"world/train_bucket", {1.f, 0.7f}},
                                         {"background/scenery_tree", {1.f, 1.2f}},
                                         {"background/scenery_rock", {1.f, 0.7f}},
                                         {"background/scenery_bush", {1.f, 0.6f}},
                                         {"character/stoker_body", {0.9f, 1.2f}},
                                         {"character/shovel", {1.f, 0.3f}},
                                         {"enemies/enemy_regular", {1.f, 1.f}},
                                         {"enemies/enemy_regular_arm", {0.64f, 0.28f}},
                                         {"enemies/enemy_speedy", {0.8f, 0.8f}},
                                         {"enemies/enemy_speedy_arm", {0.52f, 0.2f}},
                                         {"enemies/enemy_tanky", {1.4f, 1.3f}},
                                         {"enemies/enemy_tanky_arm", {0.8f, 0.4f}}},
                                        -11.3f, 10.9f, -5.0f, -5.85f, kText, 5, 3);
  // Index 1 is the gear and index 5 is move_target; keep both in step with the list above.
  pieces[1]->AddComponent<Spin>(-90.f);
  pieces[5]->GetComponent<engine::SpriteRenderer>()->SetColor(Color::FromBytes(120, 220, 140));

  // Anything newer than this layout still gets a place, so nothing is missed.
  std::vector<Item> rest;
  // Must stay after all other placements, since it relies on the names recorded so far. It skips
  // names without a folder, placeholders, and the train skins, of which the top shelf shows only a
  // selection.
  for (const auto& [name, sprite] : engine::Sprites::Atlas().All())
    if (name.find('/') != std::string::npos && !sprite.placeholder && !page.Shown(name) &&
        !name.starts_with("train/"))
      rest.push_back({name, {0.5f, 0.5f}});
  if (!rest.empty()) {
    // The right end grows with the count, 1.2 units per sprite, so a short list stays bunched at
    // the left instead of being spread over the whole width.
    Row(page, rest, -11.5f, -11.5f + 1.2f * rest.size(), 0.2f, -0.25f, kText, 5);
    engine::LogInfo("Sprite sheet: " + std::to_string(rest.size()) +
                    " sprites have no place of their own yet; shown by the track.");
  }
}

}  // namespace

// Puts in place the systems the page's components rely on and registers the scene without loading
// it. The UI system is added only if the runtime has none, so a second one is not created.
void RegisterSpriteSheetScene(engine::Runtime& runtime) {
  engine::ParticleSystemSystem::Install(runtime);
  engine::AnimatorSystem::Install(runtime);
  if (!runtime.GetSystem<engine::UiSystem>())
    runtime.AddSystem(std::make_unique<engine::UiSystem>());
  engine::SceneDefinition def;
  def.stages.push_back([](engine::Scene&) { Build(); });
  runtime.RegisterScene(kSpriteSheetSceneName, std::move(def));
}

}  // namespace app

namespace app {

// Returns 2 when no backend could be created, 1 when a requested screenshot or dump was not
// written, and 0 otherwise. One failed output does not stop the others from being tried.
int RunSpriteSheet(const engine::LaunchOptions& o) {
  engine::BackendOptions bo;
  bo.headless = o.headless;
  bo.renderEveryFrame = o.renderEveryFrame;
  bo.renderer = ChosenRenderer(o);
  std::string error;
  std::unique_ptr<engine::Backend> backend = engine::Backend::Create(bo, &error);
  if (!backend) {
    std::fprintf(stderr, "stoker: %s.\n", error.c_str());
    return 2;
  }
  int exitCode = 0;
  {
    // The inner block destroys the runtime before the function returns, while the backend
    // installed into it still exists. The screenshot and dumps are made inside the block because
    // they need the live scene.
    engine::Runtime runtime({.headless = o.headless});
    engine::SetLaunchOptions(o);
    backend->Install(runtime);
    RegisterSpriteSheetScene(runtime);
    runtime.LoadScene(kSpriteSheetSceneName);
    engine::RunLimits limits{o.frames, o.seconds};
    // Headless with no length given: long enough for every effect and state to come round.
    if (o.headless && o.frames < 0 && o.seconds < 0) limits.seconds = 3.0;
    backend->Run(runtime, limits);
    if (!o.screenshot.empty()) {
      engine::RenderSystem* render = backend->Render();
      // The request is made after the run has ended, so one more frame is drawn by hand to carry
      // it out. It counts as failed if it is still pending or no file exists at the path.
      render->RequestScreenshot(o.screenshot);
      render->DrawFrame();
      if (render->ScreenshotPending() || !std::filesystem::exists(o.screenshot)) exitCode = 1;
    }
    if (!o.dumpState.empty() && !engine::StateDump::WriteFile(o.dumpState)) exitCode = 1;
    if (!o.dumpTree.empty() && !engine::TreeDump::WriteFile(runtime, o.dumpTree)) exitCode = 1;
  }
  return exitCode;
}

}  // namespace app
