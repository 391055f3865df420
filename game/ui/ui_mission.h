#pragma once
// The mission list (UIType::Mission): one Mission row per mission up to the last one, in a
// vertical scroll view, with the player's coins shown at the top right, where the HUD keeps
// them. Opened from the main menu, or from the mission-complete question after a run.
//   Display: the rows take the looks of their missions' states, the coin readout comes to the
//            front with the saved balance, the list opens with the first reward that waits
//            (else the current mission) in view, and "UIMission" is sent.
//   Hide:    the coin readout goes to the back, the list returns to the top and every claim
//            coin goes back to its pool.
// While a row's claim runs, the registry's UIHideEnabled is false, so no screen change gets
// through. Main thread only.
#include <vector>

#include "engine/core/object.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_mission_row.h"
#include "game/ui/ui_screen.h"
#include "game/ui/ui_view_counter.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

// The mission list's coin readout: the saved balance, counted by the screen itself (the game
// services count the HUD's readout).
class UIMissionCoinView : public UIViewCounter {
 protected:
  int SavedValue() const override;
};

class UIMission : public SingletonComponent<UIMission, UIScreen> {
 public:
  struct Def {
    engine::RectTransform* coinContainer = nullptr;     // the coin readout's group
    engine::RectTransform* coinRect = nullptr;          // the icon sliding coins fly to
    UIMissionCoinView* coinView = nullptr;              // the readout's number
    engine::RectTransform* missionContainer = nullptr;  // the scroll view's content: the rows
    engine::ScrollRect* missionScrollRect = nullptr;
    Mission::CoinAnimationType coinAnimationType = Mission::CoinAnimationType::SlideToCoinIcon;
    float animationDuration = 0.4f;  // seconds
  };

  UIMission() : SingletonComponent(UIController::UIType::Mission) {}
  explicit UIMission(const Def& def);

  void Awake() override;

  // Every active row takes the look of its mission's state.
  void UpdateDisplay();
  // A claim's coins are in the save: the readout counts to the balance over `duration`.
  void CountCoins(float duration);

  engine::RectTransform* CoinRect() const;
  Mission::CoinAnimationType CoinAnimationType() const { return _coinAnimationType; }
  // The claim animation of every row; rows take it on their first frame.
  void SetCoinAnimation(Mission::CoinAnimationType type, float duration) {
    _coinAnimationType = type;
    _animationDuration = duration;
  }
  float AnimationDuration() const { return _animationDuration; }
  engine::ScrollRect* MissionScrollRect() const;
  const std::vector<Mission*>& Rows() const { return _missionArray; }
  // The row of a mission; null when it has none.
  Mission* Row(int index) const;
  // Takes every claim coin back to its pool, stopping its flight.
  static void ReturnMissionCoins();

 protected:
  void OnDisplay() override;
  void OnHide() override;

 private:
  void ScrollToTop();
  // Brings the first row whose reward waits, else the current mission's, into view.
  void ScrollToFirstOpenRow();

  engine::Ref<engine::RectTransform> _coinContainer;
  engine::Ref<engine::RectTransform> _coinRect;
  engine::Ref<UIMissionCoinView> _coinView;
  engine::Ref<engine::RectTransform> _missionContainer;
  engine::Ref<engine::ScrollRect> _missionScrollRect;
  Mission::CoinAnimationType _coinAnimationType = Mission::CoinAnimationType::SlideToCoinIcon;
  float _animationDuration = 0.4f;
  std::vector<Mission*> _missionArray;
};

}  // namespace game
