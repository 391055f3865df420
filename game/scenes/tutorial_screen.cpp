// The tutorial screen: a wooden card along the top of the view, over the boiler gauge the
// lessons do not need, so the world, the stick and the swing button stay clear and usable.
// Five pages in a row (move, indicator, fight, coal, finish), each a small animated drawing
// beside a title and two lines; under them Previous, the page dots, and Next or Play.
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "game/anim/animators.h"
#include "game/input/joystick_controller.h"
#include "game/input/vantrel_joystick.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/snap_scroll.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_tutorial.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vec2;

namespace {

constexpr Vec2 kCardSize{720.f, 214.f};
constexpr Vec2 kPageSize{680.f, 140.f};
constexpr Vec2 kArtSize{200.f, 132.f};

const engine::Color kDotColor = engine::Color::FromBytes(120, 92, 66);

// A picture on a page's drawing, placed in the drawing's frame.
engine::Image* Picture(GameObject* parent, std::string_view name, std::string_view sprite,
                       Vec2 position, Vec2 size) {
  GameObject* o = parent->CreateChild(std::string(name));
  kit::Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  engine::Image* image = kit::Img(o, sprite);
  image->SetRaycastTarget(false);
  return image;
}

// An invisible marker a waypoint animator travels to.
RectTransform* Marker(GameObject* parent, std::string_view name, Vec2 position) {
  GameObject* o = parent->CreateChild(std::string(name));
  return kit::Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {1.f, 1.f});
}

UIRectAnchoredPositionAnimatorData Leg(RectTransform* to, float duration, float delay = 0.f,
                                       engine::Ease ease = engine::Ease::InOutSine) {
  UIRectAnchoredPositionAnimatorData d;
  d.Position = to;
  d.Duration = duration;
  d.DelayUntilStart = delay;
  d.EaseType = ease;
  return d;
}

// One page: its drawing area on the left (returned) and its words on the right.
GameObject* Page(GameObject* container, int index, std::string_view title, std::string_view body) {
  GameObject* page = container->CreateChild("Tutorial Page (" + std::to_string(index + 1) + ")");
  kit::Rect(page, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, kPageSize);
  GameObject* art = page->CreateChild("Drawing");
  kit::Rect(art, {0.f, 0.5f}, {0.f, 0.5f}, {8.f, 0.f}, kArtSize);
  const float textX = kArtSize.x + 28.f, textW = kPageSize.x - textX - 8.f;
  GameObject* heading = page->CreateChild("Title");
  kit::Rect(heading, {0.f, 1.f}, {0.f, 1.f}, {textX, -6.f}, {textW, 44.f});
  kit::Label(heading, TextAnchor::MiddleLeft, 34.f, kit::kGold)->SetText(title);
  GameObject* words = page->CreateChild("Text");
  kit::Rect(words, {0.f, 1.f}, {0.f, 1.f}, {textX, -52.f}, {textW, 86.f});
  engine::Text* text = kit::Label(words, TextAnchor::UpperLeft, 23.f);
  text->SetWordWrap(true);
  text->SetText(body);
  return art;
}

// Move: a hand pushes the stick about; a ring lights up as it is reached.
void MovePage(GameObject* art) {
  Picture(art, "Stick Base", "ui/joystick_base", {-34.f, -2.f}, {112.f, 112.f});
  GameObject* knob =
      Picture(art, "Stick Knob", "ui/joystick_knob", {-34.f, -2.f}, {54.f, 54.f})->gameObject();
  GameObject* hand =
      Picture(art, "Hand", "ui/tutorial_hand", {-22.f, -46.f}, {48.f, 60.f})->gameObject();
  engine::Image* ring = Picture(art, "Ring", "world/move_target", {62.f, 30.f}, {54.f, 54.f});
  ring->SetColor(engine::Color(1.f, 1.f, 1.f, 0.7f));

  // The knob and the hand on it travel the same loop: rest, push right, back, push up, back.
  auto loop = [&](GameObject* who, Vec2 offset, std::string_view tag) {
    auto at = [&](std::string_view name, Vec2 p) {
      return Marker(art, std::string(tag) + " " + std::string(name), p + offset);
    };
    RectTransform* home = at("Home", {-34.f, -2.f});
    RectTransform* right = at("Right", {-4.f, -2.f});
    RectTransform* up = at("Up", {-34.f, 28.f});
    auto* mover = who->AddComponent<UIRectAnchoredPositionAnimator>();
    mover->SetWaypoints({Leg(home, 0.01f), Leg(right, 0.45f, 0.3f), Leg(home, 0.35f, 0.25f),
                         Leg(up, 0.45f, 0.2f), Leg(home, 0.35f, 0.25f)});
  };
  loop(knob, {}, "Knob");
  loop(hand, {12.f, -44.f}, "Hand");
  auto* glow = ring->gameObject()->AddComponent<UIImageColorAnimator>();
  glow->SetAnimationColor(engine::Color::FromBytes(255, 204, 77));
  glow->SetDuration(0.3f);
  glow->SetNextAnimationDelay(0.4f);
  ring->gameObject()->AddComponent<UIRectPunchScaleAnimator>()->SetAnimationPunchScale(
      {0.25f, 0.25f, 0.f});
}

// Indicator: the stoker walks out of the little screen; the arrow at its edge follows him.
void IndicatorPage(GameObject* art) {
  Picture(art, "Screen", "ui/tutorial_screen", {-20.f, 0.f}, {150.f, 104.f});
  GameObject* stoker =
      Picture(art, "Stoker", "ui/tutorial_stoker", {76.f, 10.f}, {44.f, 50.f})->gameObject();
  GameObject* arrow =
      Picture(art, "Arrow", "world/player_arrow", {34.f, 6.f}, {40.f, 40.f})->gameObject();
  RectTransform* high = Marker(art, "Stoker High", {76.f, 26.f});
  RectTransform* low = Marker(art, "Stoker Low", {76.f, -18.f});
  auto* walk = stoker->AddComponent<UIRectAnchoredPositionAnimator>();
  walk->SetWaypoints({Leg(high, 0.8f, 0.2f), Leg(low, 1.f, 0.2f)});
  auto* turn = arrow->AddComponent<UIRectRotationAnimator>();
  turn->SetAnimationRotation({0.f, 0.f, -40.f});
  turn->SetDuration(0.6f);
  turn->SetNextAnimationDelay(0.f);
  arrow->AddComponent<UIRectPunchScaleAnimator>()->SetAnimationPunchScale({0.2f, 0.2f, 0.f});
}

// Fight: the shovel swings, the spark flashes and the imp reels.
void EnemyPage(GameObject* art) {
  GameObject* imp =
      Picture(art, "Imp", "ui/tutorial_enemy", {46.f, -4.f}, {80.f, 74.f})->gameObject();
  GameObject* spark =
      Picture(art, "Spark", "ui/tutorial_spark", {12.f, 20.f}, {44.f, 44.f})->gameObject();
  GameObject* shovel =
      Picture(art, "Shovel", "ui/icon_swing", {-48.f, 0.f}, {92.f, 92.f})->gameObject();
  auto* swing = shovel->AddComponent<UIRectRotationAnimator>();
  swing->SetAnimationRotation({0.f, 0.f, -55.f});
  swing->SetDuration(0.22f);
  swing->SetNextAnimationDelay(0.7f);
  swing->SetEase(engine::Ease::OutBack);
  auto* flash = spark->AddComponent<UIRectDoubleScaleAnimator>();
  flash->SetStartDelay(0.15f);
  flash->SetAnimationFirstScale({1.2f, 1.2f, 1.f});
  flash->SetAnimationSecondScale({1.45f, 1.45f, 1.f});
  flash->SetFirstScaleDuration(0.1f);
  flash->SetSecondScaleDuration(0.12f);
  flash->SetNextAnimationDelay(0.65f - 0.05f);
  auto* reel = imp->AddComponent<UIImageColorAnimator>();
  reel->SetStartDelay(0.18f);
  reel->SetAnimationColor(engine::Color::FromBytes(255, 120, 100));
  reel->SetDuration(0.12f);
  reel->SetNextAnimationDelay(0.92f - 0.24f);
  auto* knock = imp->AddComponent<UIRectPunchScaleAnimator>();
  knock->SetStartDelay(0.18f);
  knock->SetAnimationPunchScale({-0.15f, 0.12f, 0.f});
  knock->SetDuration(0.3f);
  knock->SetNextAnimationDelay(0.92f - 0.35f);
}

// Coal: a lump flies in an arc into the bucket, which jolts as it lands.
void CoalPage(GameObject* art) {
  GameObject* bucket =
      Picture(art, "Bucket", "world/train_bucket", {50.f, -22.f}, {92.f, 64.f})->gameObject();
  GameObject* coal = Picture(art, "Coal", "world/coal", {-62.f, -30.f}, {40.f, 36.f})->gameObject();
  GameObject* shovel =
      Picture(art, "Shovel", "ui/icon_swing", {-74.f, -10.f}, {60.f, 60.f})->gameObject();
  RectTransform* start = Marker(art, "Coal Start", {-62.f, -30.f});
  RectTransform* top = Marker(art, "Coal Top", {-6.f, 46.f});
  RectTransform* drop = Marker(art, "Coal In", {50.f, -14.f});
  auto* fly = coal->AddComponent<UIRectAnchoredPositionAnimator>();
  fly->SetWaypoints({Leg(start, 0.01f), Leg(top, 0.35f, 0.5f, engine::Ease::OutSine),
                     Leg(drop, 0.35f, 0.f, engine::Ease::InSine), Leg(drop, 0.01f, 0.4f)});
  auto* toss = shovel->AddComponent<UIRectRotationAnimator>();
  toss->SetAnimationRotation({0.f, 0.f, -40.f});
  toss->SetStartDelay(0.4f);
  toss->SetDuration(0.15f);
  toss->SetNextAnimationDelay(1.62f - 0.3f);
  auto* jolt = bucket->AddComponent<UIRectPunchScaleAnimator>();
  jolt->SetStartDelay(1.2f);
  jolt->SetAnimationPunchScale({0.12f, -0.1f, 0.f});
  jolt->SetDuration(0.3f);
  jolt->SetNextAnimationDelay(1.62f - 0.35f);
}

// Finish: the little engine puffs and the last line breathes.
void FinishPage(GameObject* art, GameObject* page) {
  GameObject* engineArt =
      Picture(art, "Engine", "ui/title_engine", {0.f, 0.f}, {184.f, 115.f})->gameObject();
  engineArt->AddComponent<UIRectScaleAnimator>()->SetAnimationScale({1.05f, 1.05f});
  if (GameObject* words = page->Find("Text"))
    words->AddComponent<UITextAlphaAnimator>()->SetAnimationAlpha(0.55f);
}

}  // namespace

void BuildUITutorial(const ScreenContext& context, JoystickController* joysticks) {
  UIAnimator::Def look = context.animator;
  look.displayAnimation = UIAnimator::DisplayAnimationType::TopToCenter;
  look.hideAnimation = UIAnimator::HideAnimationType::CenterToTop;
  look.displayEase = engine::Ease::OutBack;
  look.displayDuration = 0.3f;
  look.hideDuration = 0.2f;
  GameObject* content = nullptr;
  GameObject* screen = kit::ScreenObject(context.canvas, "UI Tutorial", look, &content);

  GameObject* card = content->CreateChild("Card");
  auto* cardRect = kit::Rect(card, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -6.f}, kCardSize);
  kit::Sliced(card, "ui/panel", 40.f);  // takes the taps that land on the card

  // The page row: a masked view over the pages side by side, turned only by the buttons.
  GameObject* view = card->CreateChild("Tutorial Pages");
  kit::Rect(view, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -14.f}, kPageSize);
  view->AddComponent<engine::RectMask>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->inertia = false;
  scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
  GameObject* pages = view->CreateChild("Tutorial Page Container");
  auto* pagesRect = pages->AddComponent<RectTransform>();
  pagesRect->SetAnchors({0.5f, 0.f}, {0.5f, 1.f});
  pagesRect->SetPivot({0.5f, 0.5f});
  scroll->SetContent(pagesRect);

  MovePage(
      Page(pages, 0, "MOVE", "Walk over the four rings. Drag the stick or use the arrow keys."));
  IndicatorPage(
      Page(pages, 1, "LOST?", "Walk off the screen and an arrow at its edge points back to you."));
  EnemyPage(Page(pages, 2, "FIGHT", "Knock out the three imps: tap SWING or press Space."));
  CoalPage(
      Page(pages, 3, "FEED THE TRAIN", "Pick up the coal and swing it into the train's bucket."));
  GameObject* finishArt =
      Page(pages, 4, "ALL ABOARD!", "Keep the boiler fed and the imps away. Press PLAY to start.");
  FinishPage(finishArt, finishArt->Parent());

  // The bottom row.
  engine::Button* previous =
      kit::IconButton(card, "Previous Button", "ui/icon_back", {0.f, 0.f}, {60.f, 40.f}, 60.f);
  engine::Button* next =
      kit::TextButton(card, "Next Button", "NEXT", {1.f, 0.f}, {-104.f, 40.f}, {160.f, 58.f});
  engine::Button* play =
      kit::TextButton(card, "Play Button", "PLAY", {1.f, 0.f}, {-104.f, 40.f}, {160.f, 58.f});
  play->gameObject()->AddComponent<UIRectScaleAnimator>()->SetAnimateOnStart(true);
  GameObject* dots = card->CreateChild("Tutorial Page Index");
  auto* dotsRect = kit::Rect(dots, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 40.f}, {260.f, 30.f});
  auto* row = dots->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 14.f;
  row->childAlignment = TextAnchor::MiddleCenter;
  row->childControlWidth = row->childControlHeight = false;
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  GameObject* dot = dots->CreateChild("Tutorial Page Selected (1)");
  kit::Rect(dot, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {22.f, 22.f});
  kit::Img(dot, "ui/tutorial_dot", kDotColor)->SetRaycastTarget(false);

  UIScrollRectSnapScroll::Def paging;
  paging.previousPageButton = previous;
  paging.nextPageButton = next;
  paging.previousPageButtonChildImage = previous->GetComponentInChildren<engine::Image>();
  view->AddComponent<UIScrollRectSnapScroll>(paging);

  UITutorial::Def def;
  // The lessons are played, so the game keeps running under the card, and the world stays
  // undimmed and reachable by the stick.
  def.pauseGameplayDuringTutorial = false;
  def.displayUIBackgroundDuringTutorial = false;
  def.tutorialButtonDisplayType = UITutorial::TutorialButtonDisplayType::WhenCompleteBothButtons;
  def.tutorialPageContainer = pagesRect;
  def.tutorialPageIndexContainer = dotsRect;
  def.previousTutorialPageButtonObject = previous->gameObject();
  def.nextTutorialPageButtonObject = next->gameObject();
  def.playGameButtonObject = play->gameObject();
  def.tutorialPageIndexData = {"ui/tutorial_dot", kDotColor, {1.f, 1.f}};
  def.selectedTutorialPageIndexData = {"ui/tutorial_dot", kit::kGold, {1.35f, 1.35f}};
  auto* tutorial = screen->AddComponent<UITutorial>(def);

  previous->onClick.AddListener([] {
    if (UITutorial* t = UITutorial::Instance()) t->PreviousTutorialPageUsingPreviousButton();
  });
  next->onClick.AddListener([] {
    if (UITutorial* t = UITutorial::Instance()) t->NextTutorialPageUsingNextButton();
  });
  play->onClick.AddListener([] {
    if (UITutorial* t = UITutorial::Instance()) t->EntireTutorialSuccessfullyComplete();
  });

  // The stick steers under the card, but a press on the card is the card's.
  if (joysticks)
    if (auto* stick = dynamic_cast<VantrelJoystick*>(joysticks->_primaryJoystick)) {
      stick->_enableJoystickOnTheseMenus.push_back(UIController::UIType::Tutorial);
      stick->_ignoreInputWhenTouchingTheseRects.push_back(cardRect);
    }
  if (context.ui) context.ui->RegisterScreen(tutorial);
}

}  // namespace game
