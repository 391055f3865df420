/*
 * Builds the objects behind three pooled world-space UI templates, and the one-second choreography
 * two of them play. WorldUITemplates maps each pool name to a callable that creates a new object
 * tree under the parent it is given. The two gain templates share one icon-and-label layout and
 * differ in icon and animator; the bar is set up through its view's definition instead. The
 * builders keep no state between calls, and the text formatter works in storage its caller owns.
 */
#include "game/pool/world_ui_templates.h"

#include <charconv>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/game_hud.h"
#include "game/scenes/screen_kit.h"
#include "game/ui/progress_bar_view.h"

namespace game {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kLeft{0.f, 0.5f};
// Born small, popped to full size by the choreography.
constexpr float kBornScale = 0.55f;

// An icon and a shadowed gold label side by side, centred on the element's pivot.
GameObject* IconAndLabel(GameObject* parent, const char* name, const char* icon) {
  GameObject* o = engine::CreateObject(name, parent);
  kit::Rect(o, kCentre, kCentre, {}, {150.f, 56.f});
  o->transform().SetLocalScale({kBornScale, kBornScale, 1.f});
  GameObject* i = o->CreateChild("Icon");
  // The icon is 44 wide and centred at x 24, so it spans 2 to 46; the label starting at 52 leaves
  // a gap of 6.
  kit::Rect(i, kLeft, kCentre, {24.f, 0.f}, {44.f, 44.f});
  kit::Img(i, icon)->SetRaycastTarget(false);
  hud::ShadowLabel(o, "Text", kLeft, kLeft, {52.f, 0.f}, {100.f, 56.f},
                   engine::TextAnchor::MiddleLeft, 40.f, kit::kGold);
  return o;
}

GameObject* BuildImageAndText(GameObject* parent) {
  GameObject* o = IconAndLabel(parent, "World UI Image And Text", "ui/coin");
  o->AddComponent<PoolWorldUIImageAndTextAnimator>(RisingGainChoreography());
  return o;
}

GameObject* BuildObject(GameObject* parent) {
  GameObject* o = IconAndLabel(parent, "World UI Object", "world/coal");
  o->AddComponent<PoolWorldUIObjectAnimator>(RisingGainChoreography());
  return o;
}

GameObject* BuildProgressBar(GameObject* parent) {
  GameObject* o = engine::CreateObject("World UI Progress Bar", parent);
  kit::Rect(o, kCentre, kCentre, {}, {90.f, 14.f});
  kit::Img(o, "ui/slider_track")->SetRaycastTarget(false);
  GameObject* fill = o->CreateChild("Fill");
  kit::Fill(fill, 2.f);
  engine::Image* bar = kit::Img(fill, "ui/slider_fill");
  bar->SetRaycastTarget(false);
  // Filled mode reveals part of the image, from the left edge rightwards, instead of stretching
  // it.
  bar->SetType(engine::Image::Type::Filled);
  bar->SetFillMethod(engine::Image::FillMethod::Horizontal);
  bar->SetFillOrigin(engine::Image::Origin::Left);
  ProgressBarView::Def def;
  // One image serves as both bar and fill. Flash and text are switched off because this template
  // creates no objects for them.
  def.barImage = bar;
  def.barFillImage = bar;
  def.barFlashImageEnabled = false;
  def.barTextEnabled = false;
  def.barGradient.AddKey(0.f, engine::Color::FromBytes(196, 64, 44));
  def.barGradient.AddKey(1.f, engine::Color::FromBytes(120, 186, 72));
  o->AddComponent<ProgressBarView>(def);
  return o;
}

}  // namespace

// The time windows overlap within the one-second total: the pop takes the first 0.22 s, the rise
// the whole second and the fade the second half, so the gain is fully opaque until 0.5 s.
WorldUIChoreographyDef RisingGainChoreography() {
  WorldUIChoreographyDef def;
  def.totalDuration = 1.f;
  def.positionEnabled = true;
  PoolWorldUIImageAndTextPositionAnimatorData rise;
  rise.TargetPosition = {0.f, 1.1f, 0.f};
  rise.RandomXBufferPosition = {-0.3f, 0.3f};
  rise.TargetPositionEase = engine::Ease::OutSine;
  rise.TargetPositionDuration = {0.f, 1.f};
  def.multipleTargetPositionList.push_back(rise);
  def.scaleEnabled = true;
  def.scale = {1.f, 1.f, 1.f};
  // OutBack overshoots its target, so the element briefly grows past full size before it settles
  // at 1.
  def.scaleEase = engine::Ease::OutBack;
  def.scaleDuration = {0.f, 0.22f};
  def.colorEnabled = true;
  // The target keeps the label's gold and lowers only the alpha, so the text fades without
  // changing hue.
  def.color = kit::kGold.WithAlpha(0.f);
  def.colorEase = engine::Ease::InQuad;
  def.colorDuration = {0.5f, 1.f};
  return def;
}

// The returned view points into `buffer`, so it holds only until the buffer is rewritten or
// destroyed, and it has no terminating zero. 7 gives "+7" and 0 gives "+0"; for -3, to_chars
// writes the minus itself. The longest 32-bit result takes 11 characters, so 16 are enough.
std::string_view FormatGain(int amount, std::array<char, 16>& buffer) {
  char* begin = buffer.data();
  char* out = begin;
  if (amount >= 0) *out++ = '+';
  out = std::to_chars(out, begin + buffer.size(), amount).ptr;
  return {begin, static_cast<std::size_t>(out - begin)};
}

// The std::less<> comparator allows lookup by string_view without building a std::string.
std::map<std::string, engine::Template, std::less<>> WorldUITemplates() {
  std::map<std::string, engine::Template, std::less<>> t;
  t["WorldUIImageAndText"] = [](GameObject* p) { return BuildImageAndText(p); };
  t["WorldUIObject"] = [](GameObject* p) { return BuildObject(p); };
  t["WorldUIProgressBar"] = [](GameObject* p) { return BuildProgressBar(p); };
  return t;
}

}  // namespace game
