#pragma once
// The run's screen. Showing it starts a run; hiding it ends the run's ads and brings back the
// rewarded-video offer. It shows the current mission's text and progress and flashes them when
// the mission advances, and while an hour without ads runs it counts that hour down.
//
// Missions and ads are other parts of the game; they reach this screen through UIGameHooks
// (kept by the runtime, so a fresh runtime has none). With no mission source the mission line
// is hidden; with no ad hooks the offer buttons stay hidden and no banner is asked for.
// Main thread only.
#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

struct MissionData;

// What the mission line reads of the mission controller.
struct MissionView {
  bool missionCompleteDuringGameplay = false;
  int currentMission = 0;  // MissionType as a number
  int lastMission = 0;
  const MissionData* current = nullptr;   // the current mission's record; null: none
  const MissionData* previous = nullptr;  // the record one before it; null: none
};

struct UIGameHooks {
  enum class Offer { Currency, AdsTemporarilyDisabled };

  // Fills in the current mission; empty or false: no missions, the line is hidden.
  std::function<bool(MissionView&)> mission;
  // Clears the mission controller's per-run completion latch (the screen shows a new run).
  std::function<void()> resetMissionCompleteDuringGameplay;
  // Whether a rewarded video for this offer can be shown now; empty: never.
  std::function<bool(Offer)> rewardedVideoReady;
  // The offer button was pressed (the ad controller asks to confirm and plays the video).
  std::function<void(Offer)> offerPressed;
  std::function<void()> displayBanner;
  std::function<void()> hideBanner;

  static UIGameHooks& Get();
};

class UIGame : public SingletonComponent<UIGame, UIScreen> {
 public:
  enum class DisplayRewardBasedVideoAdType : std::int32_t {
    Currency = 0,
    AdsTemporarilyDisabled = 1,
  };

  // The parts the builder hands over; null parts are skipped.
  struct Parts {
    engine::Button* pauseButton = nullptr;
    engine::GameObject* missionObject = nullptr;  // the whole line, hidden without missions
    engine::Text* missionContentText = nullptr;
    engine::Text* missionCurrentCounterText = nullptr;
    engine::Text* missionMaxCounterText = nullptr;
    engine::Text* missionCompleteText = nullptr;
    engine::GameObject* currencyOfferObject = nullptr;
    engine::GameObject* adsTemporarilyDisabledOfferObject = nullptr;
    engine::GameObject* adFreeObject = nullptr;  // the countdown's plaque
    engine::Text* adFreeText = nullptr;
  };

  static constexpr const char* kMissionsCompleteText = "Missions Complete!";
  static constexpr engine::Color kFlairColor{0x57 / 255.f, 1.f, 0x6D / 255.f, 1.f};
  static constexpr int kAdFreeMinutes = 60;

  UIGame() : SingletonComponent(UIController::UIType::Game) {}

  void SetParts(const Parts& parts);
  void SetDisplayRewardBasedVideoAdType(DisplayRewardBasedVideoAdType type);
  DisplayRewardBasedVideoAdType RewardBasedVideoAdType() const { return _displayType; }

  void Awake() override;
  void Update() override;

  // Refreshes the mission line from the mission source (hidden without one).
  void UpdateMissionInfo();
  // The highlight after a counter change; a completion also punches and sounds.
  void FlairMissionInfo();
  // The tutorial turns the pause button off while it runs.
  void SetPauseButtonInteractableState(bool state);

  // Whether each offer button would be up, before asking the ad controller.
  bool CurrencyOfferOn() const { return _currencyOfferOn; }
  bool AdsTemporarilyDisabledOfferOn() const { return _adsTemporarilyDisabledOfferOn; }

 protected:
  void OnDisplay() override;
  void OnHide() override;

 private:
  void LayOutOffers();
  void ApplyOfferVisibility();
  void AdFreeCountdown();
  void WriteAdFree(int secondsLeft);

  DisplayRewardBasedVideoAdType _displayType = DisplayRewardBasedVideoAdType::Currency;
  Parts _parts;
  engine::Ref<engine::RectTransform> _missionCompleteTextRect;
  engine::Color _missionCurrentCounterTextSourceColor = engine::Color::White();
  engine::Color _missionCompleteTextSourceColor = engine::Color::White();
  bool _currencyOfferOn = false;
  bool _adsTemporarilyDisabledOfferOn = false;
  int _adFreeShownSeconds = -1;
  char _counterBuffer[16] = {};
  char _maxBuffer[16] = {};
  char _adFreeBuffer[32] = {};
  engine::Tween _counterFlair;
  engine::Tween _completeFlair;
  engine::Tween _completePunch;
};

}  // namespace game
