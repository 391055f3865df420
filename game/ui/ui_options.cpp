/*
 * Keeps the saved options, the audio controller and the on-screen controls in step. A volume
 * setter clamps the value and sends it to both audio and the record, while a Switch method changes
 * the record and then calls the matching Setup method, which reads it back and shows it. The
 * Default type works with sliders and toggles, the Image type with on/off flags and sprites.
 * UpdateGameUI runs all four Setup methods, at Start and through the confirm hook. Changes stay in
 * memory until OnHide saves the game.
 */
#include "game/ui/ui_options.h"

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/audio/audio_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/ui/ui_confirm.h"
#include "game/world/player_controller.h"

namespace game {

namespace {

// Null when there is no save controller; callers then leave the record and the controls alone.
SaveGameData* Saved() {
  SaveGameController* save = SaveGameController::Instance();
  return save ? &save->SaveGameData() : nullptr;
}

// A slider hands over what the pointer says; the record only ever holds 0..1.
float Clamped(float volume) {
  if (!(volume > 0.f)) return 0.f;  // NaN too
  return volume > 1.f ? 1.f : volume;
}

void Click() {
  AudioController::Play(SoundEffectType::ButtonClick);
}

}  // namespace

UIOptions::UIOptions(Def def)
    : SingletonComponent(UIController::UIType::Options),
      _uiOptionsType(def.type),
      _backgroundMusicSlider(def.backgroundMusicSlider),
      _soundEffectsSlider(def.soundEffectsSlider),
      _vibrateToggle(def.vibrateToggle),
      _tutorialToggle(def.tutorialToggle),
      _musicImage(def.musicImage),
      _soundImage(def.soundImage),
      _vibrateImage(def.vibrateImage),
      _tutorialImage(def.tutorialImage),
      _musicOnSprite(std::move(def.musicOnSprite)),
      _musicOffSprite(std::move(def.musicOffSprite)),
      _soundOnSprite(std::move(def.soundOnSprite)),
      _soundOffSprite(std::move(def.soundOffSprite)),
      _vibrateOnSprite(std::move(def.vibrateOnSprite)),
      _vibrateOffSprite(std::move(def.vibrateOffSprite)),
      _tutorialOnSprite(std::move(def.tutorialOnSprite)),
      _tutorialOffSprite(std::move(def.tutorialOffSprite)),
      _confirmResetGame(std::move(def.confirmResetGame)) {}

void UIOptions::Awake() {
  // An instance that fails to claim the singleton must not replace the hook.
  if (!Claim()) return;
  // The lambda looks the instance up on each call instead of capturing this, so it does nothing
  // when no options screen exists.
  ConfirmHooks::Get().updateOptionsUI = [] {
    if (UIOptions* options = Instance()) options->UpdateGameUI();
  };
}

// Empties the hook, so no callback is left behind once the instance is gone.
void UIOptions::OnInstanceDestroy() {
  ConfirmHooks::Get().updateOptionsUI = {};
}

// Nothing else applies the saved loudness when the app starts; the age gate will again once
// it knows the player's age.
void UIOptions::Start() {
  if (Claimed()) UpdateGameUI();
}

// Audio follows at once, so the change is heard while the slider moves. The slider is not written
// back, as it is where the value came from.
void UIOptions::SetBackgroundMusicVolume(float volume) {
  volume = Clamped(volume);
  if (AudioController* audio = AudioController::Instance()) audio->SetBackgroundMusicVolume(volume);
  if (SaveGameData* data = Saved()) data->BackgroundMusicVolume = volume;
}

void UIOptions::SetSoundEffectsVolume(float volume) {
  volume = Clamped(volume);
  if (AudioController* audio = AudioController::Instance()) audio->SetSoundEffectsVolume(volume);
  if (SaveGameData* data = Saved()) data->SoundEffectsVolume = volume;
}

void UIOptions::SwitchBackgroundMusic() {
  Click();
  // Only the Image type turns this flag into sound; with the Default type, SetupBackgroundMusic
  // goes by the saved volume instead.
  if (SaveGameData* data = Saved()) data->BackgroundMusicEnabled = !data->BackgroundMusicEnabled;
  SetupBackgroundMusic();
}

void UIOptions::SwitchSoundEffects() {
  Click();
  if (SaveGameData* data = Saved()) data->SoundEffectsEnabled = !data->SoundEffectsEnabled;
  SetupSoundEffects();
}

void UIOptions::SwitchVibrate() {
  Click();
  if (SaveGameData* data = Saved()) {
    engine::Toggle* toggle = _vibrateToggle.Get();
    // A Default toggle already holds the player's new choice, so it is copied; inverting the
    // record could drift from what the toggle shows. An image has no state of its own, so there
    // the record is flipped. With no toggle the value stays.
    if (_uiOptionsType == UIOptionsType::Default)
      data->VibrateEnabled = toggle ? toggle->IsOn() : data->VibrateEnabled;
    else
      data->VibrateEnabled = !data->VibrateEnabled;
  }
  SetupVibrate();
}

void UIOptions::SwitchTutorial() {
  Click();
  if (SaveGameData* data = Saved()) {
    engine::Toggle* toggle = _tutorialToggle.Get();
    // Same rule as SwitchVibrate: copy the toggle, or flip the record when an image stands in for
    // it.
    if (_uiOptionsType == UIOptionsType::Default)
      data->TutorialEnabled = toggle ? toggle->IsOn() : data->TutorialEnabled;
    else
      data->TutorialEnabled = !data->TutorialEnabled;
  }
  SetupTutorial();
}

void UIOptions::SetupBackgroundMusic() {
  const SaveGameData* data = Saved();
  if (!data) return;
  AudioController* audio = AudioController::Instance();
  if (_uiOptionsType == UIOptionsType::Image) {
    // The Image type knows only full or silent: with a saved volume of 0.3 and music enabled it
    // plays at 1. The saved volume itself is left unchanged.
    if (audio) audio->SetBackgroundMusicVolume(data->BackgroundMusicEnabled ? 1.f : 0.f);
    ShowFlag(nullptr, _musicImage.Get(), data->BackgroundMusicEnabled, _musicOnSprite,
             _musicOffSprite);
  } else {
    if (audio) audio->SetBackgroundMusicVolume(data->BackgroundMusicVolume);
    // Set without notifying, so showing the saved value does not come back as if the player had
    // moved the slider.
    if (engine::Slider* slider = _backgroundMusicSlider.Get())
      slider->SetValueWithoutNotify(data->BackgroundMusicVolume);
  }
}

void UIOptions::SetupSoundEffects() {
  const SaveGameData* data = Saved();
  if (!data) return;
  AudioController* audio = AudioController::Instance();
  if (_uiOptionsType == UIOptionsType::Image) {
    // Full or silent here too, without touching the saved effects volume.
    if (audio) audio->SetSoundEffectsVolume(data->SoundEffectsEnabled ? 1.f : 0.f);
    ShowFlag(nullptr, _soundImage.Get(), data->SoundEffectsEnabled, _soundOnSprite,
             _soundOffSprite);
  } else {
    if (audio) audio->SetSoundEffectsVolume(data->SoundEffectsVolume);
    if (engine::Slider* slider = _soundEffectsSlider.Get())
      slider->SetValueWithoutNotify(data->SoundEffectsVolume);
  }
}

void UIOptions::SetupVibrate() {
  if (const SaveGameData* data = Saved())
    ShowFlag(_vibrateToggle.Get(), _vibrateImage.Get(), data->VibrateEnabled, _vibrateOnSprite,
             _vibrateOffSprite);
}

void UIOptions::SetupTutorial() {
  if (const SaveGameData* data = Saved())
    ShowFlag(_tutorialToggle.Get(), _tutorialImage.Get(), data->TutorialEnabled, _tutorialOnSprite,
             _tutorialOffSprite);
}

// The type decides which control is used, and a missing one is skipped. The toggle is set without
// notifying, so showing a flag does not count as a switch by the player.
void UIOptions::ShowFlag(engine::Toggle* toggle, engine::Image* image, bool on,
                         const std::string& onSprite, const std::string& offSprite) {
  if (_uiOptionsType == UIOptionsType::Default) {
    if (toggle) toggle->SetIsOnWithoutNotify(on);
  } else if (image) {
    image->SetSprite(on ? onSprite : offSprite);
  }
}

// The Setup methods only read the record, so this can be repeated at any time, for example after
// the record was changed elsewhere.
void UIOptions::UpdateGameUI() {
  SetupBackgroundMusic();
  SetupSoundEffects();
  SetupVibrate();
  SetupTutorial();
}

void UIOptions::ConfirmResetGame() {
  // The callback comes first, so EquipShopItem works with whatever state it leaves behind. Without
  // a callback the item is still equipped.
  if (_confirmResetGame) _confirmResetGame();
  if (PlayerController* player = PlayerController::Instance()) player->EquipShopItem();
}

// The one place here that saves the game. Slider moves call the volume setters often, and this way
// they do not each trigger a save.
void UIOptions::OnHide() {
  if (SaveGameController* save = SaveGameController::Instance()) save->SaveGame();
}

}  // namespace game
