#pragma once
// The hub between runs: play, shop, missions, options and credits, each a registry
// navigation request bound by the scene builder. Showing it parks the world, counts the menu
// visits in the save file, refreshes the unclaimed-mission badge and brings in the
// cross-promotion button once its icon is there (hiding takes it away).
#include <functional>

#include "engine/core/game_object.h"
#include "engine/routine/routine.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace game {

class UIMainMenu : public SingletonComponent<UIMainMenu, UIScreen> {
 public:
  // What each button asks for. An empty entry does nothing.
  struct Navigation {
    std::function<void()> play, shop, missions, options, credits;
  };
  struct Def {
    Navigation navigation;
    bool missionEnabled = false;  // whether the unclaimed-mission badge is used
    engine::GameObject* unclaimedMissionNotificationContainerObject = nullptr;  // the badge
    // Whether a mission reward waits; the missions install it. Empty: nothing waits.
    std::function<bool()> missionUnclaimed;
  };

  UIMainMenu() : SingletonComponent(UIController::UIType::MainMenu) {}
  explicit UIMainMenu(Def def);

  void Awake() override;

  // Button handlers.
  void Play() { Ask(_navigation.play); }
  void Shop() { Ask(_navigation.shop); }
  void Missions() { Ask(_navigation.missions); }
  void Options() { Ask(_navigation.options); }
  void Credits() { Ask(_navigation.credits); }

  // Shows or hides the badge by whether a mission reward waits.
  void IsMissionUnclaimed();

  void SetNavigation(Navigation navigation) { _navigation = std::move(navigation); }
  void SetMissionUnclaimedQuery(std::function<bool()> query) {
    _missionUnclaimed = std::move(query);
  }
  void SetMissionEnabled(bool enabled) { _missionEnabled = enabled; }
  bool FirstTimeMainMenuDisplayed() const { return _firstTimeMainMenuDisplayed; }

 protected:
  void OnDisplay() override;
  void OnHide() override;

 private:
  static void Ask(const std::function<void()>& request) {
    if (request) request();
  }

  Navigation _navigation;
  bool _missionEnabled = false;
  engine::Ref<engine::GameObject> _unclaimedMissionNotificationContainerObject;
  std::function<bool()> _missionUnclaimed;
  bool _firstTimeMainMenuDisplayed = true;
  engine::RoutineHandle _marketingRoutine;

  // Waits for the cross-promotion icon, then asks for the button.
  engine::Routine DisplayMarketing();
};

}  // namespace game
