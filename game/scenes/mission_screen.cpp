// The mission list: a panel with one row per mission in a scroll view, the player's coins at
// the top right, and the coin image the claims fly. Also wires the main menu's badge to the
// missions. Which button asks for what is written here, next to the layout.
#include <fmt/format.h>

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "game/anim/scale_animators.h"
#include "game/frame/asset_controller.h"
#include "game/frame/save_game_data.h"
#include "game/progression/mission_controller.h"
#include "game/scenes/game_hud.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_mission.h"

namespace game {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vec2;
using kit::Img;
using kit::Label;
using kit::Rect;

// With the column's spacing of 10, rows repeat every 118 units.
constexpr float kRowHeight = 108.f;
constexpr float kRightColumn = 120.f;  // centre of the reward column, from the row's right edge
const engine::Color kHintColor = engine::Color::FromBytes(255, 138, 92);
// Partly transparent, so a locked row's text still shows through.
const engine::Color kCover = engine::Color(0.06f, 0.05f, 0.04f, 0.6f);
const engine::Color kTrack = engine::Color::FromBytes(43, 37, 34);

// Takes art out of the way of taps so that they reach the row's button. An object without a
// Graphic is left as it is.
void NoRaycast(GameObject* o) {
  if (auto* g = o->GetComponent<engine::Graphic>()) g->SetRaycastTarget(false);
}

// A child in the reward column: centred `dy` above the row's middle.
GameObject* ColumnChild(GameObject* row, const char* name, float dy, Vec2 size) {
  // The anchor is the middle of the row's right edge, so a child up to 240 wide stays inside the
  // row; the widest, at 230, ends 5 short of it. Several children share a height (the claim hint,
  // the incomplete text and the unlock info are all at -28), so showing two of those together
  // would overlap them.
  GameObject* o = row->CreateChild(name);
  Rect(o, {1.f, 0.5f}, {0.5f, 0.5f}, {-kRightColumn, dy}, size);
  return o;
}

// Creates the row's objects and collects pointers to the ones that change in Parts, which goes to
// the Mission component at the end. The index is used just for the object's name and is not part
// of Parts; since rows are made in ascending order, their order under the content is the mission
// order.
void BuildRow(GameObject* content, int index, RectTransform* top, RectTransform* bottom) {
  Mission::Parts parts;
  GameObject* row = content->CreateChild(fmt::format("Mission ({})", index + 1));
  row->AddComponent<RectTransform>();
  // The column's layout group sizes rows by this preferred height, so the row's own rect is given
  // no size.
  row->AddComponent<engine::LayoutElement>()->SetPreferredHeight(kRowHeight);
  engine::Image* plank = kit::Sliced(row, "ui/mission_row", 30.f);
  auto* button = row->AddComponent<engine::Button>();
  button->SetTargetGraphic(plank);
  engine::Selectable::ColorBlock colors = button->Colors();
  colors.disabled = colors.normal;  // a row's looks come from its own parts, not a greying
  button->SetColors(colors);
  parts.missionButton = button;

  GameObject* medal = row->CreateChild("Medal");
  Rect(medal, {0.f, 0.5f}, {0.5f, 0.5f}, {56.f, 0.f}, {72.f, 72.f});
  NoRaycast(Img(medal, "ui/mission_medal")->gameObject());
  GameObject* number = medal->CreateChild("Number");
  kit::Fill(number);
  parts.numberText = Label(number, TextAnchor::MiddleCenter, 28.f, kit::kGold);

  GameObject* text = row->CreateChild("Content");
  // The text covers 108 to 588 from the row's left. A row is 900 - 56 - 8 - 12 = 824 wide when it
  // takes the column's full width, and the widest reward child then starts at 824 - 235 = 589, so
  // there is no room to widen the text.
  Rect(text, {0.f, 0.5f}, {0.f, 0.5f}, {108.f, 18.f}, {480.f, 40.f});
  parts.contentText = Label(text, TextAnchor::MiddleLeft, 26.f);

  GameObject* bar = row->CreateChild("Progress");
  Rect(bar, {0.f, 0.5f}, {0.f, 0.5f}, {108.f, -22.f}, {300.f, 24.f});
  NoRaycast(Img(bar, "ui/white", kTrack)->gameObject());
  GameObject* fill = bar->CreateChild("Fill");
  // The inset of 3 leaves a fill area of 294 by 18 inside the 300 by 24 bar. Being horizontal with
  // its origin at the left, the fill shows 147 units at half progress.
  kit::Fill(fill, 3.f);
  engine::Image* fillImage = Img(fill, "ui/health_bar_fill", kit::kGold);
  fillImage->SetRaycastTarget(false);
  fillImage->SetType(engine::Image::Type::Filled);
  fillImage->SetFillMethod(engine::Image::FillMethod::Horizontal);
  fillImage->SetFillOrigin(engine::Image::Origin::Left);
  parts.progressFill = fillImage;
  // Created after the fill so that the border lies over the fill's edges.
  GameObject* frame = bar->CreateChild("Frame");
  kit::Fill(frame);
  engine::Image* frameImage = Img(frame, "ui/health_bar_frame");
  frameImage->SetType(engine::Image::Type::Sliced);
  frameImage->SetSliceBorder(12.f, 12.f, 12.f, 12.f);
  frameImage->SetRaycastTarget(false);

  GameObject* counter = row->CreateChild("Counter");
  // Starts 12 past the end of the bar, which runs from 108 to 408, and shares its y.
  Rect(counter, {0.f, 0.5f}, {0.f, 0.5f}, {420.f, -22.f}, {170.f, 30.f});
  parts.counterText = Label(counter, TextAnchor::MiddleLeft, 22.f, kit::kGold);

  GameObject* reward = ColumnChild(row, "Reward", 16.f, {200.f, 50.f});
  parts.rewardContainerObject = reward;
  GameObject* coin = reward->CreateChild("Coin Icon");
  // Inside the 200 wide reward the coin covers 18 to 62 and the amount 70 to 200. The coin's rect
  // is kept in Parts, so the row can tell where its coin is.
  parts.coinRect = Rect(coin, {0.f, 0.5f}, {0.5f, 0.5f}, {40.f, 0.f}, {44.f, 44.f});
  NoRaycast(Img(coin, "ui/coin")->gameObject());
  GameObject* amount = reward->CreateChild("Amount");
  Rect(amount, {0.f, 0.5f}, {0.f, 0.5f}, {70.f, 0.f}, {130.f, 50.f});
  parts.coinRewardText = Label(amount, TextAnchor::MiddleLeft, 34.f, kit::kGold);

  GameObject* hint = ColumnChild(row, "Tap To Claim", -28.f, {196.f, 44.f});
  NoRaycast(Img(hint, "ui/ribbon")->gameObject());
  GameObject* hintText = hint->CreateChild("Label");
  // Raising the bottom edge by 8 moves the centred text 4 above the ribbon's middle.
  kit::Fill(hintText)->SetOffsetMin({0.f, 8.f});
  Label(hintText, TextAnchor::MiddleCenter, 17.f)->SetText("TAP TO CLAIM");
  auto* pulse = hint->AddComponent<UIRectScaleAnimator>();
  pulse->SetAnimationScale({1.1f, 1.1f});
  pulse->SetDuration(0.35f);
  pulse->SetNextAnimationDelay(0.2f);
  parts.tapToClaimTextObject = hint;

  GameObject* claimed = ColumnChild(row, "Claimed", 0.f, {220.f, 64.f});
  GameObject* check = claimed->CreateChild("Check");
  Rect(check, {0.f, 0.5f}, {0.5f, 0.5f}, {34.f, 0.f}, {56.f, 56.f});
  NoRaycast(Img(check, "ui/claimed_check")->gameObject());
  GameObject* claimedText = claimed->CreateChild("Label");
  Rect(claimedText, {0.f, 0.5f}, {0.f, 0.5f}, {70.f, 0.f}, {150.f, 50.f});
  Label(claimedText, TextAnchor::MiddleLeft, 26.f, kit::kGold)->SetText("CLAIMED");
  // This object and the unlock info below start off. The other state pieces are left on here, and
  // their pointers reach Mission through Parts.
  claimed->SetActive(false);
  parts.claimedTextObject = claimed;

  GameObject* incomplete = ColumnChild(row, "Incomplete", -28.f, {230.f, 36.f});
  parts.incompleteText = Label(incomplete, TextAnchor::MiddleCenter, 22.f, kHintColor);
  // A starting text; Parts carries the label itself and not just its object, so the words can be
  // replaced.
  parts.incompleteText->SetText("Keep going!");

  // Order matters here: the cover comes after the row's contents and dims them, while the lock and
  // the info come after the cover and stay bright. The cover lets taps through to the button, so
  // it does not by itself stop a claim on a locked row.
  GameObject* cover = row->CreateChild("Locked Cover");
  kit::Fill(cover, 4.f);
  NoRaycast(Img(cover, "ui/white", kCover)->gameObject());
  parts.lockedBackgroundObject = cover;
  GameObject* lock = ColumnChild(row, "Lock", -26.f, {42.f, 42.f});
  NoRaycast(Img(lock, "ui/lock")->gameObject());
  parts.lockedImageObject = lock;
  GameObject* info = ColumnChild(row, "Unlocks Next", -28.f, {230.f, 36.f});
  Label(info, TextAnchor::MiddleCenter, 20.f)->SetText("UNLOCKS NEXT");
  info->SetActive(false);
  parts.lockedInfoTextObject = info;

  // Both markers are shared by all rows. They belong to the scroll view and not to the moving
  // list, so they stay put while the rows scroll past.
  parts.topBoundary = top;
  parts.bottomBoundary = bottom;
  auto* mission = row->AddComponent<Mission>(parts);
  // The click is passed on whatever state the row is in; whether there is anything to claim is
  // left to ClaimReward.
  button->onClick.AddListener([mission] { mission->ClaimReward(); });
}

// The badge on the main menu's missions button follows the waiting rewards and pulses.
void WireMenuBadge(const ScreenContext& context) {
  // A missing registry, a missing screen and a screen of another type all end as null, and the
  // badge is then left unwired. The main menu therefore has to be registered before this runs.
  auto* menu = context.ui
                   ? dynamic_cast<UIMainMenu*>(context.ui->Screen(UIController::UIType::MainMenu))
                   : nullptr;
  if (!menu) return;
  menu->SetMissionEnabled(true);
  // The query looks the controller up on each call, because the controller may not be awake yet
  // while the screens are built. Until it is, the answer is false and no reward is reported.
  menu->SetMissionUnclaimedQuery([] {
    MissionController* missions = MissionController::Instance();
    return missions && missions->IsMissionUnclaimed();
  });
}

}  // namespace

// Returns a function that builds a fresh coin under the given parent on each call. It captures
// nothing, so it can be kept and called at any time. The size of 44 matches the coin icon in a
// row, and the coin ignores taps so that it cannot block the buttons it passes over.
engine::Template MissionCoinTemplate() {
  return [](GameObject* parent) {
    GameObject* o = engine::CreateObject("UI Mission Coin", parent);
    o->AddComponent<RectTransform>()->SetSizeDelta({44.f, 44.f});
    Img(o, "ui/coin")->SetRaycastTarget(false);
    return o;
  };
}

// Fills the Def while building the panel, the coin counter and the scroll view, then the rows, and
// adds UIMission last, so the component starts with its list already populated.
void BuildUIMission(const ScreenContext& context) {
  GameObject* content = nullptr;
  GameObject* screen = kit::ScreenObject(context.canvas, "UI Mission", context.animator, &content);

  UIMission::Def def;
  GameObject* panel =
      kit::Panel(content, "Missions Panel", "MISSIONS", {0.f, -40.f}, {900.f, 620.f});
  engine::Button* close =
      kit::IconButton(panel, "Close Button", "ui/icon_close", {1.f, 1.f}, {-26.f, -26.f}, 88.f);
  close->onClick.AddListener([] {
    if (UIController* ui = UIController::Instance()) ui->UIHide();
  });

  // The coins where the HUD keeps them, over a small plaque.
  GameObject* coins = content->CreateChild("Coin Container");
  def.coinContainer = Rect(coins, {1.f, 1.f}, {1.f, 1.f}, {-20.f, -12.f}, {250.f, 60.f});
  kit::Sliced(coins, "ui/hud_plaque", 24.f)->SetRaycastTarget(false);
  GameObject* coinIcon = coins->CreateChild("Coin Icon");
  // The icon covers 13 to 59 from the plaque's right edge and the number ends at 68,
  // right-aligned, so larger amounts extend to the left and never run under the coin.
  def.coinRect = Rect(coinIcon, {1.f, 0.5f}, {0.5f, 0.5f}, {-36.f, 0.f}, {46.f, 46.f});
  Img(coinIcon, "ui/coin")->SetRaycastTarget(false);
  engine::Text* coinText =
      hud::ShadowLabel(coins, "Coins", {1.f, 0.5f}, {1.f, 0.5f}, {-68.f, 2.f}, {170.f, 50.f},
                       TextAnchor::MiddleRight, 34.f, kit::kInk);
  def.coinView = coins->CreateChild("Coin Counter")->AddComponent<UIMissionCoinView>();
  def.coinView->Bind(coinText);

  // The list: a scroll view inside the panel, its rows in a column that fits them.
  GameObject* view = panel->CreateChild("Scroll View");
  // The vertical insets add up to 114, so the view is 506 high and the viewport, inset by 4, is
  // 498. Four rows with padding and gaps take 468, so the top of a fifth peeks in and hints at
  // more.
  kit::Fill(view)->Stretch({28.f, 28.f}, {28.f, 86.f});
  // Its raycast is left alone, unlike the decorative art's, so a drag that begins in a gap between
  // rows can land on it.
  Img(view, "ui/white", engine::Color(0.f, 0.f, 0.f, 0.18f));
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Elastic;
  GameObject* viewport = view->CreateChild("Viewport");
  auto* viewportRect = kit::Fill(viewport, 4.f);
  viewport->AddComponent<engine::RectMask>();
  GameObject* list = viewport->CreateChild("Content");
  auto* listRect = list->AddComponent<RectTransform>();
  // The list takes its width from the viewport and hangs from the top edge. With the pivot on top,
  // the height set by the size fitter extends downwards and the first row keeps its place.
  listRect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  listRect->SetPivot({0.5f, 1.f});
  listRect->SetSizeDelta({0.f, 0.f});
  listRect->SetAnchoredPosition({0.f, 0.f});
  auto* column = list->AddComponent<engine::VerticalLayoutGroup>();
  column->padding = {6, 6, 6, 6};
  column->spacing = 10.f;
  // Rows keep their preferred height instead of being stretched. The fitter then sizes the list to
  // its contents: ten rows give 12 + 10 * 108 + 9 * 10 = 1182.
  column->childForceExpandHeight = false;
  list->AddComponent<engine::ContentSizeFitter>()->verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  scroll->SetViewport(viewportRect);
  scroll->SetContent(listRect);
  def.missionContainer = listRect;
  def.missionScrollRect = scroll;

  // A row reacts to taps only while its middle is inside the viewport.
  GameObject* top = view->CreateChild("Top Boundary");
  // Four units inside the view's edge is exactly the viewport's edge, given the viewport's inset
  // of 4. The bottom marker mirrors this.
  auto* topRect = Rect(top, {0.5f, 1.f}, {0.5f, 0.5f}, {0.f, -4.f}, {10.f, 2.f});
  GameObject* bottom = view->CreateChild("Bottom Boundary");
  auto* bottomRect = Rect(bottom, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 4.f}, {10.f, 2.f});

  // One row per mission up to the last one (the controller wakes with the scene, so while the
  // game scene builds the designer data says where that is).
  int last = static_cast<int>(SaveGameData::kMissionCount) - 1;
  if (const MissionController* m = MissionController::Instance())
    last = static_cast<int>(m->LastMissionType());
  else if (const AssetController* assets = AssetController::Instance();
           assets && assets->IsLoaded())
    last = static_cast<int>(assets->MissionAsset().LastMissionType);
  // The last type is inclusive: a value of 4 makes five rows, 0 to 4. The second test keeps a
  // larger value in the data from making rows beyond kMissionCount.
  for (int i = 0; i <= last && i < static_cast<int>(SaveGameData::kMissionCount); ++i)
    BuildRow(list, i, topRect, bottomRect);

  auto* missions = screen->AddComponent<UIMission>(def);
  if (context.ui) context.ui->RegisterScreen(missions);
  WireMenuBadge(context);
}

}  // namespace game
