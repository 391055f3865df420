/*
 * Runs the in-game HUD: the mission line with its flashes, the two rewarded-video offers and the
 * ad-free countdown. SetParts() hands over the widgets, OnDisplay() starts the run and takes the
 * offer down, and OnHide() puts it back. Update() then follows the video's readiness and, in the
 * ad-free mode, the remaining time. The offer flags say what the screens want, and
 * ApplyOfferVisibility() combines them with what the hooks report. Missions, banners and videos
 * are reached through UIGameHooks and skipped while unset.
 */
#include "game/ui/ui_game.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/platform/date_time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/mission_asset.h"
#include "game/frame/save_game_controller.h"
#include "game/services/analytics_controller.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_tutorial.h"
#include "game/world/world_controller.h"

namespace game {
namespace {

using Offer = UIGameHooks::Offer;

// The pointer leads into the controller's own data, so changes made through it still need
// SaveGame() to be stored.
SaveGameData* Save() {
  SaveGameController* save = SaveGameController::Instance();
  return save ? &save->SaveGameData() : nullptr;
}

void SetActive(engine::GameObject* o, bool on) {
  // Update() comes through here every frame while an offer is on, so an object already in the
  // wanted state is left alone.
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

void Write(engine::Text* t, std::string_view s) {
  if (t && t->GetText() != s) t->SetText(s);
}

}  // namespace

UIGameHooks& UIGameHooks::Get() {
  // Used while no runtime is current. Hooks set on it are not seen once a runtime exists, which
  // keeps its own set.
  static UIGameHooks outside;
  engine::Runtime* runtime = engine::Runtime::Current();
  return runtime ? runtime->Service<UIGameHooks>() : outside;
}

void UIGame::SetParts(const Parts& parts) {
  _parts = parts;
  // The colours are read before any flash has run, because FlairMissionInfo() fades back to these
  // values. Handing over a text in mid-flash would make the flash colour permanent.
  if (engine::Text* t = parts.missionCurrentCounterText)
    _missionCurrentCounterTextSourceColor = t->GetColor();
  if (engine::Text* t = parts.missionCompleteText) {
    _missionCompleteTextSourceColor = t->GetColor();
    _missionCompleteTextRect = t->GetComponent<engine::RectTransform>();
  }
  if (parts.currencyOfferObject)
    if (auto* b = parts.currencyOfferObject->GetComponent<engine::Button>())
      b->onClick.AddListener([] {
        AudioController::Play(SoundEffectType::ButtonClick);
        if (const auto& pressed = UIGameHooks::Get().offerPressed) pressed(Offer::Currency);
      });
  if (parts.adsTemporarilyDisabledOfferObject)
    if (auto* b = parts.adsTemporarilyDisabledOfferObject->GetComponent<engine::Button>())
      b->onClick.AddListener([] {
        AudioController::Play(SoundEffectType::ButtonClick);
        if (const auto& pressed = UIGameHooks::Get().offerPressed)
          pressed(Offer::AdsTemporarilyDisabled);
      });
  LayOutOffers();
  UpdateMissionInfo();
  SetActive(_parts.adFreeObject, false);
}

void UIGame::SetDisplayRewardBasedVideoAdType(DisplayRewardBasedVideoAdType type) {
  _displayType = type;
  LayOutOffers();
}

void UIGame::Awake() {
  if (!Claim()) return;
  LayOutOffers();
}

void UIGame::LayOutOffers() {
  const SaveGameData* save = Save();
  // Without a save the hour counts as not running. At most one offer is on: the display type
  // chooses which, and the ad-free one is also held back while the hour runs.
  const bool adFreeRunning = save && save->AdsTemporarilyDisabled;
  if (_displayType == DisplayRewardBasedVideoAdType::AdsTemporarilyDisabled) {
    _currencyOfferOn = false;
    _adsTemporarilyDisabledOfferOn = !adFreeRunning;
  } else {
    _currencyOfferOn = true;
    _adsTemporarilyDisabledOfferOn = false;
  }
  ApplyOfferVisibility();
}

void UIGame::ApplyOfferVisibility() {
  // Up only where the screens would show it and when a video is actually there to watch.
  const auto& ready = UIGameHooks::Get().rewardedVideoReady;
  // An unset readiness hook hides both buttons, whatever the flags say.
  SetActive(_parts.currencyOfferObject, _currencyOfferOn && ready && ready(Offer::Currency));
  SetActive(_parts.adsTemporarilyDisabledOfferObject,
            _adsTemporarilyDisabledOfferOn && ready && ready(Offer::AdsTemporarilyDisabled));
}

void UIGame::OnDisplay() {
  if (GameController* gc = GameController::Instance()) gc->IncrementGamePlayCounter();
  if (UITutorial* tutorial = UITutorial::Instance()) tutorial->DisplayTutorial();
  if (WorldController* world = WorldController::Instance()) world->StartGame();
  // A new run may be continued once.
  if (UIGameContinue* cont = UIGameContinue::Instance()) cont->SetGameContinueUsed(false);
  // The offer belongs to the time between runs, so it goes down as the run starts and OnHide()
  // raises it again.
  if (_displayType == DisplayRewardBasedVideoAdType::AdsTemporarilyDisabled)
    _adsTemporarilyDisabledOfferOn = false;
  else
    _currencyOfferOn = false;
  ApplyOfferVisibility();
  UIGameHooks& hooks = UIGameHooks::Get();
  // The reset comes before UpdateMissionInfo(), so the line is written from the mission state that
  // follows it.
  if (hooks.resetMissionCompleteDuringGameplay) hooks.resetMissionCompleteDuringGameplay();
  UpdateMissionInfo();
  if (hooks.displayBanner) hooks.displayBanner();
  AnalyticsController::CustomEvent("UIGame");
}

void UIGame::OnHide() {
  UIGameHooks& hooks = UIGameHooks::Get();
  if (hooks.hideBanner) hooks.hideBanner();
  if (_displayType == DisplayRewardBasedVideoAdType::AdsTemporarilyDisabled) {
    const SaveGameData* save = Save();
    _adsTemporarilyDisabledOfferOn = !(save && save->AdsTemporarilyDisabled);
  } else {
    _currencyOfferOn = true;
  }
  ApplyOfferVisibility();
}

void UIGame::UpdateMissionInfo() {
  MissionView view;
  const auto& source = UIGameHooks::Get().mission;
  // The source both answers whether there are missions and fills the view, so the view is used
  // only after a true.
  const bool missions = source && source(view);
  SetActive(_parts.missionObject, missions);
  if (!missions) return;
  if (view.missionCompleteDuringGameplay) {
    Write(_parts.missionContentText, view.previous ? std::string_view(view.previous->Content) : "");
    Write(_parts.missionCurrentCounterText, "");
    Write(_parts.missionMaxCounterText, "");
    if (_parts.missionCompleteText) SetActive(_parts.missionCompleteText->gameObject(), true);
    return;
  }
  const MissionData* m = view.current;
  // The null test must stay first, as the last one reads through m. Mission 5 with a last mission
  // of 4 counts as all done, and so does a counter of 3 out of 3.
  const bool allDone =
      !m || view.currentMission > view.lastMission || m->CurrentCounter >= m->MaxCounter;
  if (allDone) {
    Write(_parts.missionContentText, kMissionsCompleteText);
    Write(_parts.missionCurrentCounterText, "");
    Write(_parts.missionMaxCounterText, "");
  } else {
    Write(_parts.missionContentText, m->Content);
    // format_to_n stops at the given size and end.out marks where it stopped, so the view's length
    // is right without a terminator. Counters 3 and 10 give "3" here and "/10" below.
    auto end = fmt::format_to_n(_counterBuffer, sizeof _counterBuffer - 1, "{}", m->CurrentCounter);
    Write(_parts.missionCurrentCounterText,
          std::string_view(_counterBuffer, static_cast<std::size_t>(end.out - _counterBuffer)));
    end = fmt::format_to_n(_maxBuffer, sizeof _maxBuffer - 1, "/{}", m->MaxCounter);
    Write(_parts.missionMaxCounterText,
          std::string_view(_maxBuffer, static_cast<std::size_t>(end.out - _maxBuffer)));
  }
  if (_parts.missionCompleteText) SetActive(_parts.missionCompleteText->gameObject(), false);
}

void UIGame::FlairMissionInfo() {
  MissionView view;
  const auto& source = UIGameHooks::Get().mission;
  if (!source || !source(view)) return;
  // Jumps to the flash colour within 0.01, holds it, then fades to the given colour. The counter's
  // flash lasts 0.01 + 0.1 + 0.4 = 0.51; the completion one lasts 2.51, in step with its 2.5
  // punch.
  auto colourSequence = [](engine::Text* t, engine::Color back, float hold, float fade) {
    engine::Sequence s = engine::Tweens::Sequence();
    auto get = [t] { return t->GetColor(); };
    auto set = [t](engine::Color c) { t->SetColor(c); };
    s.Append(engine::Tweens::To(get, set, kFlairColor, 0.01f).SetTarget(t))
        .AppendInterval(hold)
        .Append(engine::Tweens::To(get, set, back, fade).SetTarget(t));
    s.SetTarget(t);
    return engine::Tween(s);
  };
  if (!view.missionCompleteDuringGameplay) {
    engine::Text* t = _parts.missionCurrentCounterText;
    if (!t) return;
    // A flash still running ends where it started, so flashes never drift the colour.
    _counterFlair.Kill(true);
    _counterFlair = colourSequence(t, _missionCurrentCounterTextSourceColor, 0.1f, 0.4f);
    return;
  }
  engine::Text* t = _parts.missionCompleteText;
  if (t) {
    _completeFlair.Kill(true);
    // The punch is finished as well, so the next one starts from the resting scale and not from a
    // half-punched one.
    _completePunch.Kill(true);
    if (engine::RectTransform* r = _missionCompleteTextRect.Get())
      _completePunch =
          engine::Tweens::PunchScale(r->transform(), {0.1f, 0.1f, 0.1f}, 2.5f, 10, 0.f);
    _completeFlair = colourSequence(t, _missionCompleteTextSourceColor, 1.f, 1.5f);
  }
  AudioController::Play(SoundEffectType::MissionComplete);
}

void UIGame::SetPauseButtonInteractableState(bool state) {
  if (_parts.pauseButton) _parts.pauseButton->SetInteractable(state);
}

void UIGame::Update() {
  if (_displayType == DisplayRewardBasedVideoAdType::AdsTemporarilyDisabled) AdFreeCountdown();
  // The ad controller's readiness changes on its own: follow it while a button could be up.
  if (_currencyOfferOn || _adsTemporarilyDisabledOfferOn) ApplyOfferVisibility();
}

void UIGame::AdFreeCountdown() {
  SaveGameData* save = Save();
  if (!save) return;
  // With the hour over, the offer returns only on the main menu. The shown seconds go back to -1,
  // a value no countdown produces, so the next hour's first text is always written.
  if (!save->AdsTemporarilyDisabled) {
    SetActive(_parts.adFreeObject, false);
    _adFreeShownSeconds = -1;
    UIController* ui = UIController::Instance();
    if (ui && ui->ActiveUI() == UIController::UIType::MainMenu && !_adsTemporarilyDisabledOfferOn) {
      _adsTemporarilyDisabledOfferOn = true;
      ApplyOfferVisibility();
    }
    return;
  }
  if (_adsTemporarilyDisabledOfferOn) {
    _adsTemporarilyDisabledOfferOn = false;
    ApplyOfferVisibility();
  }
  engine::DateTime now = engine::LocalNow();
  // Dropping the fraction makes the count move in whole seconds.
  now.subsecondTicks = 0;
  const std::optional<engine::DateTime> start =
      engine::ParseStoredDateTime(save->AdsTemporarilyDisabledTimeLeft);
  // An unreadable start time cannot be counted from: the hour is over rather than endless.
  const std::int64_t elapsedTicks = start ? engine::ToTicks(now) - engine::ToTicks(*start)
                                          : kAdFreeMinutes * engine::kTicksPerMinute;
  const float minutes = static_cast<float>(static_cast<double>(elapsedTicks) /
                                           static_cast<double>(engine::kTicksPerMinute));
  // The minutes are rounded to the nearest whole, so the end comes half a minute before the full
  // time: with kAdFreeMinutes at 60, 59.5 already rounds to 60.
  if (std::nearbyint(minutes) >= static_cast<float>(kAdFreeMinutes)) {
    save->AdsTemporarilyDisabled = false;
    // Stored at once, so the ended hour does not come back with the next load.
    if (SaveGameController* s = SaveGameController::Instance()) s->SaveGame();
    SetActive(_parts.adFreeObject, false);
    _adFreeShownSeconds = -1;
    return;
  }
  // With 60 minutes and 90 seconds elapsed, 3600 - 90 leaves 3510, shown as 58:30. A clock set
  // back makes the elapsed time negative, and the clamp then holds the display at 60:00.
  const std::int64_t left = kAdFreeMinutes * 60 - elapsedTicks / engine::kTicksPerSecond;
  WriteAdFree(static_cast<int>(std::clamp<std::int64_t>(left, 0, kAdFreeMinutes * 60)));
}

void UIGame::WriteAdFree(int secondsLeft) {
  SetActive(_parts.adFreeObject, true);
  // The text changes once a second though this runs every frame. The seconds are recorded only
  // when there is a text to write them to.
  if (secondsLeft == _adFreeShownSeconds || !_parts.adFreeText) return;
  _adFreeShownSeconds = secondsLeft;
  auto end = fmt::format_to_n(_adFreeBuffer, sizeof _adFreeBuffer - 1, "NO ADS {:02}:{:02}",
                              secondsLeft / 60, secondsLeft % 60);
  _parts.adFreeText->SetText(
      std::string_view(_adFreeBuffer, static_cast<std::size_t>(end.out - _adFreeBuffer)));
}

}  // namespace game
