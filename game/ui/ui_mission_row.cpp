/*
 * Paints one mission row from its record and two state flags, and carries a claim from the tap to
 * its end step. ClaimReward changes the save first, then starts the coin images, the falling
 * figure and a delayed UpdateMissionAsClaimed, which lifts what the claim held: screen changes,
 * list scrolling and claiming_. Awake has to run before anything that needs the index, and Start
 * then copies the animation settings from the UIMission screen. SlideStep, SlideEnd and RiseEnd
 * work from the same coin count and duration as the animations, so the end step is timed to the
 * last coin.
 */
#include "game/ui/ui_mission_row.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/anim/scale_animators.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/progression/mission_controller.h"
#include "game/services/analytics_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_mission.h"
#include "game/ui/ui_view_counter.h"

namespace game {
namespace {

// Null parts are skipped, which is what lets the looks below name optional parts freely; an object
// already in the wanted state is not touched again.
void SetActive(engine::GameObject* o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

bool ShowingSelf(const engine::GameObject* o) {
  return o && o->ActiveSelf();
}

// Null when there is no mission controller, so callers test the result before using it.
const MissionData* RecordOf(int index) {
  MissionController* missions = MissionController::Instance();
  return missions ? missions->Mission(static_cast<MissionType>(index)) : nullptr;
}

void SetScale(engine::Text* t, engine::Vec3 s) {
  if (auto* r = t->rectTransform()) r->transform().SetLocalScale(s);
}

}  // namespace

// The boundaries are copied into handles, and InVisibleBand reads those rather than the raw
// pointers left in _parts.
Mission::Mission(const Parts& parts)
    : _parts(parts), _topBoundary(parts.topBoundary), _bottomBoundary(parts.bottomBoundary) {}

// Two straight lines that meet at 20 coins: 20 / 100 + 0.6 and 0 / 400 + 0.8 both give 0.8 s.
// Above that the time grows four times more slowly, so 100 coins take 80 / 400 + 0.8 = 1.0 s.
float Mission::OnlyTextDuration(int amount) {
  const float r = static_cast<float>(amount);
  return amount > 20 ? (r - 20.f) / 400.f + 0.8f : r / 100.f + 0.6f;
}

// Spreads the starts over the duration, but never closer than kShortestCoinStep. For 0.4 s, 5
// coins start 0.08 s apart; 20 coins would be 0.02 s apart and are held at 0.025 s. Zero or
// negative counts give 0.
float Mission::SlideStep(int coins, float duration) {
  const int n = std::clamp(coins, 0, kMostCoinImages);
  return n > 0 ? std::max(duration / static_cast<float>(n), kShortestCoinStep) : 0.f;
}

float Mission::SlideEnd(int coins, float duration) {
  const int n = std::clamp(coins, 0, kMostCoinImages);
  // The last of n coins starts after n - 1 steps and then flies for the full duration: 20 coins at
  // 0.4 s end at 19 * 0.025 + 0.4 = 0.875 s.
  return n > 0 ? SlideStep(coins, duration) * static_cast<float>(n - 1) + duration : 0.f;
}

float Mission::RiseEnd(int coins, float duration) {
  const int n = std::clamp(coins, 0, kMostCoinImages);
  if (n <= 0) return 0.f;
  // The last coin's start plus its fade of a third of the duration. Unlike SlideStep there is no
  // shortest step, matching CoinRiseAnimation: 20 coins at 0.4 s end at about 0.133 + 0.38 = 0.513
  // s.
  return duration / 3.f + duration / static_cast<float>(n) * static_cast<float>(n - 1);
}

void Mission::Awake() {
  _index = gameObject()->SiblingIndex();
  _uiRect = GetComponent<engine::RectTransform>();
  SetActive(_parts.lockedBackgroundObject, false);
  if (engine::Text* t = _parts.incompleteText) t->SetAlpha(0.f);
}

void Mission::Start() {
  if (engine::GameObject* hint = _parts.tapToClaimTextObject) {
    _uiRectScaleAnimator = hint->GetComponent<UIRectScaleAnimator>();
    SetActive(hint, false);
  }
  // Copied once, so a later SetCoinAnimation on the screen does not reach a row that has already
  // started.
  if (UIMission* screen = UIMission::Instance()) {
    _coinRewardParent = screen->GetComponent<engine::RectTransform>();
    _coinAnimationType = screen->CoinAnimationType();
    _animationDuration = screen->AnimationDuration();
  }
  _missionScrollRect = gameObject()->GetComponentInParent<engine::ScrollRect>();
}

void Mission::UpdateDisplay(bool isLocked, bool isClaimed) {
  const MissionData* data = RecordOf(_index);
  // Without a record the row keeps whatever look it has.
  if (!data) return;
  // A claim in flight keeps its own look until its end step.
  if (claiming_) return;
  if (engine::Text* t = _parts.contentText) t->SetText(data->Content);
  if (engine::Text* t = _parts.numberText) {
    // format_to_n adds no terminator, so the text's length comes from the returned end pointer. At
    // most 31 characters go into the 32-byte buffer.
    auto end = fmt::format_to_n(_counterBuffer, sizeof _counterBuffer - 1, "{}", _index + 1).out;
    t->SetText(std::string_view(_counterBuffer, static_cast<std::size_t>(end - _counterBuffer)));
  }
  if (engine::Text* t = _parts.counterText) {
    auto end = fmt::format_to_n(_counterBuffer, sizeof _counterBuffer - 1, "{}/{}",
                                data->CurrentCounter, data->MaxCounter)
                   .out;
    t->SetText(std::string_view(_counterBuffer, static_cast<std::size_t>(end - _counterBuffer)));
  }
  // A target of zero would divide by zero, so the bar is left empty then.
  if (engine::Image* fill = _parts.progressFill)
    fill->SetFillAmount(data->MaxCounter > 0 ? static_cast<float>(data->CurrentCounter) /
                                                   static_cast<float>(data->MaxCounter)
                                             : 0.f);
  // Each look begins with the pulse stopped; only the ready-to-claim branch below starts it again.
  if (_uiRectScaleAnimator) _uiRectScaleAnimator->StopAnimation();

  engine::Button* button = _parts.missionButton;
  if (isLocked) {
    SetActive(_parts.lockedBackgroundObject, true);
    MissionController* missions = MissionController::Instance();
    // The row right after the current mission shows the info text instead of the lock image: with
    // current mission 4, row 5 shows the text and row 6 the lock.
    const bool next = missions && _index == static_cast<int>(missions->CurrentMissionType()) + 1;
    SetActive(_parts.lockedImageObject, !next);
    SetActive(_parts.lockedInfoTextObject, next);
    if (button) button->SetInteractable(false);
    SetActive(_parts.rewardContainerObject, true);
    SetActive(_parts.tapToClaimTextObject, false);
    SetActive(_parts.claimedTextObject, false);
    if (data->RewardType == MissionData::MissionRewardType::Coin) WriteReward(data->RewardAmount);
    return;
  }
  SetActive(_parts.lockedBackgroundObject, false);
  SetActive(_parts.lockedImageObject, false);
  SetActive(_parts.lockedInfoTextObject, false);
  if (!isClaimed) {
    if (button) button->SetInteractable(true);
    // Reaching or passing the target counts as done. The button stays active on unfinished rows
    // too, because tapping one flashes the incomplete hint.
    const bool done = data->CurrentCounter >= data->MaxCounter;
    SetActive(_parts.tapToClaimTextObject, done);
    if (done && _uiRectScaleAnimator) _uiRectScaleAnimator->StartAnimation();
    SetActive(_parts.rewardContainerObject, true);
    SetActive(_parts.claimedTextObject, false);
    if (data->RewardType == MissionData::MissionRewardType::Coin) WriteReward(data->RewardAmount);
    return;
  }
  if (button) button->SetInteractable(false);
  SetActive(_parts.rewardContainerObject, false);
  SetActive(_parts.tapToClaimTextObject, false);
  SetActive(_parts.claimedTextObject, true);
}

// Compares the row's own world position, not its whole height, and a position exactly on a
// boundary counts as inside. A null boundary leaves that side open.
bool Mission::InVisibleBand() const {
  const float y = transform().Position().y;
  if (engine::RectTransform* top = _topBoundary.Get(); top && y > top->transform().Position().y)
    return false;
  if (engine::RectTransform* bottom = _bottomBoundary.Get();
      bottom && y < bottom->transform().Position().y)
    return false;
  return true;
}

void Mission::ClaimReward() {
  SaveGameController* store = SaveGameController::Instance();
  UIController* ui = UIController::Instance();
  const MissionData* data = RecordOf(_index);
  // The index is checked against the claim array's size here because it is used as a subscript
  // below.
  if (!store || !data || _index < 0 ||
      static_cast<std::size_t>(_index) >= SaveGameData::kMissionCount)
    return;
  SaveGameData& save = store->SaveGameData();
  // Relies on the look set by UpdateDisplay: a visible locked background means locked. The index
  // test further down asks the save itself.
  if (ShowingSelf(_parts.lockedBackgroundObject)) return;
  // The flag is set as soon as a claim is accepted, so a second tap during the animation stops
  // here and the reward is paid once.
  if (save.MissionClaimedCounterArray[static_cast<std::size_t>(_index)] == 1) return;
  // False while a claim runs, this row's or another's, so claims do not overlap.
  if (ui && !ui->UIHideEnabled()) return;
  if (!InVisibleBand()) return;
  if (_index > static_cast<int>(save.CurrentMissionType)) return;
  if (data->CurrentCounter < data->MaxCounter) {
    AnimateIncompleteText();
    return;
  }

  // Paired with EnableUIHide in UpdateMissionAsClaimed. Every path from here on must reach that
  // end step, or the screens stay blocked.
  if (ui) ui->DisableUIHide();
  claiming_ = true;
  save.MissionClaimedCounterArray[static_cast<std::size_t>(_index)] = 1;
  // Counts this claim as well, since its flag was set just above: the third claimed mission is the
  // first to send the multiple event.
  const auto claimed =
      std::count(save.MissionClaimedCounterArray.begin(), save.MissionClaimedCounterArray.end(), 1);
  AnalyticsController::CustomEvent(claimed >= 3 ? "UIMissionMultipleClaimed" : "UIMissionClaimed");

  if (data->RewardType == MissionData::MissionRewardType::Coin) {
    const int reward = data->RewardAmount;
    SetScrolling(false);
    // Credited before anything moves, so the balance does not depend on the animation finishing.
    save.Coin += reward;
    // The figure counts down for as long as the coins fly, so the two end together.
    if (_coinAnimationType == CoinAnimationType::OnlyText)
      _animationDuration = OnlyTextDuration(reward);
    AnimateCoinReward(reward, _animationDuration);
    // Zero coins are added because save.Coin already holds the reward; only the duration matters
    // here.
    if (GameController* gc = GameController::Instance()) gc->AddCoin(0, _animationDuration);
    if (UIMission* screen = UIMission::Instance()) screen->CountCoins(_animationDuration);
    // Ends an earlier count first, so two routines never write the same figure in turn.
    StopRoutine(_countRoutine);
    _countRoutine = StartRoutine(CoinCountToTarget(reward, _animationDuration));
    // The slide and rise animations schedule their own end step; OnlyText has no coin images, so
    // it is scheduled here, when the count ends.
    if (_coinAnimationType == CoinAnimationType::OnlyText)
      Invoke([this] { UpdateMissionAsClaimed(); }, _animationDuration);
  } else {
    // Nothing flies for a reward paid elsewhere: the row is claimed at once.
    PlayCoinSoundEffect();
    UpdateMissionAsClaimed();
  }
  store->SaveGame();
}

void Mission::AnimateCoinReward(int amount, float duration) {
  switch (_coinAnimationType) {
    case CoinAnimationType::SlideToCoinIcon:
      CoinSlideAnimation(amount, duration);
      break;
    case CoinAnimationType::RisingCoin:
      CoinRiseAnimation(amount, duration);
      break;
    case CoinAnimationType::OnlyText:
      break;
  }
}

engine::GameObject* Mission::TakeCoin() {
  engine::GameObject* coin = PoolController::Take(PoolType::UIMissionCoin);
  if (!coin) return nullptr;
  // A pooled coin may still carry a tween from its last flight. The animations set the coin as
  // their sequence's target, which is how this call finds them.
  engine::Tweens::Kill(coin);
  coin->SetActive(true);
  if (engine::RectTransform* parent = _coinRewardParent.Get())
    coin->SetParent(parent->gameObject(), false);
  coin->SetAsLastSibling();
  // Undoes the shrinking to zero of an earlier slide, which would leave a reused coin invisible.
  coin->transform().SetLocalScale({1.f, 1.f, 1.f});
  if (engine::RectTransform* from = _parts.coinRect)
    coin->transform().SetPosition(from->transform().Position());
  return coin;
}

void Mission::CoinSlideAnimation(int amount, float duration) {
  const int n = std::clamp(amount, 0, kMostCoinImages);
  const float step = SlideStep(amount, duration);
  UIMission* screen = UIMission::Instance();
  engine::RectTransform* target = screen ? screen->CoinRect() : nullptr;
  for (int i = 0; i < n; ++i) {
    if (engine::GameObject* coin = TakeCoin()) {
      engine::Transform& t = coin->transform();
      // Without a target the coin stays where it is and only shrinks.
      const engine::Vec3 to = target ? target->transform().Position() : t.Position();
      engine::Sequence s = engine::Tweens::Sequence();
      s.SetTarget(coin);
      s.AppendInterval(step * static_cast<float>(i));
      s.Append(engine::Tweens::Move(t, to, duration));
      // Shrinking takes a fifth longer than the move, so the coin still has some size when it
      // arrives.
      s.Join(engine::Tweens::Scale(t, 0.f, duration * 1.2f));
    }
    Invoke([this] { PlayCoinSoundEffect(); }, duration / static_cast<float>(n) * i);
  }
  // Scheduled outside the loop, so the claim ends even when the pool gives no coins or the amount
  // is zero.
  Invoke([this] { UpdateMissionAsClaimed(); }, SlideEnd(amount, duration));
}

void Mission::CoinRiseAnimation(int amount, float duration) {
  engine::Camera* camera = engine::Camera::Main();
  // A twentieth of the screen height in whole pixels: 1920 gives 96. With no camera the rise is 0
  // and the coins only fade.
  const int rise = (camera ? camera->PixelHeight() : 0) / 20;
  const int n = std::clamp(amount, 0, kMostCoinImages);
  const float step = n > 0 ? duration / static_cast<float>(n) : 0.f;
  std::vector<engine::Image*> images;
  for (int i = 0; i < n; ++i) {
    if (engine::GameObject* coin = TakeCoin()) {
      engine::Transform& t = coin->transform();
      images.clear();
      coin->GetComponentsInChildren<engine::Image>(images, true);
      engine::Sequence s = engine::Tweens::Sequence();
      s.SetTarget(coin);
      s.AppendInterval(step * static_cast<float>(i));
      s.Append(engine::Tweens::Move(
          t, t.Position() + engine::Vec3{0.f, static_cast<float>(rise), 0.f}, duration / 5.f));
      for (engine::Image* image : images) {
        // An earlier rise leaves the images transparent, so a reused coin is made opaque before it
        // fades again.
        image->SetAlpha(1.f);
        s.Join(engine::Tweens::ToAlpha([image] { return image->GetColor(); },
                                       [image](engine::Color c) { image->SetColor(c); }, 0.f,
                                       duration / 3.f)
                   .SetTarget(image));
      }
      s.AppendInterval(duration);
      s.Append(engine::Tweens::Scale(t, 0.f, 0.1f));
    }
    Invoke([this] { PlayCoinSoundEffect(); }, step * static_cast<float>(i));
  }
  Invoke([this] { UpdateMissionAsClaimed(); }, RiseEnd(amount, duration));
}

// Falls in a straight line with game time, cutting off fractions: 50 coins over 0.4 s show 37 at
// 0.1 s. The loop stops at or past the duration, so the final zero is written separately; a
// duration of zero writes just that.
engine::Routine Mission::CoinCountToTarget(int amount, float duration) {
  float t = 0.f;
  while (t < duration) {
    const float shown =
        static_cast<float>(amount) + (0.f - static_cast<float>(amount)) * t / duration;
    WriteReward(static_cast<int>(shown));
    co_await engine::NextFrame{};
    t += engine::Time::DeltaTime();
  }
  WriteReward(0);
}

void Mission::WriteReward(int amount) {
  engine::Text* t = _parts.coinRewardText;
  if (!t) return;
  const std::size_t n =
      UIViewCounter::FormatCommaNumber(amount, _rewardBuffer, sizeof _rewardBuffer);
  const std::string_view text(_rewardBuffer, n);
  // The count calls this every frame, and the text is only set when the figure has changed.
  if (t->GetText() != text) t->SetText(text);
}

void Mission::PlayCoinSoundEffect() {
  AudioController::Play(SoundEffectType::MissionClaim);
}

// The end step of every claim. It sets the claimed look directly, since UpdateDisplay returns
// early while claiming_ is true, and takes back the coins before screen changes are allowed again.
void Mission::UpdateMissionAsClaimed() {
  if (engine::Button* button = _parts.missionButton) button->SetInteractable(false);
  SetActive(_parts.rewardContainerObject, false);
  if (_uiRectScaleAnimator) _uiRectScaleAnimator->StopAnimation();
  SetActive(_parts.tapToClaimTextObject, false);
  SetActive(_parts.claimedTextObject, true);
  SetScrolling(true);
  UIMission::ReturnMissionCoins();
  claiming_ = false;
  if (UIController* ui = UIController::Instance()) ui->EnableUIHide();
}

void Mission::SetScrolling(bool on) {
  engine::ScrollRect* scroll = _missionScrollRect.Get();
  if (!scroll) return;
  // Halts a list that is still gliding before it is disabled.
  if (!on) scroll->StopMovement();
  scroll->SetEnabled(on);
}

void Mission::AnimateIncompleteText() {
  engine::Text* t = _parts.incompleteText;
  if (!t || !InVisibleBand()) return;
  // Taps during a running flash are ignored, so it plays through instead of restarting.
  if (_incompleteTextAnimationSequence.IsActive()) return;
  _incompleteTextAnimationSequence.Kill();
  auto fade = [t](float alpha, float duration) {
    return engine::Tweens::ToAlpha([t] { return t->GetColor(); },
                                   [t](engine::Color c) { t->SetColor(c); }, alpha, duration)
        .SetTarget(t);
  };
  auto scale = [t](float s, float duration) {
    return engine::Tweens::To([t] { return t->rectTransform()->transform().LocalScale(); },
                              [t](engine::Vec3 v) { SetScale(t, v); }, engine::Vec3{s, s, 0.f},
                              duration)
        .SetTarget(t);
  };
  // The first two tiny tweens reset alpha and scale. The text then fades in while growing to 1.05,
  // holds, and fades out while shrinking back, about 0.92 s in all.
  engine::Sequence s = engine::Tweens::Sequence();
  s.SetTarget(t);
  s.Append(fade(0.f, 0.01f));
  s.Append(scale(1.f, 0.01f));
  s.Append(fade(1.f, 0.2f));
  s.Join(scale(1.05f, 0.2f));
  s.AppendInterval(0.4f);
  s.Append(fade(0.f, 0.3f));
  s.Join(scale(1.f, 0.3f));
  _incompleteTextAnimationSequence = s;
}

}  // namespace game
