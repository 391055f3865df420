// The rate prompt's screen: the app icon on a badge, the question, five stars with the slider
// laid over them (a tap on a star lights it and those before it), a light submit control whose
// caption turns teal once a star is lit, and Not Now.
#include <algorithm>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/key_navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/anim/scale_animators.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_rate_game.h"

namespace game {

namespace {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using kit::Img;
using kit::Label;
using kit::Rect;

constexpr Vec2 kPanelSize{780.f, 500.f};
constexpr float kStarSize = 86.f;
constexpr float kStarPitch = 104.f;
constexpr float kStarsY = 10.f;

template <void (UIRateGame::*Handler)()>
void Tell() {
  if (UIRateGame* r = UIRateGame::Instance()) (r->*Handler)();
}

// The slider value that lights exactly `stars` stars: the middle of that star.
float ValueForStars(int stars) {
  return stars <= 0
             ? 0.f
             : (static_cast<float>(stars) - 0.5f) / static_cast<float>(UIRateGame::kStarCount);
}

}  // namespace

void BuildUIRateGame(const ScreenContext& context) {
  GameObject* content = nullptr;
  GameObject* screen =
      kit::ScreenObject(context.canvas, "UI Rate Game", context.animator, &content);
  UIRateGame::Def def;
  def.androidObject = kit::Panel(content, "Star Panel", "", {0.f, -20.f}, kPanelSize);
  GameObject* panel = def.androidObject;

  GameObject* badge = panel->CreateChild("Badge");
  Rect(badge, {0.5f, 1.f}, {0.5f, 0.5f}, {0.f, 10.f}, {128.f, 128.f});
  Img(badge, "ui/button_small")->SetRaycastTarget(false);
  GameObject* icon = badge->CreateChild("Icon");
  Rect(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {92.f, 92.f});
  def.iconImage = Img(icon, "branding/app_icon");
  def.iconImage->SetRaycastTarget(false);

  GameObject* title = panel->CreateChild("Title");
  Rect(title, {0.5f, 1.f}, {0.5f, 0.5f}, {0.f, -100.f}, {kPanelSize.x - 80.f, 60.f});
  def.titleText = Label(title, TextAnchor::MiddleCenter, 44.f, kit::kGold);
  GameObject* hint = panel->CreateChild("Hint");
  Rect(hint, {0.5f, 1.f}, {0.5f, 0.5f}, {0.f, -150.f}, {kPanelSize.x - 80.f, 36.f});
  Label(hint, TextAnchor::MiddleCenter, 26.f)->SetText("Tap a star to rate the game");

  const float rowWidth = kStarPitch * UIRateGame::kStarCount;
  for (int i = 0; i < UIRateGame::kStarCount; ++i) {
    GameObject* star = panel->CreateChild("Star " + std::to_string(i + 1));
    const float x = -rowWidth * 0.5f + kStarPitch * (static_cast<float>(i) + 0.5f);
    Rect(star, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, kStarsY}, {kStarSize, kStarSize});
    engine::Image* image = Img(star, "ui/star_plain");
    image->SetRaycastTarget(false);
    def.starImages[static_cast<std::size_t>(i)] = image;
    auto* punch = star->AddComponent<UIRectPunchScaleAnimator>();
    punch->SetRepeat(false);
    punch->SetAnimateOnPause(true);  // the game-over screen below keeps the game paused
    def.starAnimators[static_cast<std::size_t>(i)] = punch;
  }
  // Over the stars, as wide as their row: where it is pressed is how many stars.
  GameObject* sliderObject = panel->CreateChild("Star Slider");
  Rect(sliderObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, kStarsY}, {rowWidth, kStarSize + 10.f});
  Img(sliderObject, "ui/white", engine::Color::Clear());
  def.starSlider = sliderObject->AddComponent<engine::Slider>();
  def.starSlider->SetRange(0.f, 1.f);

  // The submit control: a light face and, on it, its caption as a button of its own.
  GameObject* submit = panel->CreateChild("Submit Button");
  Rect(submit, {0.5f, 0.f}, {0.5f, 0.5f}, {-150.f, 82.f}, {250.f, 84.f});
  engine::Image* face = Img(submit, "ui/field");
  face->SetType(engine::Image::Type::Sliced);
  face->SetSliceBorder(24.f, 24.f, 24.f, 24.f);
  def.submitButton = submit->AddComponent<engine::Button>();
  def.submitButton->SetTargetGraphic(face);
  GameObject* caption = submit->CreateChild("Submit Text Button");
  kit::Fill(caption);
  def.submitText = Label(caption, TextAnchor::MiddleCenter, 36.f);
  def.submitText->SetText("Submit");
  def.submitText->SetRaycastTarget(true);
  def.submitTextButton = caption->AddComponent<engine::Button>();
  def.submitTextButton->SetTargetGraphic(def.submitText);
  // The caption's own colour says whether it may be pressed; the tint would only grey it.
  def.submitTextButton->Colors().disabled = engine::Color::White();
  auto* pulse = submit->AddComponent<UIRectScaleAnimator>();
  pulse->SetAnimationScale({1.06f, 1.06f});
  pulse->SetDuration(0.35f);
  pulse->SetNextAnimationDelay(0.6f);
  pulse->SetAnimateOnPause(true);
  def.submitAnimator = pulse;
  def.submitButton->onClick.AddListener(Tell<&UIRateGame::Yes>);
  def.submitTextButton->onClick.AddListener(Tell<&UIRateGame::Yes>);

  engine::Button* notNow = kit::TextButton(panel, "Not Now Button", "Not Now", {0.5f, 0.f},
                                           {150.f, 82.f}, {250.f, 84.f});
  notNow->onClick.AddListener(Tell<&UIRateGame::No>);

  auto* rate = screen->AddComponent<UIRateGame>(def);

  auto* keys = panel->AddComponent<engine::KeyNavigation>();
  engine::Slider* slider = def.starSlider;
  keys->Add(slider, [slider](int direction) {
    const int stars =
        std::clamp(UIRateGame::StarsFor(slider->Value()) + direction, 0, UIRateGame::kStarCount);
    slider->SetValue(ValueForStars(stars));
  });
  keys->Add(def.submitButton);
  keys->Add(notNow);
  GameObject* frame = panel->CreateChild("Focus Frame");
  auto* frameRect = kit::Fill(frame);
  engine::Image* ring = Img(frame, "ui/focus_ring");
  ring->SetType(engine::Image::Type::Sliced);
  ring->SetSliceBorder(30.f, 30.f, 30.f, 30.f);
  ring->SetPixelsPerUnitMultiplier(2.f);
  ring->SetRaycastTarget(false);
  keys->SetFocusFrame(frameRect, 7.f);

  if (context.ui) context.ui->RegisterScreen(rate);
}

}  // namespace game
