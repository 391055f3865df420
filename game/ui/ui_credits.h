#pragma once
// The credits: who made the game and two links to the maker's pages. Links open outside the
// game through the platform's checked opener (web and mail links only); the addresses are
// deployment settings.
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace game {

class UICredits : public SingletonComponent<UICredits, UIScreen> {
 public:
  UICredits() : SingletonComponent(UIController::UIType::Credits) {}

  void Awake() override { Claim(); }

  // The maker's developer page in the store of this platform: Android's on Android and the
  // desktop builds, iOS's on iPhone. Returns whether a link was opened.
  bool VantrelGames();
  // The maker's page on Facebook.
  bool VantrelGamesFacebook();
};

}  // namespace game
