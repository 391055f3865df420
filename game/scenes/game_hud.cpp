#include "game/scenes/game_hud.h"
#include "game/scenes/screens.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/launch_options.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/debug/world_state_report.h"
#include "game/frame/save_game_controller.h"
#include "game/input/joystick_controller.h"
#include "game/input/vantrel_joystick.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_pause.h"
#include "game/ui/ui_tutorial.h"
#include "game/world/player_controller.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

namespace {

RectTransform* Rect(GameObject* o, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  auto* r = o->GetComponent<RectTransform>();
  if (!r) r = o->AddComponent<RectTransform>();
  r->SetAnchors(anchor, anchor);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(position);
  return r;
}

engine::Image* Img(GameObject* o, std::string_view sprite,
                   engine::Color c = engine::Color::White()) {
  auto* i = o->AddComponent<engine::Image>();
  i->SetSprite(sprite);
  i->SetColor(c);
  return i;
}

engine::Text* Label(GameObject* o, engine::TextAnchor align, float size) {
  auto* t = o->AddComponent<engine::Text>();
  t->SetFontSize(size);
  t->SetBold(true);
  t->SetAlignment(align);
  t->SetColor(engine::Color::FromBytes(255, 244, 220));
  return t;
}

// Score and coins, refreshed only when they change (formatting into a reused buffer).
class HudReadout : public engine::Component {
 public:
  engine::Text* score = nullptr;
  engine::Text* coins = nullptr;
  // Filled in at once: a frame drawn before the first update shows the readouts too.
  void Awake() override { Refresh(); }
  void LateUpdate() override { Refresh(); }

 private:
  void Refresh() {
    WorldController* w = WorldController::Instance();
    SaveGameController* s = SaveGameController::Instance();
    int sc = w ? w->CurrentScore() : 0;
    int co = s ? s->SaveGameData().Coin : 0;
    if (sc != lastScore_ && score) {
      lastScore_ = sc;
      Write(score, "SCORE ", sc);
    }
    if (co != lastCoins_ && coins) {
      lastCoins_ = co;
      Write(coins, "", co);
    }
  }
  void Write(engine::Text* t, const char* prefix, int v) {
    auto end = fmt::format_to_n(buffer_, sizeof buffer_ - 1, "{}{}", prefix, v).out;
    t->SetText(std::string_view(buffer_, static_cast<std::size_t>(end - buffer_)));
  }
  char buffer_[32] = {};
  int lastScore_ = -1;
  int lastCoins_ = -1;
};

}  // namespace

void BuildGameHud(TrainController* train, JoystickController* joysticks) {
  GameObject* canvasObject = engine::CreateObject("Canvas");
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
  canvas->SetReferenceResolution({1280.f, 720.f});
  canvas->SetMatchWidthOrHeight(0.5f);
  canvasObject->AddComponent<UIController>();
  canvasObject->AddComponent<UIPause>();
  canvasObject->AddComponent<UIGameContinue>();
  canvasObject->AddComponent<UITutorial>();
  canvasObject->AddComponent<WorldStateReport>();

  GameObject* screen = canvasObject->CreateChild("UI Game");
  screen->AddComponent<RectTransform>()->Stretch();
  GameObject* content = screen->CreateChild("Content");
  content->AddComponent<RectTransform>()->Stretch();

  // A soft dark band behind the top readouts keeps them legible over the sky.
  GameObject* band = content->CreateChild("Top Band");
  auto* bandRect = band->AddComponent<RectTransform>();
  bandRect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  bandRect->SetPivot({0.5f, 1.f});
  bandRect->SetSizeDelta({0.f, 78.f});
  bandRect->SetAnchoredPosition({0.f, 0.f});
  Img(band, "ui/white", engine::Color(0.08f, 0.06f, 0.05f, 0.45f))->SetRaycastTarget(false);

  // Health bar, top centre: the fill under a frame with a window.
  GameObject* bar = content->CreateChild("Health Bar");
  Rect(bar, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -18.f}, {300.f, 40.f});
  GameObject* fillArea = bar->CreateChild("Fill Area");
  Rect(fillArea, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {292.f, 32.f});
  GameObject* fill = fillArea->CreateChild("Fill");
  auto* fillRect = fill->AddComponent<RectTransform>();
  fillRect->Stretch();
  Img(fill, "ui/health_bar_fill", engine::Color::FromBytes(236, 92, 52));
  GameObject* frame = bar->CreateChild("Frame");
  frame->AddComponent<RectTransform>()->Stretch();
  Img(frame, "ui/health_bar_frame")->SetRaycastTarget(false);
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->SetFillRect(fillRect);
  slider->SetInteractable(false);
  if (train) train->_healthBar = slider;
  GameObject* heart = bar->CreateChild("Label");
  Rect(heart, {0.f, 0.5f}, {1.f, 0.5f}, {-30.f, 0.f}, {140.f, 40.f});
  Label(heart, engine::TextAnchor::MiddleRight, 24)->SetText("BOILER");

  // Score and coins.
  GameObject* score = content->CreateChild("Score");
  Rect(score, {0.f, 1.f}, {0.f, 1.f}, {24.f, -16.f}, {320.f, 48.f});
  auto* readout = content->AddComponent<HudReadout>();
  readout->score = Label(score, engine::TextAnchor::UpperLeft, 34);
  GameObject* coinIcon = content->CreateChild("Coin Icon");
  Rect(coinIcon, {1.f, 1.f}, {1.f, 1.f}, {-24.f, -18.f}, {44.f, 44.f});
  Img(coinIcon, "ui/coin");
  GameObject* coins = content->CreateChild("Coins");
  Rect(coins, {1.f, 1.f}, {1.f, 1.f}, {-76.f, -16.f}, {200.f, 48.f});
  readout->coins = Label(coins, engine::TextAnchor::UpperRight, 34);

  // Swing button, lower right.
  GameObject* swing = content->CreateChild("Swing Button");
  auto* swingRect = Rect(swing, {1.f, 0.f}, {1.f, 0.f}, {-48.f, 48.f}, {170.f, 170.f});
  auto* swingImage = Img(swing, "ui/button_small");
  auto* button = swing->AddComponent<engine::Button>();
  button->SetTargetGraphic(swingImage);
  button->onClick.AddListener([] {
    if (PlayerController* p = PlayerController::Instance()) p->DoSwing();
  });
  GameObject* swingIcon = swing->CreateChild("Icon");
  Rect(swingIcon, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {110.f, 110.f});
  Img(swingIcon, "ui/icon_swing")->SetRaycastTarget(false);

  // Joystick, lower left.
  GameObject* stick = content->CreateChild("Joystick");
  Rect(stick, {0.f, 0.f}, {0.5f, 0.5f}, {190.f, 190.f}, {240.f, 240.f});
  Img(stick, "ui/joystick_base")->SetRaycastTarget(false);
  GameObject* knob = stick->CreateChild("Knob");
  Rect(knob, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {110.f, 110.f});
  Img(knob, "ui/joystick_knob")->SetRaycastTarget(false);
  knob->AddComponent<JoystickKnob>();
  auto* joystick = stick->AddComponent<VantrelJoystick>();
  joystick->_joystickType = VantrelJoystick::JoystickType::BasicBoundless;
  joystick->_knobMovementRadius = 120.f;
  joystick->_snapJoystickBaseToFirstTouch = false;
  joystick->_ignoreInputWhenTouchingTheseRects.push_back(swingRect);
  if (joysticks) joysticks->_primaryJoystick = joystick;

  // Between runs, until the menus and end screens take over: a banner over the world.
  GameObject* banner = content->CreateChild("Run Over Banner");
  Rect(banner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 40.f}, {860.f, 210.f});
  auto* panel = Img(banner, "ui/panel");
  panel->SetType(engine::Image::Type::Sliced);
  GameObject* bannerLabel = banner->CreateChild("Text");
  bannerLabel->AddComponent<RectTransform>()->Stretch({24.f, 24.f}, {-24.f, -24.f});
  auto* bannerText = Label(bannerLabel, engine::TextAnchor::MiddleCenter, 52);
  bannerText->SetRichText(true);
  banner->SetActive(false);
  (void)bannerText;
}

void BuildUIGame(const ScreenContext&, TrainController*, JoystickController*) {}

}  // namespace game
