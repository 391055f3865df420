#pragma once
// One row of the mission list: the mission's text, its progress (counter, a slash, target and
// a bar), its coin reward and one of four looks: locked, in progress, ready to claim, claimed.
// Tapping a finished, unclaimed row claims it: the coins are credited and the claim saved at
// once, then coin images carry them to the screen's coin icon while the reward figure counts
// down to zero. Until that end step the screens cannot be left and the list cannot scroll.
//
// The row's index is its place among its siblings (the list builds one row per mission, in
// order). The claim's delayed steps and the count run in game time; the tap-to-claim hint
// pulses through its UIRectScaleAnimator. Coin images come from the UIMissionCoin pool and
// all go back at the end step. Main thread only.
#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class UIRectScaleAnimator;

class Mission : public engine::Component {
 public:
  enum class CoinAnimationType : std::int32_t {
    SlideToCoinIcon = 0,  // coin images fly to the screen's coin icon and shrink away
    RisingCoin = 1,       // coin images rise a little above the row's coin icon and fade
    OnlyText = 2,         // only the reward figure counts down, longer for bigger rewards
  };

  // The parts the builder hands over. Optional parts may be null.
  struct Parts {
    engine::Text* contentText = nullptr;
    engine::Text* counterText = nullptr;
    engine::Image* progressFill = nullptr;  // optional: filled by counter / target
    engine::Text* numberText = nullptr;     // optional: the mission's number
    engine::GameObject* lockedBackgroundObject = nullptr;
    engine::GameObject* lockedImageObject = nullptr;
    engine::GameObject* lockedInfoTextObject = nullptr;
    engine::Button* missionButton = nullptr;
    engine::GameObject* rewardContainerObject = nullptr;
    engine::GameObject* tapToClaimTextObject = nullptr;  // carries the pulse
    engine::Text* incompleteText = nullptr;
    engine::GameObject* claimedTextObject = nullptr;
    engine::Text* coinRewardText = nullptr;
    engine::RectTransform* coinRect = nullptr;  // the row's coin icon: coin images start here
    // The row reacts to taps only while its world Y lies between these two.
    engine::RectTransform* topBoundary = nullptr;
    engine::RectTransform* bottomBoundary = nullptr;
  };

  static constexpr int kMostCoinImages = 20;
  static constexpr float kShortestCoinStep = 0.025f;  // seconds between two sliding coins

  explicit Mission(const Parts& parts);

  void Awake() override;
  void Start() override;

  // The look for the mission's state, from its record.
  void UpdateDisplay(bool isLocked, bool isClaimed);
  // The row button's action.
  void ClaimReward();
  // Flashes the "not finished" hint once (while the row is in the visible band).
  void AnimateIncompleteText();

  int Index() const { return _index; }
  // True from an accepted claim until its end step.
  bool Claiming() const { return claiming_; }
  // Whether the row sits inside the list's visible band.
  bool InVisibleBand() const;
  CoinAnimationType RowCoinAnimationType() const { return _coinAnimationType; }
  float AnimationDuration() const { return _animationDuration; }
  engine::Button* MissionButton() const { return _parts.missionButton; }

  // How long an OnlyText count runs for a reward of `amount` coins.
  static float OnlyTextDuration(int amount);
  // When coin i of n starts to slide, and when the last one lands (the end step).
  static float SlideStep(int coins, float duration);
  static float SlideEnd(int coins, float duration);
  static float RiseEnd(int coins, float duration);

 private:
  void AnimateCoinReward(int amount, float duration);
  void CoinSlideAnimation(int amount, float duration);
  void CoinRiseAnimation(int amount, float duration);
  engine::Routine CoinCountToTarget(int amount, float duration);
  void UpdateMissionAsClaimed();
  void PlayCoinSoundEffect();
  engine::GameObject* TakeCoin();
  void WriteReward(int amount);
  void SetScrolling(bool on);

  // The row's own parts (they live and die with it); the boundaries are held by handle.
  Parts _parts;
  engine::Ref<engine::RectTransform> _topBoundary;
  engine::Ref<engine::RectTransform> _bottomBoundary;
  engine::Ref<engine::RectTransform> _coinRewardParent;
  engine::Ref<engine::ScrollRect> _missionScrollRect;
  engine::Ref<engine::RectTransform> _uiRect;
  UIRectScaleAnimator* _uiRectScaleAnimator = nullptr;
  CoinAnimationType _coinAnimationType = CoinAnimationType::SlideToCoinIcon;
  float _animationDuration = 0.4f;
  int _index = 0;
  bool claiming_ = false;
  engine::Sequence _incompleteTextAnimationSequence;
  engine::RoutineHandle _countRoutine;
  char _rewardBuffer[24] = {};
  char _counterBuffer[32] = {};
};

}  // namespace game
