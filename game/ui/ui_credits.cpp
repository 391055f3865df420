/*
 * Opens the maker's links from the credits screen. Each button clicks, takes its address from the
 * game controller's deployment settings and passes it to Open(), whose result tells the caller
 * whether a link was opened; missing settings give false.
 */
#include "game/ui/ui_credits.h"

#include <string>

#include "engine/platform/app.h"
#include "game/audio/audio_controller.h"
#include "game/debug/debug.h"
#include "game/frame/game_controller.h"

namespace game {

namespace {

bool Open(const std::string& url, std::string_view what) {
  // An unset address is reported in the log and never reaches the platform's opener.
  if (url.empty()) {
    Debug::LogWarning(std::string("UICredits - no address is set for ") + std::string(what));
    return false;
  }
  return engine::OpenUrl(url);
}

const DeploymentSettings* Settings() {
  GameController* game = GameController::Instance();
  return game ? &game->Deployment() : nullptr;
}

}  // namespace

bool UICredits::VantrelGames() {
  AudioController::Play(SoundEffectType::ButtonClick);
  const DeploymentSettings* settings = Settings();
  if (!settings) return false;
  // A platform that is neither on the Android branches nor an iPhone falls through to false
  // without a warning.
  if (engine::UsesAndroidBranches())
    return Open(settings->AndroidDeveloperPageURL, "the Android developer page");
  if (engine::CurrentPlatform() == engine::PlatformKind::IPhone)
    return Open(settings->IOSDeveloperPageURL, "the iOS developer page");
  return false;
}

bool UICredits::VantrelGamesFacebook() {
  AudioController::Play(SoundEffectType::ButtonClick);
  const DeploymentSettings* settings = Settings();
  return settings && Open(settings->FacebookPageURL, "the Facebook page");
}

}  // namespace game
