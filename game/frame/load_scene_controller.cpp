#include "game/frame/load_scene_controller.h"

#include "engine/core/runtime.h"
#include "engine/render/sprites.h"
#include "engine/time/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "game/debug/debug.h"

namespace game {

LoadSceneController::LoadSceneController(engine::Graphic* logo, std::string sceneName,
                                         std::shared_ptr<StartupStatus> status)
    : _vantrelLogoImage(logo), _sceneName(std::move(sceneName)), _status(std::move(status)) {}

void LoadSceneController::Awake() {
  if (!ClaimAndPersist()) return;
  if (engine::Graphic* logo = _vantrelLogoImage.Get()) logo->SetAlpha(0.f);
}

void LoadSceneController::Start() {
  if (!Claimed()) return;
  StartRoutine(SceneSetup());
  StartRoutine(BootTimer());
}

engine::Routine LoadSceneController::BootTimer() {
  co_await engine::WaitForSeconds{kMinimumBootSeconds};
  _timerDone = true;
}

engine::Routine LoadSceneController::SceneSetup() {
  FadeLogoIn();

  engine::Runtime& runtime = *engine::Runtime::Current();
  if (!runtime.HasScene(_sceneName)) {
    std::string message = "The scene \"" + _sceneName + "\" is not registered.";
    Debug::LogError(message);
    if (_status) _status->Fail(message);
    StopStartUp();
    co_return;
  }
  _async = runtime.LoadSceneAsync(_sceneName);
  _async->SetAllowSceneActivation(false);

  while (true) {
    if (_status && _status->Failed) {
      StopStartUp();
      co_return;
    }
    if (_async->IsDone()) {
      engine::Destroy(gameObject());
      co_return;
    }
    // A held-back load waits at 0.9 for activation.
    if (_async->Progress() >= 0.9f && _timerDone) {
      // On a first start the art after the logo is still being made while the logo shows; the
      // main scene waits for it rather than have its first frames wait page by page. A window
      // keeps drawing the logo meanwhile. A fixed clock would run the boot's seconds past in
      // no time, so it waits here at once: a headless run then switches at the same frame on
      // every machine.
      if (!engine::Sprites::PagesReady()) {
        if (!dynamic_cast<engine::ManualClock*>(&runtime.GetClock())) {
          co_await engine::NextFrame{};
          continue;
        }
        engine::Sprites::WaitForPages();
      }
      _timerDone = false;
      _async->SetAllowSceneActivation(true);
    }
    co_await engine::NextFrame{};
  }
}

void LoadSceneController::FadeLogoIn() {
  engine::Graphic* logo = _vantrelLogoImage.Get();
  if (!logo) return;
  if (!engine::TweenSystem::Current()) {
    logo->SetAlpha(1.f);
    return;
  }
  engine::Tweens::ToAlpha([logo] { return logo->GetColor(); },
                          [logo](engine::Color c) { logo->SetColor(c); }, 1.f, kLogoFadeSeconds)
      .SetEase(engine::Ease::OutSine)
      .SetTarget(logo);
}

void LoadSceneController::StopStartUp() {
  // The failing stage has logged the reason; the app reads the status and exits with it.
  engine::Runtime::Current()->RequestQuit();
}

}  // namespace game
