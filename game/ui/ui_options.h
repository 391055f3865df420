#pragma once
// The settings screen: music and effects loudness, vibration and the tutorial, in one of two
// layouts (volume sliders with two toggles, or four on/off image buttons). Every change
// applies at once and goes into the save record; leaving the screen writes the save file.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class GameObject;
class Image;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class UIOptions : public SingletonComponent<UIOptions, UIScreen> {
 public:
  enum class UIOptionsType : std::int32_t {
    Default = 0,  // two volume sliders and two toggles
    Image = 1,    // four on/off image buttons
  };

  struct Def {
    UIOptionsType type = UIOptionsType::Default;
    // Default layout.
    engine::Slider* backgroundMusicSlider = nullptr;
    engine::Slider* soundEffectsSlider = nullptr;
    engine::Toggle* vibrateToggle = nullptr;
    engine::Toggle* tutorialToggle = nullptr;
    // Image layout: one image per setting and its two sprites.
    engine::Image* musicImage = nullptr;
    engine::Image* soundImage = nullptr;
    engine::Image* vibrateImage = nullptr;
    engine::Image* tutorialImage = nullptr;
    std::string musicOnSprite = "ui/icon_music_on", musicOffSprite = "ui/icon_music_off";
    std::string soundOnSprite = "ui/icon_sound_on", soundOffSprite = "ui/icon_sound_off";
    std::string vibrateOnSprite = "ui/icon_vibration_on",
                vibrateOffSprite = "ui/icon_vibration_off";
    std::string tutorialOnSprite = "ui/icon_tutorial_on",
                tutorialOffSprite = "ui/icon_tutorial_off";
    // Opens the reset confirmation. Empty: the reset does nothing.
    std::function<void()> confirmResetGame;
  };

  UIOptions() : SingletonComponent(UIController::UIType::Options) {}
  explicit UIOptions(Def def);

  // While it lives it answers the confirm dialog's updateOptionsUI hook (after a reset).
  void Awake() override;
  void Start() override;
  void OnInstanceDestroy() override;

  UIOptionsType Layout() const { return _uiOptionsType; }
  // The live screen's layout; Default while there is none (the audio controller asks).
  static UIOptionsType CurrentUIOptions() {
    UIOptions* options = Instance();
    return options ? options->_uiOptionsType : UIOptionsType::Default;
  }

  // Slider handlers: the loudness now, the saved volume for later.
  void SetBackgroundMusicVolume(float volume);
  void SetSoundEffectsVolume(float volume);
  // Button and toggle handlers.
  void SwitchBackgroundMusic();
  void SwitchSoundEffects();
  void SwitchVibrate();
  void SwitchTutorial();
  // The saved setting onto the audio controller and the widgets.
  void SetupBackgroundMusic();
  void SetupSoundEffects();
  void SetupVibrate();
  void SetupTutorial();
  // All four setups, in that order (start-up and after a game reset).
  void UpdateGameUI();
  // The reset button: the confirmation, then the equipped item is put back on.
  void ConfirmResetGame();

 protected:
  void OnHide() override;

 private:
  void ShowFlag(engine::Toggle* toggle, engine::Image* image, bool on, const std::string& onSprite,
                const std::string& offSprite);

  UIOptionsType _uiOptionsType = UIOptionsType::Default;
  engine::Ref<engine::Slider> _backgroundMusicSlider;
  engine::Ref<engine::Slider> _soundEffectsSlider;
  engine::Ref<engine::Toggle> _vibrateToggle;
  engine::Ref<engine::Toggle> _tutorialToggle;
  engine::Ref<engine::Image> _musicImage;
  engine::Ref<engine::Image> _soundImage;
  engine::Ref<engine::Image> _vibrateImage;
  engine::Ref<engine::Image> _tutorialImage;
  std::string _musicOnSprite, _musicOffSprite, _soundOnSprite, _soundOffSprite;
  std::string _vibrateOnSprite, _vibrateOffSprite, _tutorialOnSprite, _tutorialOffSprite;
  std::function<void()> _confirmResetGame;
};

}  // namespace game
