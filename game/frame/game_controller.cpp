/*
 * Changes coins and score in the shared save record, then pushes the new total outwards: coin
 * changes are saved and shown, score changes are shown and, when added rather than set, reported
 * to the score missions. Floating world UI follows one path: take an object from its pool,
 * activate it, parent it, place it, then start its animator where the method uses one. The mission
 * and sound hooks live in statics outside the component, so they can be installed before an
 * instance exists. Missing collaborators are tested for at each call, so the order in which they
 * register does not matter.
 */
#include "game/frame/game_controller.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "engine/platform/network.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frame/asset_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/pool/pooled_world_ui_animators.h"
#include "game/pool/world_ui_animators.h"

namespace game {
namespace {

// One slot, built on first use and returned by reference, so the setter and the callers share it
// whatever the start-up order. An empty function means that nothing is installed, so it must be
// tested before it is called.
std::function<void(int)>& ScoreMissionUpdater() {
  static std::function<void(int)> updater;
  return updater;
}

std::function<void(SoundEffectType)>& SoundEffectPlayer() {
  static std::function<void(SoundEffectType)> player;
  return player;
}

// Points into the live record, so writes through it change the game's state directly. Null while
// there is no save controller.
SaveGameData* Save() {
  SaveGameController* save = SaveGameController::Instance();
  return save ? &save->SaveGameData() : nullptr;
}

void Persist() {
  if (SaveGameController* save = SaveGameController::Instance()) save->SaveGame();
}

}  // namespace

// Members are initialised in the order the class declares them, and _deployment is declared after
// every other member that reads the parameter. Moving it earlier in the class would leave the
// address copies reading a moved-from record.
GameController::GameController(GameControllerSettings settings, DeploymentSettings deployment)
    : _targetFrameRate(settings.TargetFrameRate),
      _multiTouchEnabled(settings.MultiTouchEnabled),
      _currencyName(std::move(settings.CurrencyName)),
      _currencyColorType(settings.CurrencyColor),
      _currencyColor(settings.CurrencyColorValue),
      _currencyRewardVideoAdRewardAmountType(settings.RewardAmountType),
      _currencyRewardVideoAdShopItemType(settings.RewardShopItemType),
      _currencyRewardVideoAdRewardAmount(settings.RewardAmount),
      _rewardColor(settings.RewardColor),
      _warningColor(settings.WarningColor),
      _buildType(deployment.Build),
      _defaultIconSprite(std::move(settings.DefaultIconSprite)),
      _appleID(std::max(0, deployment.AppleID)),
      _androidURL(deployment.AndroidURL),
      _iOSURL(deployment.IOSURL),
      _deployment(std::move(deployment)) {}

void GameController::Awake() {
  if (!ClaimAndPersist()) return;
}

void GameController::Start() {
  switch (_targetFrameRate) {
    case TargetFrameRateType::SixtyFramesPerSecond:
      engine::SetTargetFrameRate(60);
      engine::SetVSyncCount(0);
      break;
    case TargetFrameRateType::ThirtyFramesPerSecond:
      engine::SetTargetFrameRate(30);
      // A count of 2 waits for every second display refresh: 60 Hz / 2 = 30 frames per second.
      engine::SetVSyncCount(2);
      break;
    // Leaves whatever rate and vsync the engine already has.
    case TargetFrameRateType::Uncapped:
      break;
  }
  engine::SetMultiTouchEnabled(_multiTouchEnabled);
}

void GameController::OnInstanceDestroy() {
  // The shake would otherwise leave the camera wherever it happens to be.
  _shakeTween.Kill(true);
}

// --- currency and score ---------------------------------------------------------------------

void GameController::AddCoin(int amount, float duration) {
  SaveGameData* data = Save();
  if (!data) return;
  data->Coin += amount;
  Persist();
  // Comes after the change because the counter reads the total back from the record and is not
  // given the amount.
  UpdateCoinCounter(duration);
}

void GameController::RemoveCoin(int amount, float duration) {
  SaveGameData* data = Save();
  if (!data) return;
  data->Coin -= amount;
  // Taking more than is held is not refused: 30 coins minus 50 gives -20, stored as 0. A caller
  // that sells something has to check the balance first, since nothing is returned to tell it of
  // the shortfall.
  if (data->Coin < 0) data->Coin = 0;
  Persist();
  UpdateCoinCounter(duration);
}

void GameController::SetCoin(int amount, float duration) {
  SaveGameData* data = Save();
  if (!data) return;
  data->Coin = std::max(0, amount);
  Persist();
  UpdateCoinCounter(duration);
}

void GameController::AddScore(int amount, float duration) {
  SaveGameData* data = Save();
  if (!data) return;
  data->Score += amount;
  UpdateScoreCounter(duration);
  // The missions get the running total, not the step: a score of 40 plus 10 passes 50.
  if (ScoreMissionUpdater()) ScoreMissionUpdater()(data->Score);
}

void GameController::SetScore(int amount, float duration) {
  SaveGameData* data = Save();
  if (!data) return;
  // The mission updater is left out here, so clearing the score for a new run does not report a 0
  // to the missions.
  data->Score = std::max(0, amount);
  UpdateScoreCounter(duration);
}

// Dereferences Save() without a test, so call it only after the caller has found a save record, as
// the coin methods do.
void GameController::UpdateCoinCounter(float duration) {
  if (ViewCounter* counter = _uiViewCoin.Get()) counter->SetValue(Save()->Coin, duration);
}

void GameController::UpdateScoreCounter(float duration) {
  if (ViewCounter* counter = _uiViewScore.Get()) counter->SetValue(Save()->Score, duration);
}

// --- other services -------------------------------------------------------------------------

void GameController::ResetGameCounters() {
  _gamePlayCounter = 0;
  _gameOverCounter = 0;
}

// Pauses do not nest: a single ResumeGame ends any number of them, and it sets the scale to 1
// whatever it was before the pause.
void GameController::PauseGame() {
  engine::Time::SetTimeScale(0.f);
}

void GameController::ResumeGame() {
  engine::Time::SetTimeScale(1.f);
}

void GameController::Vibrate() {
  // Without a save record the player's choice is unknown, and the device stays still.
  if (SaveGameData* data = Save(); data && data->VibrateEnabled) engine::Vibrate();
}

void GameController::ShakeCamera(float duration, float strength, int vibrato, float randomness) {
  if (_shakingCamera) {
    if (_shakeTween.IsActive()) return;
    // The shake died with its camera and never completed: a new one may start.
    _shakingCamera = false;
  }
  engine::Camera* camera = engine::Camera::Main();
  if (!camera || !engine::TweenSystem::Current()) return;
  // The callback holds a Ref and looks the controller up when the shake completes, because a
  // captured raw pointer could outlive the component.
  engine::Ref<GameController> self(this);
  _shakeTween = engine::Tweens::ShakePosition(camera->transform(), duration, strength, vibrato,
                                              randomness, true)
                    .OnComplete([self] {
                      if (GameController* g = self.Get()) g->DoneShaking();
                    });
  // Taken from the tween instead of being set to true: if no shake actually started, the flag
  // stays false and the next request is not blocked.
  _shakingCamera = _shakeTween.IsActive();
}

void GameController::RateGame() {
  if (SoundEffectPlayer()) SoundEffectPlayer()(SoundEffectType::ButtonClick);
  // The review parameter is joined with "&", so the iOS address must already carry a query. The
  // derived one does, as it ends in "?mt=8".
  if (engine::UsesAndroidBranches())
    engine::OpenUrl(_androidURL);
  else if (engine::CurrentPlatform() == engine::PlatformKind::IPhone)
    engine::OpenUrl(_iOSURL + "&action=write-review");
}

bool GameController::CheckInternetAvailability() const {
  return engine::IsNetworkReachable();
}

std::string GameController::NumberToStringCommaNumber(int number) {
  // Widened first so that the most negative int has a magnitude.
  long long value = number;
  unsigned long long magnitude =
      value < 0 ? static_cast<unsigned long long>(-value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  // Room for the digits, the commas and a sign: -1234567 has 7 digits, so 7 + 2 + 1 = 10, exactly
  // the length of "-1,234,567".
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the number of digits still to come is a multiple of three. For
    // "1234567" that is at i = 1 (6 left) and i = 4 (3 left). The i > 0 test keeps "123" from
    // becoming ",123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// --- world UI -------------------------------------------------------------------------------

engine::GameObject* GameController::TakeAndActivate(PoolType poolType) {
  // A missing pool controller and a pool that yields nothing both end as null, so callers need one
  // test only.
  PoolController* pools = PoolController::Instance();
  if (!pools) return nullptr;
  engine::GameObject* object = pools->GetPooledObject(poolType);
  if (object) object->SetActive(true);
  return object;
}

void GameController::PlaceAt(engine::GameObject* object, const engine::Transform* target,
                             engine::Vec3 buffer) {
  // Without a target the buffer itself is the world position. With a target at (5, 1, 0), a buffer
  // of (0, 2, 0) gives (5, 3, 0).
  engine::Vec3 position = (target ? target->Position() : engine::Vec3{}) + buffer;
  // The UI rect adopts a write to its transform as its new anchored position.
  object->transform().SetPosition(position);
}

engine::GameObject* GameController::GetWorldUIProgressBarFromPool(
    PoolType poolType, engine::Transform* parentTransformContainer,
    const engine::Transform* targetTransform, engine::Vec3 targetBufferPosition) {
  engine::GameObject* object = TakeAndActivate(poolType);
  if (!object) return nullptr;
  // Parented first, keeping local values, then placed: kept world values would divide the
  // template's scale by the container's (a world canvas is scaled far down).
  if (parentTransformContainer) object->SetParent(parentTransformContainer->gameObject(), false);
  PlaceAt(object, targetTransform, targetBufferPosition);
  // No animator is started here and nothing schedules a return, so handing the bar back to the
  // pool is left to the caller.
  return object;
}

void GameController::DisplayWorldUIImageAndTextAndPool(const engine::Transform* targetTransform,
                                                       engine::Vec3 targetBufferPosition,
                                                       std::string_view textContent) {
  engine::RectTransform* container = _poolWorldUIContainerRect.Get();
  engine::GameObject* object = TakeAndActivate(PoolType::WorldUIImageAndText);
  if (!object) return;
  if (!container) {
    // The object has already left its pool, so it must be returned before leaving. Instance()
    // needs no test, since an object can only have come from an existing pool controller.
    PoolController::Instance()->ReturnPooledObject(PoolType::WorldUIImageAndText, object);
    return;
  }
  object->SetParent(container->gameObject(), false);  // local values kept, as above
  PlaceAt(object, targetTransform, targetBufferPosition);
  if (auto* animator = object->GetComponent<PooledImageAndTextAnimator>())
    animator->StartAnimation(textContent);
}

void GameController::DisplayWorldUIObjectAndPool(PoolType poolType,
                                                 engine::Transform* parentTransformContainer,
                                                 const engine::Transform* targetTransform,
                                                 engine::Vec3 targetBufferPosition) {
  engine::GameObject* object = TakeAndActivate(poolType);
  if (!object) return;
  if (parentTransformContainer) object->SetParent(parentTransformContainer->gameObject(), false);
  PlaceAt(object, targetTransform, targetBufferPosition);
  if (auto* animator = object->GetComponent<PooledObjectAnimator>()) {
    // The pool type varies per call, so the animator has to be told it before it starts; otherwise
    // it could finish with the type of an earlier use.
    animator->SetReturnPoolType(poolType);
    animator->StartAnimation();
  }
}

void GameController::DisplayWorldUIObjectAndPool(PoolType poolType,
                                                 engine::Transform* parentTransformContainer,
                                                 const engine::Transform* targetTransform,
                                                 engine::Vec3 targetBufferPosition,
                                                 std::string_view textContent) {
  engine::GameObject* object = TakeAndActivate(poolType);
  if (!object) return;
  if (parentTransformContainer) object->SetParent(parentTransformContainer->gameObject(), false);
  PlaceAt(object, targetTransform, targetBufferPosition);
  // The label itself, not the shadow that copies it.
  if (auto* label = WorldUILabel(object)) label->SetText(textContent);
  if (auto* animator = object->GetComponent<PooledObjectAnimator>()) {
    animator->SetReturnPoolType(poolType);
    animator->StartAnimation();
  }
}

// --- plug-ins and settings ------------------------------------------------------------------

void GameController::SetCoinCounter(ViewCounter* counter) {
  _uiViewCoin = counter;
}

void GameController::SetScoreCounter(ViewCounter* counter) {
  _uiViewScore = counter;
}

void GameController::SetWorldUIContainer(engine::RectTransform* container) {
  _poolWorldUIContainerRect = container;
}

void GameController::SetScoreMissionUpdater(std::function<void(int)> updater) {
  // Replaces any earlier updater; an empty function switches the reports off. The slot outlives
  // this component, so whatever the function captures must stay valid until it is replaced.
  ScoreMissionUpdater() = std::move(updater);
}

void GameController::SetSoundEffectPlayer(std::function<void(SoundEffectType)> player) {
  SoundEffectPlayer() = std::move(player);
}

engine::Text* GameController::CurrencyColorText() const {
  return _currencyColorText.Get();
}

void GameController::SetCurrencyColorText(engine::Text* label) {
  _currencyColorText = label;
}

engine::Color GameController::ResolvedCurrencyColor() const {
  // The label is read on every call, so a later change of its colour is picked up without any
  // notice to this class.
  if (_currencyColorType == CurrencyColorType::MatchCurrencyTextColor)
    if (engine::Text* label = _currencyColorText.Get()) return label->GetColor();
  return _currencyColor;
}

std::optional<int> GameController::RewardVideoCoinAmount() const {
  if (_currencyRewardVideoAdRewardAmountType == CurrencyRewardVideoAdRewardAmountType::SetToAmount)
    return _currencyRewardVideoAdRewardAmount;
  AssetController* assets = AssetController::Instance();
  // An empty result means that the price is not known yet, which differs from a reward of 0. The
  // fixed amount above does not depend on the assets and is available at once.
  if (!assets || !assets->IsLoaded()) return std::nullopt;
  return assets->ShopItemAsset().ShopItemDictionary[_currencyRewardVideoAdShopItemType].Price;
}

}  // namespace game
