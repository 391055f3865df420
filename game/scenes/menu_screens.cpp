// The menu side of the screens: the main menu, the options and the credits. Which button
// asks for which registry operation is written here, next to the layout.
#include <string>

#include "engine/platform/app.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/anim/scale_animators.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/services/cross_promotion.h"
#include "game/ui/ui_confirm.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_credits.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_marketing_controller.h"
#include "game/ui/ui_options.h"

namespace game {

namespace {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using kit::Img;
using kit::Label;
using kit::Rect;

// Colour of the offset copy that ShadowedLabel lays behind its text.
const engine::Color kShadow = engine::Color::FromBytes(30, 24, 21);

// A registry request from a button; a scene without the registry has nothing to go to.
template <void (UIController::*Request)()>
void Ask() {
  // The registry is looked up at the press, not while the screen is built, so a button may be
  // built before the registry exists. Because the operation is a template argument, Ask<...> is an
  // ordinary function with no captures, which lets it serve both as a click listener and as an
  // entry of the main menu's navigation.
  if (UIController* ui = UIController::Instance()) (ui->*Request)();
}

// A bold label over a dark copy of itself, a little down and right: reads over any world.
engine::Text* ShadowedLabel(GameObject* parent, std::string_view name, std::string_view text,
                            Vec2 anchor, Vec2 position, Vec2 size, float fontSize,
                            engine::Color color) {
  // The shadow is created before the front text, so the later sibling lies over it. Swapping the
  // two would put the dark copy on top.
  GameObject* shadow = parent->CreateChild(std::string(name) + " Shadow");
  // The offset grows with the font: at size 96 the copy sits 3.84 right and 5.76 down, at size 64
  // it sits 2.56 right and 3.84 down. Y points up, hence the subtraction.
  Rect(shadow, anchor, {0.5f, 0.5f}, {position.x + fontSize * 0.04f, position.y - fontSize * 0.06f},
       size);
  Label(shadow, TextAnchor::MiddleCenter, fontSize, kShadow)->SetText(text);
  GameObject* o = parent->CreateChild(std::string(name));
  Rect(o, anchor, {0.5f, 0.5f}, position, size);
  engine::Text* t = Label(o, TextAnchor::MiddleCenter, fontSize, color);
  t->SetText(text);
  // The caller gets the front text alone. Setting new words on it later would leave the shadow
  // with the old ones, so this helper suits captions that stay fixed.
  return t;
}

// Uses one border width for all four sides, so the corners keep their shape while the middle
// stretches with the rect.
engine::Image* SlicedArt(GameObject* o, std::string_view sprite, float border) {
  engine::Image* i = Img(o, sprite);
  i->SetType(engine::Image::Type::Sliced);
  i->SetSliceBorder(border, border, border, border);
  return i;
}

// A round icon button with its caption underneath.
engine::Button* CaptionedIconButton(GameObject* parent, std::string_view name,
                                    std::string_view icon, std::string_view caption, float x) {
  // Both pieces hang from the parent's bottom centre and share x. The caption is 200 wide and the
  // main menu places its columns 220 apart, which leaves 20 between neighbours; closer columns or
  // a wider caption box would overlap.
  engine::Button* b = kit::IconButton(parent, name, icon, {0.5f, 0.f}, {x, 128.f}, 124.f);
  // The caption is a sibling of the button, not its child, so scaling or hiding the button's
  // object does not carry the caption along.
  GameObject* text = parent->CreateChild(std::string(name) + " Caption");
  Rect(text, {0.5f, 0.f}, {0.5f, 0.5f}, {x, 42.f}, {200.f, 40.f});
  Label(text, TextAnchor::MiddleCenter, 26.f)->SetText(caption);
  return b;
}

// Sits 26 in from the panel's top right corner on both axes. It asks the registry to hide and does
// not name a screen, so the options and the credits can share it.
engine::Button* CloseButton(GameObject* panel) {
  engine::Button* b =
      kit::IconButton(panel, "Close Button", "ui/icon_close", {1.f, 1.f}, {-26.f, -26.f}, 88.f);
  b->onClick.AddListener(Ask<&UIController::UIHide>);
  return b;
}

// One settings row: the setting's icon and name on the left, its control placed by the caller.
void SettingRow(GameObject* panel, std::string_view name, std::string_view icon,
                std::string_view caption, float y) {
  // Lays out around the panel's centre, with y as the middle of the row. The icon covers x from
  // -326 to -254, and the label, pivoted on its left edge, starts at -236 whatever the length of
  // its caption. The control is not made here: the caller must give it the same y.
  GameObject* i = panel->CreateChild(std::string(name) + " Icon");
  Rect(i, {0.5f, 0.5f}, {0.5f, 0.5f}, {-290.f, y}, {72.f, 72.f});
  Img(i, icon)->SetRaycastTarget(false);
  GameObject* t = panel->CreateChild(std::string(name) + " Label");
  Rect(t, {0.5f, 0.5f}, {0.f, 0.5f}, {-236.f, y}, {240.f, 60.f});
  Label(t, TextAnchor::MiddleLeft, 34.f)->SetText(caption);
}

// Builds the slider's parts by hand: a track, a fill inside its own area and a handle inside
// another. The two areas have different side insets, and these belong together with the widths of
// the fill and the handle. The control is 330 by 56, centred at x 150, so it covers -15 to 315.
engine::Slider* VolumeSlider(GameObject* panel, std::string_view name, float y) {
  GameObject* o = panel->CreateChild(std::string(name));
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {150.f, y}, {330.f, 56.f});
  auto* slider = o->AddComponent<engine::Slider>();
  GameObject* track = o->CreateChild("Background");
  // Insets of 9 above and below leave a track 56 - 18 = 38 high, exactly two slice borders of 19.
  // A thinner track would have less height than its own borders.
  track->AddComponent<engine::RectTransform>()->Stretch({0.f, 9.f}, {0.f, 9.f});
  SlicedArt(track, "ui/slider_track", 19.f);
  GameObject* area = o->CreateChild("Fill Area");
  // The area is 330 - 28 = 302 wide and the fill adds 28 to the span of its anchors. With the
  // anchors across the whole area the fill is 330 wide, the full track; with the anchors closed
  // together it still keeps 28.
  area->AddComponent<engine::RectTransform>()->Stretch({14.f, 9.f}, {14.f, 9.f});
  GameObject* fill = area->CreateChild("Fill");
  auto* fillRect = fill->AddComponent<engine::RectTransform>();
  fillRect->SetSizeDelta({28.f, 0.f});
  SlicedArt(fill, "ui/slider_fill", 19.f)->SetRaycastTarget(false);
  GameObject* slide = o->CreateChild("Handle Slide Area");
  // The inset of 28 is half the handle's width of 56. The handle's centre therefore travels 330 -
  // 56 = 274 units and the knob stays within the control at both ends.
  slide->AddComponent<engine::RectTransform>()->Stretch({28.f, 0.f}, {28.f, 0.f});
  GameObject* handle = slide->CreateChild("Handle");
  auto* handleRect = handle->AddComponent<engine::RectTransform>();
  handleRect->SetSizeDelta({56.f, 0.f});
  engine::Image* knob = Img(handle, "ui/slider_knob");
  // Keeps the knob's proportions if the handle's rect is not square.
  knob->SetPreserveAspect(true);
  slider->SetTargetGraphic(knob);
  slider->SetFillRect(fillRect);
  slider->SetHandleRect(handleRect);
  // With a range of 0 to 1 the slider's value goes to the volume setters unchanged, with no
  // conversion in the listeners.
  slider->SetRange(0.f, 1.f);
  return slider;
}

// A switch: the off art, with the on art over it shown while on.
engine::Toggle* Switch(GameObject* panel, std::string_view name, float y) {
  GameObject* o = panel->CreateChild(std::string(name));
  // Centred at 255 and 120 wide, the switch ends at x 315, the same right edge as the volume
  // sliders (150 + 165).
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {255.f, y}, {120.f, 60.f});
  engine::Image* off = Img(o, "ui/switch_off");
  auto* toggle = o->AddComponent<engine::Toggle>();
  GameObject* on = o->CreateChild("On");
  kit::Fill(on);
  engine::Image* onImage = Img(on, "ui/switch_on");
  // The on art covers the whole switch, so it must not take taps; they land on the off art
  // beneath, which is the toggle's target graphic.
  onImage->SetRaycastTarget(false);
  toggle->SetTargetGraphic(off);
  toggle->SetCheckmark(onImage);
  return toggle;
}

// One place of the cross-promotion button, its pivot on the screen edge it slides from: the
// downloaded icon over dark wood, in a brass frame.
GameObject* CrossPromotionPlacement(GameObject* content, std::string_view name, Vec2 edge) {
  constexpr float kSize = 80.f;  // out of view at the hidden place, 85 beyond the edge
  GameObject* o = content->CreateChild(std::string(name));
  // The edge serves as both anchor and pivot, so at position zero the button lies flush inside
  // that edge. With {1, 0.5} its right side touches the right edge, and moving it 85 outwards
  // hides all 80 units with 5 to spare.
  Rect(o, edge, edge, {0.f, 0.f}, {kSize, kSize});
  GameObject* icon = o->CreateChild("Icon");
  // An inset of 7 on each side makes the icon 66 square, and the frame, created after it at full
  // size, covers its rim.
  kit::Fill(icon, 7.f);
  engine::Image* iconImage = Img(icon, "ui/promotion_back");
  iconImage->SetRaycastTarget(false);
  GameObject* frame = o->CreateChild("Frame");
  kit::Fill(frame);
  engine::Image* frameImage = Img(frame, "ui/promotion_frame");
  auto* button = o->AddComponent<engine::Button>();
  button->SetTargetGraphic(frameImage);
  // The controller is looked up at the click because it does not exist yet: BuildUIMainMenu makes
  // the three places first and then hands them to it.
  button->onClick.AddListener([] {
    if (UIMarketingController* m = UIMarketingController::Instance()) m->CrossPromotionClicked();
  });
  o->AddComponent<CrossPromotion>(iconImage);
  auto* punch = o->AddComponent<UIRectPunchScaleAnimator>();
  punch->SetAnimationPunchScale({0.12f, 0.12f, 0.12f});
  // The punch does not play by itself when the object starts; something has to ask for it.
  punch->SetAnimateOnStart(false);
  // Switched off once its components are in place, so none of the three places shows until it is
  // turned on.
  o->SetActive(false);
  return o;
}

}  // namespace

// Builds the art and the buttons first, then the badge and the cross-promotion places, and adds
// the UIMainMenu component near the end because its Def needs the badge. A press takes two steps:
// the button calls a method of the menu, and the menu has been given the matching registry request
// through its navigation.
void BuildUIMainMenu(const ScreenContext& context) {
  // The context is shared by the screen builders, so the animator settings are copied and the
  // different display animation applies to this screen alone.
  UIAnimator::Def animator = context.animator;
  animator.displayAnimation = UIAnimator::DisplayAnimationType::ScaleBigToNormalAtCenter;
  GameObject* content = nullptr;
  GameObject* screen = kit::ScreenObject(context.canvas, "UI Main Menu", animator, &content);

  // A soft dark band along the bottom keeps the captions legible over the world.
  GameObject* band = content->CreateChild("Bottom Band");
  auto* bandRect = band->AddComponent<engine::RectTransform>();
  // The anchors span the whole bottom edge, so a width delta of 0 means full width. The pivot on
  // the lower side makes the 230 grow upwards from the edge.
  bandRect->SetAnchors({0.f, 0.f}, {1.f, 0.f});
  bandRect->SetPivot({0.5f, 0.f});
  bandRect->SetSizeDelta({0.f, 230.f});
  Img(band, "ui/white", engine::Color(0.08f, 0.06f, 0.05f, 0.45f))->SetRaycastTarget(false);

  GameObject* title = content->CreateChild("Title");
  Rect(title, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -70.f}, {646.f, 187.f});
  Img(title, "ui/title_plaque")->SetRaycastTarget(false);
  ShadowedLabel(title, "Title Text", "STOKER", {0.5f, 0.5f}, {0.f, 16.f}, {480.f, 104.f}, 96.f,
                kit::kGold);
  GameObject* tagline = title->CreateChild("Tagline");
  Rect(tagline, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -45.f}, {480.f, 36.f});
  Label(tagline, TextAnchor::MiddleCenter, 22.f)->SetText("KEEP THE BOILER BURNING");
  GameObject* engineArt = title->CreateChild("Engine");
  // Pivoted on its bottom middle and anchored to the plaque's top right corner, the engine stands
  // on the upper edge, 130 in from the right and sunk 16 into the plaque.
  Rect(engineArt, {1.f, 1.f}, {0.5f, 0.f}, {-130.f, -16.f}, {136.f, 85.f});
  Img(engineArt, "ui/title_engine")->SetRaycastTarget(false);

  engine::Button* play =
      kit::TextButton(content, "Play Button", "PLAY", {0.5f, 0.5f}, {0.f, -96.f}, {360.f, 112.f});
  engine::Button* shop =
      CaptionedIconButton(content, "Shop Button", "ui/icon_shop", "SHOP", -330.f);
  engine::Button* missions =
      CaptionedIconButton(content, "Missions Button", "ui/icon_missions", "MISSIONS", -110.f);
  engine::Button* options =
      CaptionedIconButton(content, "Options Button", "ui/icon_options", "OPTIONS", 110.f);
  engine::Button* credits =
      CaptionedIconButton(content, "Credits Button", "ui/icon_credits", "CREDITS", 330.f);

  // The badge sits on the missions button's corner; off until the missions report a reward.
  GameObject* badge = missions->gameObject()->CreateChild("Unclaimed Mission Badge");
  Rect(badge, {1.f, 1.f}, {0.5f, 0.5f}, {-14.f, -14.f}, {48.f, 48.f});
  Img(badge, "ui/badge")->SetRaycastTarget(false);
  badge->AddComponent<UIRectScaleAnimator>()->SetAnimationScale({1.2f, 1.2f});
  badge->SetActive(false);

  // The cross-promotion button's places at three edges; the marketing controller slides the
  // one it uses in and out.
  UIMarketingController::Def marketing;
  marketing.crossPromotionRightObject =
      CrossPromotionPlacement(content, "Cross Promotion Right", {1.f, 0.5f});
  marketing.crossPromotionLeftObject =
      CrossPromotionPlacement(content, "Cross Promotion Left", {0.f, 0.5f});
  marketing.crossPromotionBottomObject =
      CrossPromotionPlacement(content, "Cross Promotion Bottom", {0.5f, 0.f});
  // The controller hangs from the canvas, not from the menu's content, so switching the content
  // off does not switch it off. Its Def is moved because nothing below needs it.
  context.canvas->CreateChild("UI Marketing Controller")
      ->AddComponent<UIMarketingController>(std::move(marketing));

  UIMainMenu::Def def;
  def.navigation = {
      .play = Ask<&UIController::DisplayUIGame>,
      .shop = Ask<&UIController::DisplayUIShop>,
      .missions = Ask<&UIController::DisplayUIMission>,
      .options = Ask<&UIController::DisplayUIOptions>,
      .credits = Ask<&UIController::DisplayUICredits>,
  };
  def.unclaimedMissionNotificationContainerObject = badge;
  auto* menu = screen->AddComponent<UIMainMenu>(std::move(def));
  // These listeners hold a raw pointer to the menu, so the component has to live as long as its
  // buttons can be pressed.
  play->onClick.AddListener([menu] { menu->Play(); });
  shop->onClick.AddListener([menu] { menu->Shop(); });
  missions->onClick.AddListener([menu] { menu->Missions(); });
  options->onClick.AddListener([menu] { menu->Options(); });
  credits->onClick.AddListener([menu] { menu->Credits(); });
  // Registration is skipped without a registry, but the screen is still built. WireMenuBadge in
  // mission_screen.cpp finds this menu through the registry, so the main menu must be registered
  // before the mission screen is built, or the badge stays unwired.
  if (context.ui) context.ui->RegisterScreen(menu);
}

// Labels and controls are made by separate calls and meet only through y: 110, 20, -70 and -160, a
// step of 90. Moving a row means changing both calls. The lowest icon ends at -196, which leaves
// 54 above the panel's lower edge at -250, where the reset button sits.
void BuildUIOptions(const ScreenContext& context) {
  GameObject* content = nullptr;
  GameObject* screen = kit::ScreenObject(context.canvas, "UI Options", context.animator, &content);
  GameObject* panel = kit::Panel(content, "Options Panel", "OPTIONS", {0.f, 0.f}, {780.f, 500.f});

  SettingRow(panel, "Music", "ui/icon_music_on", "Music", 110.f);
  SettingRow(panel, "Effects", "ui/icon_sound_on", "Effects", 20.f);
  SettingRow(panel, "Vibration", "ui/icon_vibration_on", "Vibration", -70.f);
  SettingRow(panel, "Tutorial", "ui/icon_tutorial_on", "Tutorial", -160.f);

  UIOptions::Def def;
  def.type = UIOptions::UIOptionsType::Default;
  def.backgroundMusicSlider = VolumeSlider(panel, "Music Slider", 110.f);
  def.soundEffectsSlider = VolumeSlider(panel, "Effects Slider", 20.f);
  def.vibrateToggle = Switch(panel, "Vibration Toggle", -70.f);
  def.tutorialToggle = Switch(panel, "Tutorial Toggle", -160.f);

  // The reset sits on the panel's lower edge and asks first.
  engine::Button* reset = kit::TextButton(panel, "Reset Game Button", "RESET GAME", {0.5f, 0.f},
                                          {0.f, 0.f}, {300.f, 84.f});
  // The confirm dialog is looked up when the hook runs, so it may be built after this screen.
  // Without one the hook does nothing.
  def.confirmResetGame = [] {
    if (UIConfirm* confirm = UIConfirm::Instance()) confirm->ResetGame();
  };
  CloseButton(panel);

  // The Def is passed without a move because its sliders and toggles are read again below. The
  // listeners capture the component, so they can only be attached after it is added; a control
  // changed during that call does not reach them.
  auto* screenOptions = screen->AddComponent<UIOptions>(def);
  def.backgroundMusicSlider->onValueChanged.AddListener(
      [screenOptions](float v) { screenOptions->SetBackgroundMusicVolume(v); });
  def.soundEffectsSlider->onValueChanged.AddListener(
      [screenOptions](float v) { screenOptions->SetSoundEffectsVolume(v); });
  // The toggle's new value is dropped, since the Switch methods take no argument: a change event
  // here means "switch", not "store this state", unlike the volumes above.
  def.vibrateToggle->onValueChanged.AddListener(
      [screenOptions](bool) { screenOptions->SwitchVibrate(); });
  def.tutorialToggle->onValueChanged.AddListener(
      [screenOptions](bool) { screenOptions->SwitchTutorial(); });
  reset->onClick.AddListener([screenOptions] { screenOptions->ConfirmResetGame(); });
  if (context.ui) context.ui->RegisterScreen(screenOptions);
}

void BuildUICredits(const ScreenContext& context) {
  GameObject* content = nullptr;
  GameObject* screen = kit::ScreenObject(context.canvas, "UI Credits", context.animator, &content);
  GameObject* panel = kit::Panel(content, "Credits Panel", "CREDITS", {0.f, 0.f}, {780.f, 520.f});

  ShadowedLabel(panel, "Game Name", "STOKER", {0.5f, 0.5f}, {0.f, 110.f}, {600.f, 80.f}, 64.f,
                kit::kGold);
  GameObject* lines = panel->CreateChild("Lines");
  // This box runs from -65 to 65, just between the game name, which ends at 70, and the thanks,
  // which start at -66. Counting a line as 28 times 1.2, three lines take about 101 of the 130
  // units and a fourth would need 134.
  Rect(lines, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 130.f});
  engine::Text* text = Label(lines, TextAnchor::MiddleCenter, 28.f);
  text->SetWordWrap(true);
  text->SetLineSpacing(1.2f);
  text->SetText(
      "A game by Firebox Games\nDesign, code, art, music and sound\nmade in our own workshop");
  GameObject* thanks = panel->CreateChild("Thanks");
  Rect(thanks, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -86.f}, {600.f, 40.f});
  Label(thanks, TextAnchor::MiddleCenter, 26.f, kit::kGold)->SetText("Thank you for playing!");

  // The two link buttons stand 320 apart and are 300 wide, leaving a gap of 20.
  engine::Button* games = kit::TextButton(panel, "More Games Button", "MORE GAMES", {0.5f, 0.f},
                                          {-160.f, 86.f}, {300.f, 76.f});
  engine::Button* facebook = kit::TextButton(panel, "Facebook Button", "FACEBOOK", {0.5f, 0.f},
                                             {160.f, 86.f}, {300.f, 76.f});
  CloseButton(panel);

  GameObject* version = content->CreateChild("Version");
  // Placed under the content and not the panel, so it sits in the corner of the whole screen area.
  // With the pivot at the lower right, its right edge stays 20 in and a longer version string
  // extends to the left.
  Rect(version, {1.f, 0.f}, {1.f, 0.f}, {-20.f, 14.f}, {300.f, 30.f});
  std::string versionText = "Version " + engine::AppVersion();
  Label(version, TextAnchor::LowerRight, 20.f, kit::kInk.WithAlpha(0.7f))->SetText(versionText);

  auto* credits = screen->AddComponent<UICredits>();
  games->onClick.AddListener([credits] { credits->VantrelGames(); });
  facebook->onClick.AddListener([credits] { credits->VantrelGamesFacebook(); });
  if (context.ui) context.ui->RegisterScreen(credits);
}

}  // namespace game
