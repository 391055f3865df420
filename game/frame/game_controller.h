#pragma once
// GameController is the app-wide service component: the one place coins and the score change
// (so the save record, the on-screen counters and the score missions stay in step), the run
// counters since launch, frame pacing and multi-touch, pause by time scale, vibration, a
// one-at-a-time camera shake, the internet check, the store page for rating, the currency's
// name and colour, the comma number format, and floating world UI taken from the pools.
//   - It registers as the instance on creation (a second copy destroys its own object) and
//     survives scene loads.
//   - Coins and the score live in the save record; coin changes save at once, score changes
//     never do (the next save takes the score along).
//   - The counters, the score missions, the click sound and the world-UI container belong to
//     later parts of the game; they plug in here and are simply skipped while absent.
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/frame/data_enums.h"
#include "game/frame/deployment_settings.h"
#include "game/frame/singleton_component.h"

namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

enum class TargetFrameRateType : std::int32_t {
  Uncapped = 0,
  ThirtyFramesPerSecond = 1,
  SixtyFramesPerSecond = 2,
};

enum class CurrencyColorType : std::int32_t {
  MatchCurrencyTextColor = 0,
  SetToColor = 1,
};

enum class CurrencyRewardVideoAdRewardAmountType : std::int32_t {
  MatchShopItemTypePrice = 0,
  SetToAmount = 1,
};

// An on-screen number that counts to a new value (the coin and score counters of the HUD).
class ViewCounter : public engine::Component {
 public:
  // Counts the display to `value` over `duration` seconds; 0 jumps at once.
  virtual void SetValue(int value, float duration) = 0;
};

// The designer's settings of the game services.
struct GameControllerSettings {
  TargetFrameRateType TargetFrameRate = TargetFrameRateType::SixtyFramesPerSecond;
  bool MultiTouchEnabled = true;
  std::string CurrencyName = "Coin";
  CurrencyColorType CurrencyColor = CurrencyColorType::MatchCurrencyTextColor;
  engine::Color CurrencyColorValue = engine::Color::White();  // under SetToColor
  CurrencyRewardVideoAdRewardAmountType RewardAmountType =
      CurrencyRewardVideoAdRewardAmountType::MatchShopItemTypePrice;
  ShopItemType RewardShopItemType =
      ShopItemType::ShopItem2;     // its price, under MatchShopItemTypePrice
  std::int32_t RewardAmount = 25;  // under SetToAmount
  engine::Color RewardColor = engine::Color::White();
  engine::Color WarningColor = engine::Color::White();
  std::string DefaultIconSprite = "branding/app_icon";
};

class GameController : public SingletonComponent<GameController> {
 public:
  using TargetFrameRateType = game::TargetFrameRateType;
  using CurrencyColorType = game::CurrencyColorType;
  using CurrencyRewardVideoAdRewardAmountType = game::CurrencyRewardVideoAdRewardAmountType;
  using BuildType = game::BuildType;

  explicit GameController(GameControllerSettings settings = {}, DeploymentSettings deployment = {});

  // --- currency and score (duration: seconds of the on-screen count; 0 jumps) ---
  void AddCoin(int amount, float duration);     // no clamp; saves
  void RemoveCoin(int amount, float duration);  // not below 0; saves
  void SetCoin(int amount, float duration);     // not below 0; saves
  void AddScore(int amount, float duration);    // no clamp; not saved; feeds the score missions
  void SetScore(int amount, float duration);    // not below 0; not saved; missions untouched
  // Null-safe entry points for the world: nothing is counted without the services.
  static void EarnCoins(int amount, float duration) {
    if (GameController* gc = Instance()) gc->AddCoin(amount, duration);
  }
  static void EarnScore(int amount, float duration) {
    if (GameController* gc = Instance()) gc->AddScore(amount, duration);
  }
  static void ClearScore() {
    if (GameController* gc = Instance()) gc->SetScore(0, 0.f);
  }

  // --- counters since launch (never saved) ---
  int GamePlayCounter() const { return _gamePlayCounter; }
  int GameOverCounter() const { return _gameOverCounter; }
  void IncrementGamePlayCounter() { ++_gamePlayCounter; }
  void IncrementGameOverCounter() { ++_gameOverCounter; }
  void ResetGameCounters();

  // Time scale 0 / 1; need no game services, so screens call them in bare test scenes too.
  static void PauseGame();
  static void ResumeGame();
  // One vibration, only while the saved VibrateEnabled is on.
  void Vibrate();
  // Shakes the main camera's position: `strength` world units, `vibrato` jolts, direction
  // changes of up to `randomness` degrees, fading out. A request while a shake runs is
  // dropped; without a main camera or a tween system nothing happens.
  void ShakeCamera(float duration, float strength, int vibrato, float randomness);
  bool ShakingCamera() const { return _shakingCamera; }
  // Click sound, then the store page: Android's on Android and desktops (the editor included),
  // iOS's with "&action=write-review" on iPhone, nothing elsewhere.
  void RateGame();
  // False only when the platform reports no network.
  bool CheckInternetAvailability() const;
  // Thousands separated by commas, no decimals: 1234567 gives "1,234,567".
  static std::string NumberToStringCommaNumber(int number);

  // --- floating world UI from the pools. The target position is the target's world position
  // plus the buffer. Each takes an object from the pool and activates it; a pool that yields
  // nothing makes the call do nothing (null). ---
  // Parented to the container (keeping its local scale and rotation), placed at the target.
  engine::GameObject* GetWorldUIProgressBarFromPool(PoolType poolType,
                                                    engine::Transform* parentTransformContainer,
                                                    const engine::Transform* targetTransform,
                                                    engine::Vec3 targetBufferPosition);
  // From WorldUIImageAndText into the world director's container, animated with the text; the
  // animator returns it to the pool. Without a container the object goes straight back.
  void DisplayWorldUIImageAndTextAndPool(const engine::Transform* targetTransform,
                                         engine::Vec3 targetBufferPosition,
                                         std::string_view textContent);
  // Into the given container; the text (when given) goes into the first label below the
  // object; its animator is told the pool and started.
  void DisplayWorldUIObjectAndPool(PoolType poolType, engine::Transform* parentTransformContainer,
                                   const engine::Transform* targetTransform,
                                   engine::Vec3 targetBufferPosition);
  void DisplayWorldUIObjectAndPool(PoolType poolType, engine::Transform* parentTransformContainer,
                                   const engine::Transform* targetTransform,
                                   engine::Vec3 targetBufferPosition, std::string_view textContent);

  // --- plug-ins of later parts ---
  // The HUD's coin and score counters (null: none on screen).
  void SetCoinCounter(ViewCounter* counter);
  void SetScoreCounter(ViewCounter* counter);
  // The world director's container for floating world UI.
  void SetWorldUIContainer(engine::RectTransform* container);
  // The mission controller installs the score missions' update (with the new total) when it
  // registers and clears it when it goes; AddScore calls it after every change.
  static void SetScoreMissionUpdater(std::function<void(int score)> updater);
  // The audio controller installs its sound-effect player the same way (RateGame's click).
  static void SetSoundEffectPlayer(std::function<void(SoundEffectType)> player);

  // --- settings ---
  const std::string& CurrencyName() const { return _currencyName; }
  CurrencyColorType CurrentCurrencyColorType() const { return _currencyColorType; }
  engine::Text* CurrencyColorText() const;
  void SetCurrencyColorText(engine::Text* label);
  engine::Color CurrencyColor() const { return _currencyColor; }
  // The colour screens use: the label's under MatchCurrencyTextColor (the set colour while
  // there is no label), else the set colour.
  engine::Color ResolvedCurrencyColor() const;
  CurrencyRewardVideoAdRewardAmountType CurrentCurrencyRewardVideoAdRewardAmountType() const {
    return _currencyRewardVideoAdRewardAmountType;
  }
  ShopItemType CurrencyRewardVideoAdShopItemType() const {
    return _currencyRewardVideoAdShopItemType;
  }
  int CurrencyRewardVideoAdRewardAmount() const { return _currencyRewardVideoAdRewardAmount; }
  // Coins a rewarded video for currency grants: the set amount, or the chosen shop item's
  // price once the data assets are loaded (nullopt before).
  std::optional<int> RewardVideoCoinAmount() const;
  engine::Color RewardColor() const { return _rewardColor; }
  engine::Color WarningColor() const { return _warningColor; }
  const std::string& DefaultIconSprite() const { return _defaultIconSprite; }
  void SetDefaultIcon(std::string sprite) { _defaultIconSprite = std::move(sprite); }
  int AppleID() const { return _appleID; }
  const std::string& AndroidURL() const { return _androidURL; }
  void SetAndroidURL(std::string url) { _androidURL = std::move(url); }
  const std::string& IOSURL() const { return _iOSURL; }
  void SetIOSURL(std::string url) { _iOSURL = std::move(url); }
  BuildType Build() const { return _buildType; }
  void SetBuild(BuildType type) { _buildType = type; }
  // Everything else a deployment configures (the maker's pages, the ad feed, ad ids).
  const DeploymentSettings& Deployment() const { return _deployment; }

  void Awake() override;
  void Start() override;
  void OnInstanceDestroy() override;

 private:
  void DoneShaking() { _shakingCamera = false; }
  void UpdateCoinCounter(float duration);
  void UpdateScoreCounter(float duration);
  engine::GameObject* TakeAndActivate(PoolType poolType);
  static void PlaceAt(engine::GameObject* object, const engine::Transform* target,
                      engine::Vec3 buffer);

  engine::Ref<ViewCounter> _uiViewCoin;
  engine::Ref<ViewCounter> _uiViewScore;
  engine::Ref<engine::RectTransform> _poolWorldUIContainerRect;
  TargetFrameRateType _targetFrameRate;
  bool _multiTouchEnabled;
  std::string _currencyName;
  CurrencyColorType _currencyColorType;
  engine::Ref<engine::Text> _currencyColorText;
  engine::Color _currencyColor;
  CurrencyRewardVideoAdRewardAmountType _currencyRewardVideoAdRewardAmountType;
  ShopItemType _currencyRewardVideoAdShopItemType;
  int _currencyRewardVideoAdRewardAmount;
  engine::Color _rewardColor;
  engine::Color _warningColor;
  BuildType _buildType;
  std::string _defaultIconSprite;
  int _appleID;
  std::string _androidURL;
  std::string _iOSURL;
  DeploymentSettings _deployment;

  int _gamePlayCounter = 0;
  int _gameOverCounter = 0;
  bool _shakingCamera = false;
  engine::Tween _shakeTween;
};

}  // namespace game
