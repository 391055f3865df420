#include "game/debug/autoplay_bot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ads/test_ad_network.h"
#include "engine/core/launch_options.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/date_time.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/pool/pool_controller.h"
#include "game/progression/mission_controller.h"
#include "game/progression/shop_controller.h"
#include "game/ui/snap_scroll.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_mission.h"
#include "game/ui/ui_screen.h"
#include "game/ui/ui_tutorial.h"
#include "game/world/coal.h"
#include "game/world/enemy.h"
#include "game/world/player_controller.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/tutorial_object.h"
#include "game/world/world_controller.h"

namespace game {

using engine::Vec2;
using State = WorldController::GameStateType;
using UIType = UIController::UIType;

namespace {

engine::InputSystem* InputSys() {
  return engine::Runtime::Current()->GetSystem<engine::InputSystem>();
}

// Active objects a pool has handed out.
template <class F>
void ForEachTaken(PoolType type, F&& f) {
  PoolController* pools = PoolController::Instance();
  const PoolData* pool = pools ? pools->Pool(type) : nullptr;
  if (!pool) return;
  for (engine::GameObject* o : pool->PooledObjectList)
    if (o->ActiveInHierarchy() && o->Parent() != pool->Container) f(o);
}

// The train is a wall the stoker cannot cross. A straight line to the target that would meet
// it goes round its nearer end instead: first to the corner on the stoker's side, then, once
// past the end, to the corner on the target's side.
struct TrainBox {
  Vec2 centre;
  Vec2 half;

  // Whether the segment a→b passes through the box grown by margin (slab test).
  bool Blocks(Vec2 a, Vec2 b, float margin) const {
    Vec2 lo = centre - half - Vec2{margin, margin};
    Vec2 hi = centre + half + Vec2{margin, margin};
    float t0 = 0.f, t1 = 1.f;
    const float from[2] = {a.x, a.y}, delta[2] = {b.x - a.x, b.y - a.y};
    const float mins[2] = {lo.x, lo.y}, maxs[2] = {hi.x, hi.y};
    for (int i = 0; i < 2; ++i) {
      if (std::fabs(delta[i]) < 1e-6f) {
        if (from[i] < mins[i] || from[i] > maxs[i]) return false;
        continue;
      }
      float u0 = (mins[i] - from[i]) / delta[i], u1 = (maxs[i] - from[i]) / delta[i];
      if (u0 > u1) std::swap(u0, u1);
      t0 = std::max(t0, u0);
      t1 = std::min(t1, u1);
      if (t0 > t1) return false;
    }
    return true;
  }

  Vec2 Route(Vec2 me, Vec2 target) const {
    if (!Blocks(me, target, 0.25f)) return target;
    constexpr float kClear = 0.9f;
    const float endX = half.x + kClear, sideY = half.y + kClear;
    // The end that makes the shorter way round.
    float right = Vec2::Distance(me, centre + Vec2{endX, 0.f}) +
                  Vec2::Distance(centre + Vec2{endX, 0.f}, target);
    float left = Vec2::Distance(me, centre - Vec2{endX, 0.f}) +
                 Vec2::Distance(centre - Vec2{endX, 0.f}, target);
    float x = centre.x + (right < left ? endX : -endX);
    bool pastTheEnd = std::fabs(me.x - centre.x) > half.x + 0.5f;
    float y = pastTheEnd ? target.y : me.y;
    return {x, centre.y + (y < centre.y ? -sideY : sideY)};
  }
};

bool OnScreen(Vec2 p) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) return true;
  engine::Vec3 v = cam->WorldToViewportPoint({p.x, p.y, 0.f});
  return v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f;
}

constexpr std::int64_t kFinger = 0x5707;  // clear of real fingers' ids

}  // namespace

std::string_view AutoplayBot::ButtonName(UIController::UIType active, bool goHome) {
  switch (active) {
    case UIType::MainMenu:
      return "Play Button";
    case UIType::GameContinue:
      return "Yes Button";
    case UIType::GameOver:
      return goHome ? "Home Button" : "Play Again Button";
    case UIType::Pause:
      return "Resume Button";
    case UIType::RateGame:
      return "Not Now Button";
    default:
      return {};
  }
}

void AutoplayBot::Awake() {
  choices_ = AutoplayChoices(AutoplayChoices::SeedForThisRun());
  summary_ = engine::StateDump::RegisterSummary("Bot", [this] { return SummaryLine(); });
}

void AutoplayBot::Update() {
  raycastThisUpdate_ = false;
  UIController* ui = UIController::Instance();
  WorldController* world = WorldController::Instance();
  engine::InputSystem* in = InputSys();
  if (!ui || !world || !in) return;
  if (releasePending_) {
    in->InjectTouch(kFinger, engine::TouchPhase::Ended, tapAt_);
    in->InjectKey(engine::kBackKey, false);
    if (keyToRelease_ != engine::KeyCode::None) in->InjectKey(keyToRelease_, false);
    keyToRelease_ = engine::KeyCode::None;
    releasePending_ = false;
    settleFrames_ = 6;
    return;
  }
  if (drag_.active) {
    StepDrag();
    return;
  }
  if (settleFrames_ > 0) {
    --settleFrames_;
    return;
  }
  // A full-screen ad: closed by its button as a player would, a video once it has paid.
  if (engine::TestAdNetwork* ads = engine::TestAdNetwork::Current();
      ads && ads->IsShowingFullScreenAd()) {
    const bool watching =
        ads->ShowingFullScreen() == engine::TestAdNetwork::FullScreen::RewardedVideo &&
        !ads->RewardedVideoFinished();
    if (auto close = ads->CloseButtonRect(); close && !watching) {
      tapAt_ = close->Center();
      in->InjectTouch(kFinger, engine::TouchPhase::Began, tapAt_);
      releasePending_ = true;
    }
    return;
  }
  if (WorkTheScreens()) return;
  if (MaybePause() || LostFocus()) return;
  Play();
}

bool AutoplayBot::WorkTheScreens() {
  UIController* ui = UIController::Instance();
  WorldController* world = WorldController::Instance();
  const UIType active = ui->ActiveUI();
  const State state = world->CurrentGameState();
  if (active != UIType::GameContinue) continueDecided_ = continueAnswered_ = false;
  DecideTheGameOver(active);
  if (active == UIType::Game && state != State::GameNotPlaying && state != State::GameOver) {
    waitedFrames_ = 0;
    return false;
  }
  if (active == UIType::Tutorial) {
    // On to the next page as soon as it offers itself, Play at the end; meanwhile the page's
    // lesson is played like a run.
    waitedFrames_ = 0;
    // Reads each page for a moment first, as a new player would.
    const UITutorial* tutorial = UITutorial::Instance();
    const int page = tutorial ? tutorial->CurrentTutorialPageIndex() : -1;
    if (page != tutorialPage_) {
      tutorialPage_ = page;
      pageFrames_ = 0;
    }
    if (++pageFrames_ < kReadingFrames) return false;
    if (TapButton("Next Button")) return true;
    if (TapButton("Play Button")) {
      ++runsStarted_;
      return true;
    }
    return false;
  }
  Steer({});
  if (swingHeld_) {
    InputSys()->InjectKey(engine::KeyCode::Space, false);
    swingHeld_ = false;
  }
  if (active == UIType::Privacy) {
    AnswerTheAgeGate();
    return true;
  }
  if (WorkTheMissions(active)) return true;
  if (active == UIType::MainMenu && WantsToShop()) {
    if (TapButton("Shop Button")) {
      shopVisited_ = true;
      shopDone_ = false;
    }
    return true;
  }
  if (active == UIType::Shop && Shop()) return true;
  if (WorkTheErrands(active)) return true;
  if (WorkTheContinue(active)) return true;
  const std::string_view name = ButtonName(active, goHome_);
  if (name.empty() && active != UIType::Display && active != UIType::Game) {
    // Anything else a player would back out of.
    InputSys()->InjectKey(engine::kBackKey, true);
    releasePending_ = true;
    return true;
  }
  if (!name.empty() && TapButton(name)) {
    if (active == UIType::GameOver) {
      ++gameOvers_;
      if (goHome_) ++tally_.homes;
    }
    if (active == UIType::MainMenu || name == "Play Again Button") ++runsStarted_;
    if (active == UIType::MainMenu) LeftTheMenu();
    waitedFrames_ = 0;
    return true;
  }
  // A button that does not come (to rest) on screen: back out, as a player would, after a
  // long wait (a screen may take a while to come in). Nothing is done on the first screen's
  // way in (Display) but waiting.
  if (active != UIType::Display && ++waitedFrames_ >= 60 * 30) {
    waitedFrames_ = 0;
    InputSys()->InjectKey(engine::kBackKey, true);
    releasePending_ = true;
  }
  return true;
}

bool AutoplayBot::WantsToShop() const {
  ShopController* shop = ShopController::Instance();
  UIController* ui = UIController::Instance();
  if (shopVisited_ || !shop || !ui || !ui->Screen(UIType::Shop)) return false;
  for (int i = 0; i < shop->ItemCount(); ++i)
    if (shop->CanBuy(i)) return true;
  return false;
}

bool AutoplayBot::Shop() {
  ShopController* shop = ShopController::Instance();
  UIScreen* screen = UIController::Instance()->Screen(UIType::Shop);
  auto* snap = screen ? screen->GetComponentInChildren<UIScrollRectSnapScroll>() : nullptr;
  if (!shop || !snap) return false;
  if (shopTarget_ >= 0 && shop->State(shopTarget_) == ShopController::ItemState::Equipped) {
    shopTarget_ = -1;
    shopDone_ = true;
  }
  if (shopDone_) return false;
  if (shopTarget_ < 0) {
    // One of the items the coins cover, by the dice.
    int affordable = 0;
    for (int i = 0; i < shop->ItemCount(); ++i) affordable += shop->CanBuy(i) ? 1 : 0;
    for (int i = 0, pick = choices_.Pick(affordable); i < shop->ItemCount(); ++i)
      if (shop->CanBuy(i) && pick-- == 0) shopTarget_ = i;
    shopWait_ = 0;
    if (shopTarget_ < 0) {
      shopDone_ = true;
      return false;
    }
  }
  if (snap->Snapping()) return true;
  if (snap->CurrentPage() != shopTarget_) {
    TapButton(snap->CurrentPage() < shopTarget_ ? "Next Page Button" : "Previous Page Button");
    return true;
  }
  // The card's first tap buys the item, the second puts it on.
  const std::string card = "Shop Item (" + std::to_string(shopTarget_ + 1) + ")";
  if (TapButton(card)) {
    shopWait_ = 0;
  } else if (++shopWait_ > kButtonPatienceFrames) {
    shopTarget_ = -1;
    shopDone_ = true;
  }
  return true;
}

void AutoplayBot::AnswerTheAgeGate() {
  UIController* ui = UIController::Instance();
  UIScreen* gate = ui->Screen(UIType::Privacy);
  engine::InputSystem* in = InputSys();
  if (!gate) return;
  const engine::LaunchOptions& options = engine::CurrentLaunchOptions();
  const int year = options.autoplayBirthYear.value_or(engine::LocalNow().year - 30);
  constexpr int kMonthIndex = 5;  // June
  auto find = [this, gate](std::string_view name) {
    return lookup_.Find(gate->gameObject(), name);
  };
  engine::GameObject* month = find("Month Dropdown");
  auto* dropdown = month ? month->GetComponent<engine::Dropdown>() : nullptr;
  bool done = false;
  switch (gateStep_) {
    case 0:  // open the month list
      done = dropdown && (dropdown->IsExpanded() || TapRect(month));
      break;
    case 1:  // pick the month
      if (dropdown && !dropdown->IsExpanded()) {
        gateStep_ = 0;  // the list closed: open it again
        return;
      }
      done = dropdown && static_cast<int>(dropdown->Items().size()) > kMonthIndex &&
             TapRect(dropdown->Items()[kMonthIndex].Get());
      break;
    case 2:
      done = TapRect(find("Day Input Field"));
      break;
    case 3:
    case 5: {  // type into the focused field and end the edit
      in->InjectText(gateStep_ == 3 ? "15" : std::to_string(year));
      in->InjectKey(engine::KeyCode::Return, true);
      keyToRelease_ = engine::KeyCode::Return;
      releasePending_ = true;
      done = true;
      break;
    }
    case 4:
      done = TapRect(find("Year Input Field"));
      break;
    default: {
      engine::GameObject* submit = find("Submit Button");
      auto* button = submit ? submit->GetComponent<engine::Button>() : nullptr;
      done = button && button->IsInteractable() && TapRect(submit);
      if (!done && ++gateWaits_ > 120) {
        gateStep_ = 0;  // the form did not take: fill it in again
        gateWaits_ = 0;
      }
      break;
    }
  }
  if (done) {
    ++gateStep_;
    gateWaits_ = 0;
  }
}

bool AutoplayBot::TapRect(engine::GameObject* target) {
  if (!target) return false;
  auto* rect = target->GetComponent<engine::RectTransform>();
  engine::UiSystem* uiSystem = engine::UiSystem::Current();
  if (!rect || !uiSystem || !target->ActiveInHierarchy()) return false;
  const Vec2 at = uiSystem->LocalToScreen(*rect, rect->rect().Center());
  const Vec2 size = uiSystem->ScreenSize();
  if (at.x < 0.f || at.y < 0.f || at.x > size.x || at.y > size.y) return false;
  // Every tap the bot weighs in one update looks at the same screen: one gathering of the
  // raycast targets serves them all.
  engine::GameObject* hit = raycastThisUpdate_ ? uiSystem->RaycastAgain(at) : uiSystem->Raycast(at);
  raycastThisUpdate_ = true;
  if (!hit || !(hit == target || hit->IsChildOf(target))) return false;
  InputSys()->InjectTouch(kFinger, engine::TouchPhase::Began, at);
  tapAt_ = at;
  releasePending_ = true;
  ++taps_;
  return true;
}

bool AutoplayBot::WorkTheMissions(UIType active) {
  MissionController* missions = MissionController::Instance();
  if (active == UIType::MainMenu) {
    if (missionListVisited_ || !missions || !missions->IsMissionUnclaimed()) return false;
    if (TapButton("Missions Button")) missionListVisited_ = true;
    return true;
  }
  UIMission* list = UIMission::Instance();
  if (active != UIType::Mission || !list) return false;
  missionListVisited_ = true;
  UIController* ui = UIController::Instance();
  if (!ui->UIHideEnabled()) return true;  // a claim's coins are flying
  for (Mission* row : list->Rows())
    if (row->gameObject()->ActiveInHierarchy() && row->InVisibleBand() && missions &&
        missions->IsMissionClaimable(static_cast<MissionType>(row->Index())))
      if (TapButton(row->gameObject()->Name())) return true;
  // Nothing (more) in view to claim, or the list is still coming in: back to the menu.
  if (UIAnimator* animator = list->Animator(); animator && animator->Animating()) return true;
  InputSys()->InjectKey(engine::kBackKey, true);
  releasePending_ = true;
  return true;
}

bool AutoplayBot::TapButton(std::string_view name) {
  UIController* ui = UIController::Instance();
  UIScreen* screen = ui ? ui->Screen(ui->ActiveUI()) : nullptr;
  if (!screen) return false;
  if (UIAnimator* animator = screen->Animator(); animator && animator->Animating()) return false;
  engine::Button* button = lookup_.FindButton(screen->gameObject(), name);
  if (!button || !button->IsInteractable()) return false;
  // Like a finger: only when the tap would land on the button.
  return TapRect(button->gameObject());
}

void AutoplayBot::Steer(Vec2 d) {
  engine::InputSystem* in = InputSys();
  if (!in) return;
  in->InjectAxis(engine::ControllerAxis::LeftX, d.x);
  in->InjectAxis(engine::ControllerAxis::LeftY, d.y);
}

bool AutoplayBot::LessonTarget(Vec2 me, Vec2& target) const {
  UITutorial* tutorial = UITutorial::Instance();
  WorldController* world = WorldController::Instance();
  if (!tutorial || !world || !UITutorial::TutorialInProgress()) return false;
  switch (tutorial->CurrentTutorialPageIndex()) {
    case 0: {  // walk the rings, nearest first
      engine::Transform* rings = world->_tutorialObjectContainer.Get();
      float best = std::numeric_limits<float>::max();
      target = me;
      if (!rings || !rings->gameObject()->ActiveInHierarchy()) return true;
      for (engine::GameObject* o : rings->gameObject()->Children()) {
        auto* ring = o->GetComponent<TutorialObject>();
        Vec2 p = o->transform().Position();
        if (!ring || ring->Triggered() || Vec2::Distance(p, me) >= best) continue;
        best = Vec2::Distance(p, me);
        target = p;
      }
      return true;
    }
    case 2:  // the fight
    case 3:  // the coal
      return false;
    default:  // pages with nothing to do: wait for the button
      target = me;
      return true;
  }
}

void AutoplayBot::Play() {
  PlayerController* player = PlayerController::Instance();
  TrainController* train = TrainController::Instance();
  engine::InputSystem* in = InputSys();
  if (!player || !train || !in) return;
  if (swingHeld_) {
    in->InjectKey(engine::KeyCode::Space, false);
    swingHeld_ = false;
  }
  swingCooldown_ -= engine::Time::UnscaledDeltaTime();

  const Vec2 me = player->PlayerTransform().Position();
  const Vec2 trainAt = train->TrainTransform().Position();
  TrainBox box{trainAt, {2.4f, 0.75f}};
  if (auto* shape = train->GetComponent<engine::BoxCollider2D>()) box.half = shape->size * 0.5f;
  Bucket* bucket = train->gameObject()->GetComponentInChildren<Bucket>();
  const Vec2 bucketAt =
      bucket ? Vec2(bucket->transform().Position()) : trainAt + Vec2{1.62f, 0.42f};
  bool deliver = false;

  // The nearest threat: enemies close to the stoker, then those closing on the train.
  Vec2 enemyAt{};
  float enemyDist = std::numeric_limits<float>::max();
  for (PoolType type : {PoolType::RegularEnemy, PoolType::SpeedyEnemy, PoolType::TankyEnemy})
    ForEachTaken(type, [&](engine::GameObject* o) {
      Vec2 p = o->transform().Position();
      if (!OnScreen(p)) return;
      float d = Vec2::Distance(p, me);
      // Enemies at the train count as near: they are the ones hurting it.
      if (Vec2::Distance(p, trainAt) < 3.2f) d *= 0.6f;
      if (d < enemyDist) {
        enemyDist = d;
        enemyAt = p;
      }
    });

  const bool trainHungry = train->CurrentHealth() < train->MaxHealth() * 0.45f;
  Vec2 target = me;
  bool wantSwing = false;
  engine::GameObject* tutorialCoal = nullptr;
  if (WorldController* world = WorldController::Instance())
    tutorialCoal = world->_tutorialCoalObject.Get();

  if (LessonTarget(me, target)) {
    // the page on screen says where to go
  } else if (enemyDist < 1.9f && !(trainHungry && player->HoldingCoal())) {
    target = enemyAt;
    wantSwing = Vec2::Distance(enemyAt, me) < 1.5f;
  } else if (player->HoldingCoal()) {
    // Press against the train under (or over) the bucket: the coal, held in front, drops in.
    deliver = true;
    target = me.y < trainAt.y ? Vec2{bucketAt.x, trainAt.y - box.half.y + 0.2f}
                              : Vec2{bucketAt.x, trainAt.y + box.half.y - 0.2f};
  } else {
    float best = std::numeric_limits<float>::max();
    Vec2 coalAt{};
    auto consider = [&](engine::GameObject* o) {
      Coal* c = o->GetComponent<Coal>();
      Vec2 p = o->transform().Position();
      if (!c || c->IsBeingCarried() || !OnScreen(p)) return;
      float d = Vec2::Distance(p, me);
      if (d < best) {
        best = d;
        coalAt = p;
      }
    };
    ForEachTaken(PoolType::Coal, consider);
    // The coal lesson's own piece is no pool's.
    if (tutorialCoal && tutorialCoal->ActiveInHierarchy()) consider(tutorialCoal);
    if (best < std::numeric_limits<float>::max() && (trainHungry || enemyDist > 4.f)) {
      target = coalAt;
    } else if (enemyDist < std::numeric_limits<float>::max()) {
      target = enemyAt;
      wantSwing = Vec2::Distance(enemyAt, me) < 1.5f;
    } else if (best < std::numeric_limits<float>::max()) {
      target = coalAt;
    } else {
      target = trainAt + Vec2{0.f, -2.2f};  // wait by the train
    }
  }

  if (!deliver) {
    target = box.Route(me, target);
  } else if (Vec2 side{bucketAt.x, target.y < trainAt.y ? target.y - 0.6f : target.y + 0.6f};
             box.Blocks(me, side, 0.25f)) {
    target = box.Route(me, side);  // round to the bucket's side first
  }
  Vec2 d = target - me;
  float len = d.Length();
  Steer(len > 0.25f ? d / len : Vec2{});
  if (wantSwing && swingCooldown_ <= 0.f && !player->Swinging()) {
    in->InjectKey(engine::KeyCode::Space, true);
    swingHeld_ = true;
    swingCooldown_ = 0.35f;
  }
}

// --- the choices of a whole game: continues, game overs, the menu's errands, pauses ---------

namespace {

// Odds of the bot's choices: a new player tries everything once, then plays mostly.
constexpr float kTakeContinue = 0.55f;
constexpr float kHomeWhileRewardWaits = 0.7f;
constexpr float kHome = 0.3f;
constexpr float kOptionsAgain = 0.25f;
constexpr float kCreditsAgain = 0.2f;
constexpr float kPauseARun = 0.3f;

}  // namespace

void AutoplayBot::StartDrag(Vec2 from, Vec2 to) {
  InputSys()->InjectTouch(kFinger, engine::TouchPhase::Began, from);
  drag_ = {.active = true, .from = from, .to = to, .frame = 0};
  ++taps_;
}

void AutoplayBot::StepDrag() {
  engine::InputSystem* in = InputSys();
  ++drag_.frame;
  const float t = std::min(1.f, static_cast<float>(drag_.frame) / Drag::kFrames);
  const Vec2 at = drag_.from + (drag_.to - drag_.from) * t;
  if (drag_.frame <= Drag::kFrames) {
    in->InjectTouch(kFinger, engine::TouchPhase::Moved, at);
    return;
  }
  in->InjectTouch(kFinger, engine::TouchPhase::Ended, drag_.to);
  drag_.active = false;
  settleFrames_ = 6;
}

bool AutoplayBot::WorkTheContinue(UIType active) {
  if (active != UIType::GameContinue) return false;
  if (!continueDecided_) {
    const Tally& t = tally_;
    continueTake_ = t.continuesTaken + t.continuesDeclined == 0 || choices_.Chance(kTakeContinue);
    continueDecided_ = true;
  }
  // Answered: the video (or the game-over screen) is on its way; a second tap would ask again.
  if (continueAnswered_) return true;
  // No shows up a moment after the offer; until then TapButton finds nothing to tap.
  if (TapButton(continueTake_ ? "Yes Button" : "No Button")) {
    continueAnswered_ = true;
    ++(continueTake_ ? tally_.continuesTaken : tally_.continuesDeclined);
  }
  return true;
}

void AutoplayBot::DecideTheGameOver(UIType active) {
  // Once per game over, also when a dialog opened over it for a while.
  const std::vector<UIType>& stack = UIController::Instance()->UIStack();
  if (std::find(stack.begin(), stack.end(), UIType::GameOver) == stack.end()) {
    gameOverDecided_ = false;
    return;
  }
  if (active != UIType::GameOver) return;
  if (gameOverDecided_) return;
  gameOverDecided_ = true;
  MissionController* missions = MissionController::Instance();
  const bool rewardWaits = missions && missions->IsMissionUnclaimed();
  // The first game over goes home: a new player looks round the menu after a first run.
  goHome_ = gameOvers_ == 0 || choices_.Chance(rewardWaits ? kHomeWhileRewardWaits : kHome);
}

void AutoplayBot::PlanErrands() {
  errandsPlanned_ = true;
  errandWait_ = 0;
  // The first visit goes straight to Play; later ones look round now and then.
  const bool played = runsStarted_ > 0;
  wantsOptions_ = played && (tally_.optionsVisits == 0 || choices_.Chance(kOptionsAgain));
  wantsCredits_ = played && (tally_.creditsVisits == 0 || choices_.Chance(kCreditsAgain));
}

void AutoplayBot::LeftTheMenu() {
  shopVisited_ = false;
  missionListVisited_ = false;
  errandsPlanned_ = false;
}

bool AutoplayBot::WorkTheErrands(UIType active) {
  if (active == UIType::Options) {
    WorkTheOptions();
    return true;
  }
  if (active == UIType::Credits) {
    WorkTheCredits();
    return true;
  }
  if (active != UIType::MainMenu) return false;
  if (!errandsPlanned_) PlanErrands();
  bool& wants = wantsOptions_ ? wantsOptions_ : wantsCredits_;
  if (!wants) return false;
  const bool options = &wants == &wantsOptions_;
  if (TapButton(options ? "Options Button" : "Credits Button")) {
    wants = false;
    errandWait_ = 0;
    closeWithBackKey_ = choices_.Chance(0.5f);
    if (options) {
      ++tally_.optionsVisits;
      optionsStep_ = 0;
    } else {
      ++tally_.creditsVisits;
      creditsFrames_ = 60 + choices_.Pick(120);  // a second or three of reading
    }
  } else if (++errandWait_ > kButtonPatienceFrames) {
    wants = false;  // the button never came: on to the next errand
    errandWait_ = 0;
  }
  return true;
}

void AutoplayBot::WorkTheOptions() {
  UIScreen* screen = UIController::Instance()->Screen(UIType::Options);
  if (!screen) return;
  if (UIAnimator* animator = screen->Animator(); animator && animator->Animating()) return;
  engine::UiSystem* uiSystem = engine::UiSystem::Current();
  engine::GameObject* root = screen->gameObject();
  switch (optionsStep_) {
    case 0: {  // one of the volume sliders, dragged from its handle to a new place
      engine::GameObject* o =
          lookup_.Find(root, choices_.Chance(0.5f) ? "Music Slider" : "Effects Slider");
      auto* slider = o ? o->GetComponent<engine::Slider>() : nullptr;
      engine::RectTransform* handle = slider ? slider->HandleRect() : nullptr;
      engine::RectTransform* track = handle ? handle->ParentRect() : nullptr;
      ++optionsStep_;
      if (!track || !uiSystem) break;
      const Vec2 from = uiSystem->LocalToScreen(*handle, handle->rect().Center());
      const engine::Rect r = track->rect();
      const Vec2 to = uiSystem->LocalToScreen(
          *track, {r.x + r.width * choices_.Between(0.2f, 0.95f), r.y + r.height * 0.5f});
      engine::GameObject* hit = uiSystem->Raycast(from);
      if (hit && (hit == o || hit->IsChildOf(o))) StartDrag(from, to);
      break;
    }
    case 1:
    case 2:  // the vibration switch, flipped and flipped back
      if (TapRect(lookup_.Find(root, "Vibration Toggle")) ||
          ++errandWait_ > kButtonPatienceFrames) {
        ++optionsStep_;
        errandWait_ = 0;
      }
      break;
    default:  // closed by its button or the back key
      if (closeWithBackKey_ || !TapButton("Close Button")) {
        InputSys()->InjectKey(engine::kBackKey, true);
        releasePending_ = true;
      }
      break;
  }
}

void AutoplayBot::WorkTheCredits() {
  UIScreen* screen = UIController::Instance()->Screen(UIType::Credits);
  if (!screen) return;
  if (UIAnimator* animator = screen->Animator(); animator && animator->Animating()) return;
  if (--creditsFrames_ > 0) return;
  if (closeWithBackKey_ || !TapButton("Close Button")) {
    InputSys()->InjectKey(engine::kBackKey, true);
    releasePending_ = true;
  }
}

void AutoplayBot::PlanTheRun() {
  WorldController* world = WorldController::Instance();
  const bool continued = world && world->CurrentGameState() == State::GameContinuePlaying;
  const int key = RunStats::Get().runs * 2 + (continued ? 1 : 0);
  if (plannedFor_ == key) return;
  plannedFor_ = key;
  runStart_ = engine::Time::Now();
  pauseAt_ = choices_.Chance(kPauseARun) ? choices_.Between(10.f, 60.f) : -1.f;
  // A second chance gets a shorter spell of attention than a fresh run.
  focus_ = continued ? choices_.Between(20.f, 60.f) : choices_.Between(40.f, 150.f);
}

bool AutoplayBot::MaybePause() {
  WorldController* world = WorldController::Instance();
  // The tutorial's lessons are played to the end: no pause, no tiring (its Play starts the
  // run that gets a plan).
  if (!world || runsStarted_ == 0 || UITutorial::TutorialInProgress()) return false;
  const State state = world->CurrentGameState();
  if (state != State::GamePlaying && state != State::GameContinuePlaying) return false;
  PlanTheRun();
  if (pauseAt_ < 0.f || engine::Time::Now() - runStart_ < pauseAt_) return false;
  if (!TapButton("Pause Button")) return false;
  pauseAt_ = -1.f;
  ++tally_.pauses;
  return true;
}

bool AutoplayBot::LostFocus() {
  if (plannedFor_ < 0 || UITutorial::TutorialInProgress() ||
      engine::Time::Now() - runStart_ < focus_)
    return false;
  Steer({});
  if (swingHeld_) {
    InputSys()->InjectKey(engine::KeyCode::Space, false);
    swingHeld_ = false;
  }
  return true;
}

std::string AutoplayBot::SummaryLine() const {
  const Tally& t = tally_;
  auto times = [](int n) {
    return n == 1   ? std::string("once")
           : n == 2 ? std::string("twice")
                    : fmt::format("{} times", n);
  };
  // Only what it did: a short run reads "Bot: no choices made between runs yet".
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
  if (const int offers = t.continuesTaken + t.continuesDeclined; offers > 0)
    add(fmt::format("took {} of {} continue {}", t.continuesTaken, offers,
                    offers == 1 ? "offer" : "offers"));
  if (t.homes > 0) add("went home " + times(t.homes));
  if (t.optionsVisits > 0) add("opened the options " + times(t.optionsVisits));
  if (t.creditsVisits > 0) add("opened the credits " + times(t.creditsVisits));
  if (t.pauses > 0) add("paused " + times(t.pauses));
  return out.empty() ? std::string("no choices made between runs yet") : out;
}

}  // namespace game
