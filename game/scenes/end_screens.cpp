// The two screens a run ends on: the continue offer and the game-over screen.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_game_over.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vec2;
using kit::Img;
using kit::Label;
using kit::Rect;

namespace {

// The dark trough behind the countdown bar and the ring, and the baseline of the recent-runs
// chart.
const Color kBarBack = Color(0.09f, 0.07f, 0.06f, 1.f);
const Color kBarFill = Color::FromBytes(236, 92, 52);  // the boiler's colour in the HUD
const Color kOldRun = Color::FromBytes(150, 104, 62);

// Sets up an image that can be shown in part, for the bar and the ring alike. The fill origin is
// left to the caller, since it depends on the method: an edge for the bar, a point on the circle
// for the ring.
Image* Filled(GameObject* o, std::string_view sprite, Color color, Image::FillMethod method) {
  Image* image = Img(o, sprite, color);
  image->SetType(Image::Type::Filled);
  image->SetFillMethod(method);
  image->SetRaycastTarget(false);
  return image;
}

// `position` runs from the parent's centre to the label's centre. The label comes back without
// text: the caller either sets a fixed caption or stores the pointer in the screen's Def for the
// component to write to.
engine::Text* Centered(GameObject* parent, const char* name, Vec2 position, Vec2 size, float font,
                       Color color = kit::kInk) {
  GameObject* o = parent->CreateChild(name);
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return Label(o, TextAnchor::MiddleCenter, font, color);
}

// An icon at the left of a text button's face, the caption moved over to make room.
void AddLeadingIcon(engine::Button* button, std::string_view icon, float size) {
  // With a size of 56 the caption's left edge moves in to 68 units. A button that has no text
  // child still gets its icon.
  GameObject* o = button->gameObject();
  if (engine::Text* caption = o->GetComponentInChildren<engine::Text>())
    if (auto* r = caption->GetComponent<RectTransform>()) r->SetOffsetMin({size + 12.f, 5.f});
  GameObject* i = o->CreateChild("Icon");
  Rect(i, {0.f, 0.5f}, {0.f, 0.5f}, {24.f, 3.f}, {size, size});
  Img(i, icon)->SetRaycastTarget(false);
}

}  // namespace

// Builds both countdown styles, the bar and the ring, and passes them to the component through the
// Def. The component takes the Def when it is added, so the pieces the Def points to have to be
// filled in before AddComponent.
void BuildUIGameContinue(const ScreenContext& context) {
  GameObject* content = nullptr;
  GameObject* screen =
      kit::ScreenObject(context.canvas, "UI Game Continue", context.animator, &content);
  GameObject* panel = kit::Panel(content, "Panel", "Continue?", {0.f, 0.f}, {600.f, 480.f});
  Centered(panel, "Message", {0.f, 130.f}, {540.f, 40.f}, 26.f)
      ->SetText("Watch a video to stoke the boiler again");

  UIGameContinue::Def def;

  // The bar along the panel, the seconds left above it.
  GameObject* rectangle = panel->CreateChild("Rectangle Progress Bar");
  Rect(rectangle, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {440.f, 40.f});
  // Back, fill and frame are created in drawing order: a later sibling covers an earlier one, so
  // the frame hides the fill's edges. The inset of 5 makes the trough and the fill 430 x 30 inside
  // the 440 x 40 bar.
  GameObject* back = rectangle->CreateChild("Back");
  kit::Fill(back, 5.f);
  Img(back, "ui/white", kBarBack)->SetRaycastTarget(false);
  GameObject* fill = rectangle->CreateChild("Fill");
  kit::Fill(fill, 5.f);
  def.rectangleProgressBarImage = Filled(fill, "ui/white", kBarFill, Image::FillMethod::Horizontal);
  // With the origin on the left, a shrinking fill draws back toward the left end.
  def.rectangleProgressBarImage->SetFillOrigin(Image::Origin::Left);
  GameObject* frame = rectangle->CreateChild("Frame");
  kit::Fill(frame);
  Image* frameImage = Img(frame, "ui/health_bar_frame");
  frameImage->SetType(Image::Type::Sliced);
  // Slicing keeps the 14-unit corners unstretched. Top and bottom borders take 28 of the bar's 40
  // units, so the middle strip has 12 left.
  frameImage->SetSliceBorder(14.f, 14.f, 14.f, 14.f);
  frameImage->SetRaycastTarget(false);
  def.rectangleProgressBarObject = rectangle;

  // The ring, the seconds left inside it.
  GameObject* radial = panel->CreateChild("Radial Progress Bar");
  // The ring covers y -36 to 104 and the bar -20 to 20, so the two styles would overlap if shown
  // together. Each one's root object goes into the Def beside its fill image, which lets the
  // component switch them separately.
  Rect(radial, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 34.f}, {140.f, 140.f});
  GameObject* ringBack = radial->CreateChild("Back");
  kit::Fill(ringBack);
  Img(ringBack, "ui/countdown_ring", kBarBack)->SetRaycastTarget(false);
  GameObject* ringFill = radial->CreateChild("Fill");
  kit::Fill(ringFill);
  def.radialProgressBarImage =
      Filled(ringFill, "ui/countdown_ring", kit::kGold, Image::FillMethod::Radial360);
  // The sweep is measured from twelve o'clock.
  def.radialProgressBarImage->SetFillOrigin(Image::Origin::Top);
  GameObject* ringFrame = radial->CreateChild("Frame");
  kit::Fill(ringFrame);
  Img(ringFrame, "ui/countdown_ring_frame")->SetRaycastTarget(false);
  def.radialProgressBarObject = radial;

  // The style is whatever the Def starts with; nothing above changes it. The seconds label becomes
  // a child of the chosen style's object, so it shows and hides with it. Inside the ring it sits
  // at the centre. Over the bar it is 62 units up: with a height of 72 its lower edge is at 26,
  // just clear of the bar's top at 20.
  const bool ring = def.progressBarType == UIGameContinue::ProgressBarType::Radial;
  def.secondsText =
      Centered(ring ? radial : rectangle, "Seconds", ring ? Vec2{0.f, 0.f} : Vec2{0.f, 62.f},
               {160.f, 72.f}, ring ? 48.f : 64.f, kit::kGold);

  engine::Button* yes =
      kit::TextButton(panel, "Yes Button", "Yes", {0.5f, 0.5f}, {0.f, -92.f}, {300.f, 92.f});
  AddLeadingIcon(yes, "ui/icon_video", 56.f);
  engine::Button* no =
      kit::TextButton(panel, "No Button", "No", {0.5f, 0.5f}, {0.f, -184.f}, {180.f, 60.f});
  def.noButtonObject = no->gameObject();

  auto* cont = screen->AddComponent<UIGameContinue>(def);
  // The click handlers hold a Ref instead of a raw pointer: Get() gives null once the component is
  // gone, and the click is then ignored. They also reach this very component, with no static
  // instance involved.
  engine::Ref<UIGameContinue> handle = cont;
  yes->onClick.AddListener([handle] {
    if (UIGameContinue* c = handle.Get()) c->Yes();
  });
  no->onClick.AddListener([handle] {
    if (UIGameContinue* c = handle.Get()) c->No();
  });
  if (context.ui) context.ui->RegisterScreen(cont);
}

// Lays out the results panel and collects in the Def the parts that change from run to run: two
// score labels, the record ribbon and the chart's bars. As with the continue offer, the component
// is added last because it takes the finished Def.
void BuildUIGameOver(const ScreenContext& context) {
  GameObject* content = nullptr;
  GameObject* screen =
      kit::ScreenObject(context.canvas, "UI Game Over", context.animator, &content);
  GameObject* panel = kit::Panel(content, "Panel", "Game Over", {0.f, 0.f}, {640.f, 540.f});

  UIGameOver::Def def;
  def.scoreText = Centered(panel, "Score", {0.f, 132.f}, {560.f, 64.f}, 50.f);
  def.highScoreText = Centered(panel, "High Score", {0.f, 74.f}, {560.f, 44.f}, 30.f, kit::kGold);

  // Pinned to the panel's corner when this run set the record.
  GameObject* best = panel->CreateChild("New Best");
  Rect(best, {1.f, 1.f}, {0.5f, 0.5f}, {-30.f, -22.f}, {200.f, 58.f});
  // A negative angle tilts the ribbon clockwise. The label and the star are its children, so they
  // turn with it and their positions below are given in the ribbon's own untilted space.
  best->transform().SetLocalRotation(-10.f);
  Img(best, "ui/ribbon")->SetRaycastTarget(false);
  GameObject* bestText = best->CreateChild("Label");
  Rect(bestText, {0.5f, 0.5f}, {0.5f, 0.5f}, {8.f, 5.f}, {160.f, 40.f});
  Label(bestText, TextAnchor::MiddleCenter, 24.f)->SetText("New Best!");
  GameObject* star = best->CreateChild("Star");
  Rect(star, {0.f, 0.5f}, {0.5f, 0.5f}, {6.f, 8.f}, {56.f, 56.f});
  Img(star, "ui/star_full")->SetRaycastTarget(false);
  // The ribbon is built visible; the component gets the object so that it can show it for a record
  // run alone.
  def.newBestObject = best;

  // The recent runs as a row of bars, oldest on the left, this run in gold on the right.
  Centered(panel, "Recent Runs Title", {0.f, 22.f}, {400.f, 32.f}, 22.f,
           Color(1.f, 0.96f, 0.86f, 0.7f))
      ->SetText("Recent Runs");
  GameObject* chart = panel->CreateChild("Recent Runs");
  // The pivot is at the bottom, so -104 places the chart's lower edge. It rises 96 units to -8,
  // which leaves 14 units below the title, whose lower edge is at 6.
  Rect(chart, {0.5f, 0.5f}, {0.5f, 0.f}, {0.f, -104.f}, {440.f, 96.f});
  GameObject* baseline = chart->CreateChild("Baseline");
  // Hung by its top edge 2 units above the chart's bottom, the same height the bars start from, so
  // they stand on the line.
  Rect(baseline, {0.5f, 0.f}, {0.5f, 1.f}, {0.f, 2.f}, {440.f, 4.f});
  Img(baseline, "ui/white", kBarBack)->SetRaycastTarget(false);
  constexpr float kBarWidth = 30.f, kBarStep = 42.f;
  for (int i = 0; i < UIGameOver::kRecentScores; ++i) {
    GameObject* bar = chart->CreateChild("Run " + std::to_string(i + 1));
    // Index 0 is the newest run and takes the rightmost place; higher indexes step left by 42, and
    // the row stays centred. With 5 slots, for instance, x would run 84, 42, 0, -42, -84. Bars 30
    // wide leave gaps of 12.
    const float x = (UIGameOver::kRecentScores - 1) * kBarStep * 0.5f - i * kBarStep;
    // The rects are kept for the component to size later. The pivot at the bottom makes a bar grow
    // upward from the baseline, and the 6 units are its height until a score sets it.
    def.recentBars[static_cast<std::size_t>(i)] =
        Rect(bar, {0.5f, 0.f}, {0.5f, 0.f}, {x, 2.f}, {kBarWidth, 6.f});
    Img(bar, "ui/white", i == 0 ? kit::kGold : kOldRun)->SetRaycastTarget(false);
  }
  // Bars start 2 units up, so the tallest ends at 86 and stays 10 units below the chart's upper
  // edge.
  def.recentBarMaxHeight = 84.f;

  engine::Button* home =
      kit::IconButton(panel, "Home Button", "ui/icon_home", {0.5f, 0.5f}, {-190.f, -196.f}, 92.f);
  engine::Button* again = kit::TextButton(panel, "Play Again Button", "Play Again", {0.5f, 0.5f},
                                          {60.f, -196.f}, {340.f, 92.f});
  AddLeadingIcon(again, "ui/icon_play", 52.f);

  auto* over = screen->AddComponent<UIGameOver>(def);
  engine::Ref<UIGameOver> handle = over;
  again->onClick.AddListener([handle] {
    if (UIGameOver* o = handle.Get()) o->PlayAgain();
  });
  home->onClick.AddListener([handle] {
    if (UIGameOver* o = handle.Get()) o->Home();
  });
  if (context.ui) context.ui->RegisterScreen(over);
}

}  // namespace game
