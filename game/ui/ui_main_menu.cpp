#include "game/ui/ui_main_menu.h"

#include "engine/ui/rect_transform.h"  // the animators' header needs it complete
#include "game/anim/scale_animators.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/services/analytics_controller.h"
#include "game/ui/ui_marketing_controller.h"
#include "game/world/player_controller.h"
#include "game/world/world_controller.h"

namespace game {

UIMainMenu::UIMainMenu(Def def)
    : SingletonComponent(UIController::UIType::MainMenu),
      _navigation(std::move(def.navigation)),
      _missionEnabled(def.missionEnabled),
      _unclaimedMissionNotificationContainerObject(def.unclaimedMissionNotificationContainerObject),
      _missionUnclaimed(std::move(def.missionUnclaimed)) {}

void UIMainMenu::Awake() {
  if (!Claim()) return;
  IsMissionUnclaimed();
}

void UIMainMenu::OnDisplay() {
  // A run has been shown since launch: the world goes back to rest behind the menu.
  GameController* game = GameController::Instance();
  if (game && game->GamePlayCounter() > 0)
    if (WorldController* world = WorldController::Instance()) world->ClearGame();

  if (SaveGameController* save = SaveGameController::Instance()) {
    SaveGameData& data = save->SaveGameData();
    if (data.GamePlayCounter <= 0) AnalyticsController::CustomEvent("GameFirstPlay");
    ++data.GamePlayCounter;
    save->SaveGame();
  }

  // The cross-promotion button joins once its game's icon is in: the first menu after launch
  // usually waits for the download, later ones find it there.
  _firstTimeMainMenuDisplayed = false;
  StopRoutine(_marketingRoutine);
  if (UIMarketingController::Instance()) _marketingRoutine = StartRoutine(DisplayMarketing());

  IsMissionUnclaimed();
  if (PlayerController* player = PlayerController::Instance()) player->StartGame();
  if (WorldController* world = WorldController::Instance()) world->ResetTutorial();
}

void UIMainMenu::OnHide() {
  StopRoutine(_marketingRoutine);
  UIMarketingController::Hide();
}

engine::Routine UIMainMenu::DisplayMarketing() {
  while (!UIMarketingController::GameLoaded()) co_await engine::WaitForSeconds{0.1f};
  UIMarketingController::Display();
}

void UIMainMenu::IsMissionUnclaimed() {
  engine::GameObject* badge = _unclaimedMissionNotificationContainerObject.Get();
  if (!badge) return;
  const bool waiting = _missionEnabled && _missionUnclaimed && _missionUnclaimed();
  auto* pulse = badge->GetComponent<UIRectScaleAnimator>();
  // On before the pulse starts (an inactive object runs nothing), still on while it stops.
  if (waiting) badge->SetActive(true);
  if (pulse && waiting) pulse->StartAnimation();
  if (pulse && !waiting) pulse->StopAnimation();
  if (!waiting) badge->SetActive(false);
}

}  // namespace game
