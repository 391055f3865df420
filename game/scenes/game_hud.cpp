/*
 * Builds the in-run HUD: a top band with the boiler bar, score, coins, mission line and pause, and
 * the swing button and joystick in the lower corners. BuildUIGame creates the screen and lets the
 * helpers fill one UIGame::Parts, which goes to the UIGame component at the end. Some readouts are
 * wired elsewhere: the train receives the boiler slider, the score and coin views are bound to
 * their labels, and the joystick controller receives the stick. Siblings draw in the order they
 * are created, so backgrounds come before what lies on them.
 */
#include "game/scenes/game_hud.h"

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/input/joystick_controller.h"
#include "game/input/vantrel_joystick.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/text_shadow.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_view_coin.h"
#include "game/ui/ui_view_score.h"
#include "game/world/player_controller.h"
#include "game/world/train_controller.h"

namespace game {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;

namespace hud {
namespace {

const engine::Color kShadow = engine::Color(0.07f, 0.05f, 0.04f, 0.85f);

}  // namespace

engine::Text* ShadowLabel(GameObject* parent, std::string_view name, Vec2 anchor, Vec2 pivot,
                          Vec2 position, Vec2 size, TextAnchor align, float fontSize,
                          engine::Color color) {
  // The shadow has to be created before the label, or it would be drawn over it.
  GameObject* shadowObject = parent->CreateChild(std::string(name) + " Shadow");
  kit::Rect(shadowObject, anchor, pivot, position + Vec2{2.f, -2.f}, size);
  engine::Text* shadow = kit::Label(shadowObject, align, fontSize, kShadow);
  GameObject* o = parent->CreateChild(std::string(name));
  kit::Rect(o, anchor, pivot, position, size);
  engine::Text* text = kit::Label(o, align, fontSize, color);
  // Callers set text on the returned label alone, so this follower has to carry changes over to
  // the shadow. Without it the shadow would stay blank or show an old number.
  shadowObject->AddComponent<TextShadow>()->Follow(text, shadow);
  return text;
}

}  // namespace hud

namespace {

// The boiler bar, top centre: the fill under a frame with a window, "BOILER" to its left.
void BuildBoilerBar(GameObject* content, TrainController* train) {
  GameObject* bar = content->CreateChild("Health Bar");
  kit::Rect(bar, {0.5f, 1.f}, {0.5f, 1.f}, {40.f, -24.f}, {300.f, 40.f});
  GameObject* fillArea = bar->CreateChild("Fill Area");
  // 4 units smaller than the bar on each side, which keeps the fill inside the frame's rim.
  kit::Rect(fillArea, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {292.f, 32.f});
  GameObject* fill = fillArea->CreateChild("Fill");
  auto* fillRect = kit::Fill(fill);
  kit::Img(fill, "ui/health_bar_fill", engine::Color::FromBytes(236, 92, 52));
  GameObject* frame = bar->CreateChild("Frame");
  kit::Fill(frame);
  kit::Img(frame, "ui/health_bar_frame")->SetRaycastTarget(false);
  auto* slider = bar->AddComponent<engine::Slider>();
  // The slider shows its value by resizing this rect. It is a readout, so interaction is turned
  // off below, or the player could drag the boiler's health.
  slider->SetFillRect(fillRect);
  slider->SetInteractable(false);
  // The train drives the bar through this pointer. Without a train the bar is still built, but
  // nothing here moves it.
  if (train) train->_healthBar = slider;
  // The label's right edge is pinned 14 units left of the bar, so the caption extends away from
  // it.
  hud::ShadowLabel(bar, "Label", {0.f, 0.5f}, {1.f, 0.5f}, {-14.f, 0.f}, {140.f, 40.f},
                   TextAnchor::MiddleRight, 24.f, kit::kGold)
      ->SetText("BOILER");
}

// The mission line under the band: the text on the left, the counter and target on the right,
// and the completion marker over the counter's place.
void BuildMissionLine(GameObject* content, UIGame::Parts& parts) {
  GameObject* plaque = content->CreateChild("Mission");
  // Starts 100 units down, 4 below the band, which is 96 tall.
  kit::Rect(plaque, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -100.f}, {640.f, 50.f});
  kit::Sliced(plaque, "ui/hud_plaque", 24.f)->SetRaycastTarget(false);
  parts.missionObject = plaque;
  GameObject* content_ = plaque->CreateChild("Content");
  kit::Rect(content_, {0.f, 0.5f}, {0.f, 0.5f}, {22.f, 1.f}, {440.f, 40.f});
  parts.missionContentText = kit::Label(content_, TextAnchor::MiddleLeft, 22.f);
  GameObject* counter = plaque->CreateChild("Counter");
  // The counter ends and the target begins at the same point, 96 units from the right edge. The
  // counter is right-aligned and grows to the left, so more digits don't push the target about.
  kit::Rect(counter, {1.f, 0.5f}, {1.f, 0.5f}, {-96.f, 1.f}, {90.f, 40.f});
  parts.missionCurrentCounterText = kit::Label(counter, TextAnchor::MiddleRight, 26.f, kit::kGold);
  GameObject* target = plaque->CreateChild("Target");
  kit::Rect(target, {1.f, 0.5f}, {0.f, 0.5f}, {-96.f, 1.f}, {80.f, 40.f});
  parts.missionMaxCounterText = kit::Label(target, TextAnchor::MiddleLeft, 26.f);
  GameObject* complete = plaque->CreateChild("Complete");
  // Covers 20 to 170 units from the right edge, across both the counter and the target, so the
  // marker and the numbers can't be read at the same time.
  kit::Rect(complete, {1.f, 0.5f}, {1.f, 0.5f}, {-20.f, 1.f}, {150.f, 40.f});
  parts.missionCompleteText = kit::Label(complete, TextAnchor::MiddleRight, 22.f, kit::kGold);
  parts.missionCompleteText->SetText("COMPLETE!");
  // Hidden from the start; the text component goes into the parts so that the marker can be
  // brought up on completion.
  complete->SetActive(false);
}

// The hour without ads, counting down under the band on the right.
void BuildAdFree(GameObject* content, UIGame::Parts& parts) {
  GameObject* plaque = content->CreateChild("Ad Free");
  kit::Rect(plaque, {1.f, 1.f}, {1.f, 1.f}, {-24.f, -102.f}, {210.f, 46.f});
  kit::Sliced(plaque, "ui/hud_plaque", 24.f)->SetRaycastTarget(false);
  GameObject* icon = plaque->CreateChild("Icon");
  kit::Rect(icon, {0.f, 0.5f}, {0.f, 0.5f}, {14.f, 0.f}, {30.f, 30.f});
  kit::Img(icon, "ui/icon_video", kit::kGold)->SetRaycastTarget(false);
  GameObject* text = plaque->CreateChild("Text");
  kit::Rect(text, {1.f, 0.5f}, {1.f, 0.5f}, {-18.f, 1.f}, {150.f, 36.f});
  parts.adFreeText = kit::Label(text, TextAnchor::MiddleRight, 22.f);
  parts.adFreeObject = plaque;
}

// The rewarded-video offers (coins, or an hour without ads). They belong to the menus' side of
// the run: up while the run is not on screen, so they sit on the canvas, not in the HUD.
void BuildOffers(GameObject* canvas, UIGame::Parts& parts) {
  GameObject* offers = canvas->CreateChild("Reward Offers");
  kit::Fill(offers);
  // Builds one offer, a round button with its caption hanging below, and returns it switched off,
  // so nothing shows until UIGame activates it.
  auto offer = [&](std::string_view name, std::string_view caption, float y) {
    engine::Button* b =
        kit::IconButton(offers, name, "ui/icon_video", {1.f, 0.5f}, {-70.f, y}, 96.f);
    GameObject* label = b->gameObject()->CreateChild("Caption");
    kit::Rect(label, {0.5f, 0.f}, {0.5f, 1.f}, {0.f, 4.f}, {160.f, 28.f});
    kit::Label(label, TextAnchor::MiddleCenter, 20.f)->SetText(caption);
    b->gameObject()->SetActive(false);
    return b->gameObject();
  };
  // Both offers get the same y of 40 and so the same place on the right edge. Showing both at once
  // would stack one on the other.
  parts.currencyOfferObject = offer("Currency Offer Button", "FREE COINS", 40.f);
  parts.adsTemporarilyDisabledOfferObject = offer("Ad Free Offer Button", "NO ADS 1H", 40.f);
}

}  // namespace

// Builds the HUD and connects it to the run. The train, the joystick controller and the UI
// controller may each be null: the layout is the same, and just that connection is left out.
void BuildUIGame(const ScreenContext& context, TrainController* train,
                 JoystickController* joysticks) {
  // A copy, so the changes stay with this screen. The HUD drops in from the top, slowing as it
  // arrives, and leaves the same way, gathering speed.
  UIAnimator::Def def = context.animator;
  def.displayAnimation = UIAnimator::DisplayAnimationType::TopToCenter;
  def.hideAnimation = UIAnimator::HideAnimationType::CenterToTop;
  def.displayEase = engine::Ease::OutSine;
  def.hideEase = engine::Ease::InSine;
  GameObject* content = nullptr;
  GameObject* screen = kit::ScreenObject(context.canvas, "UI Game", def, &content);
  UIGame::Parts parts;
  UIController* ui = context.ui;

  // The band keeps the readouts legible over clouds, smoke and enemies drifting behind it.
  GameObject* band = content->CreateChild("Top Band");
  auto* bandRect = band->AddComponent<engine::RectTransform>();
  // The anchors stretch the band across the full width, so the x size of 0 means no extra width,
  // while y is a plain height of 96 hanging from the top edge.
  bandRect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  bandRect->SetPivot({0.5f, 1.f});
  bandRect->SetSizeDelta({0.f, 96.f});
  bandRect->SetAnchoredPosition({0.f, 0.f});
  kit::Img(band, "ui/hud_band")->SetRaycastTarget(false);

  BuildBoilerBar(content, train);

  // Score, top left: a small gold caption over the number.
  hud::ShadowLabel(content, "Score Caption", {0.f, 1.f}, {0.f, 1.f}, {28.f, -8.f}, {200.f, 26.f},
                   TextAnchor::UpperLeft, 20.f, kit::kGold)
      ->SetText("SCORE");
  engine::Text* score = hud::ShadowLabel(content, "Score", {0.f, 1.f}, {0.f, 1.f}, {28.f, -30.f},
                                         {320.f, 50.f}, TextAnchor::UpperLeft, 40.f, kit::kInk);
  // The counting component lives on an object of its own and writes to the label it is bound to;
  // the label's follower then updates the shadow.
  content->CreateChild("Score Counter")->AddComponent<UIViewScore>()->Bind(score);

  // Pause in the top right corner, the coins just left of it.
  engine::Button* pause =
      kit::IconButton(content, "Pause Button", "ui/icon_pause", {1.f, 1.f}, {-54.f, -44.f}, 72.f);
  pause->onClick.AddListener([] {
    if (UIController* registry = UIController::Instance()) registry->DisplayUIPause();
  });
  parts.pauseButton = pause;
  GameObject* coinIcon = content->CreateChild("Coin Icon");
  // Placed by its right edge, 110 units in and 46 wide, so its left edge is at 156. The coins
  // label ends at 166, leaving 10 between them, and is right-aligned so that a longer number grows
  // away from the icon.
  kit::Rect(coinIcon, {1.f, 1.f}, {1.f, 0.5f}, {-110.f, -44.f}, {46.f, 46.f});
  kit::Img(coinIcon, "ui/coin")->SetRaycastTarget(false);
  engine::Text* coins = hud::ShadowLabel(content, "Coins", {1.f, 1.f}, {1.f, 0.5f}, {-166.f, -42.f},
                                         {220.f, 50.f}, TextAnchor::MiddleRight, 38.f, kit::kInk);
  content->CreateChild("Coin Counter")->AddComponent<UIViewCoin>()->Bind(coins);

  BuildMissionLine(content, parts);
  BuildAdFree(content, parts);

  // Swing button, lower right. A control, not a menu button: the swing's own whoosh is its sound.
  GameObject* swing = content->CreateChild("Swing Button");
  // The rect is kept because the joystick below must ignore touches that land on it; otherwise
  // pressing swing would steer as well.
  auto* swingRect = kit::Rect(swing, {1.f, 0.f}, {1.f, 0.f}, {-48.f, 48.f}, {170.f, 170.f});
  auto* swingImage = kit::Img(swing, "ui/button_small");
  auto* button = swing->AddComponent<engine::Button>();
  button->SetTargetGraphic(swingImage);
  // The player is looked up at the press, so the HUD can be built before there is one, and a press
  // without a player does nothing.
  button->onClick.AddListener([] {
    if (PlayerController* p = PlayerController::Instance()) p->DoSwing();
  });
  GameObject* swingIcon = swing->CreateChild("Icon");
  kit::Rect(swingIcon, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {110.f, 110.f});
  kit::Img(swingIcon, "ui/icon_swing")->SetRaycastTarget(false);

  // Joystick, lower left.
  GameObject* stick = content->CreateChild("Joystick");
  // The base's centre is 190 units from both edges. With a radius of 120 that leaves a margin of
  // 70 to the screen's corner sides.
  kit::Rect(stick, {0.f, 0.f}, {0.5f, 0.5f}, {190.f, 190.f}, {240.f, 240.f});
  kit::Img(stick, "ui/joystick_base")->SetRaycastTarget(false);
  GameObject* knob = stick->CreateChild("Knob");
  kit::Rect(knob, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {110.f, 110.f});
  kit::Img(knob, "ui/joystick_knob")->SetRaycastTarget(false);
  knob->AddComponent<JoystickKnob>();
  auto* joystick = stick->AddComponent<VantrelJoystick>();
  joystick->_joystickType = VantrelJoystick::JoystickType::BasicBoundless;
  // Half the base's 240 units, so the knob's centre can travel as far as the rim.
  joystick->_knobMovementRadius = 120.f;
  joystick->_snapJoystickBaseToFirstTouch = false;
  joystick->_ignoreInputWhenTouchingTheseRects.push_back(swingRect);
  // Touches on the HUD's buttons never steer.
  joystick->_ignoreInputWhenTouchingTheseRects.push_back(
      pause->GetComponent<engine::RectTransform>());
  if (joysticks) joysticks->_primaryJoystick = joystick;

  BuildOffers(context.canvas, parts);

  auto* game = screen->AddComponent<UIGame>();
  // Has to follow the helpers and the pause button above, since they fill the parts, and to
  // precede registration, so the controller gets a screen that already has its pieces.
  game->SetParts(parts);
  if (ui) ui->RegisterScreen(game);
}

}  // namespace game
