// The options screen: each change is heard at once, kept in the save record and written when
// the screen is left; both layouts drive the mixer the way the audio controller restores it.
#include "game/ui/ui_options.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/ui/ui_confirm.h"
#include "tests/game/ui/menu_screens_fixture.h"

namespace {

using game::AudioController;
using game::UIOptions;
constexpr const char* kMusic = "BGMControllerVolume";
constexpr const char* kEffects = "SFXControllerVolume";
const std::string kPanel = "UI Options/Content/Options Panel/";

struct OptionsTest : ::testing::Test, game::test::MenuFixture {
  UIOptions* Build() {
    game::BuildUIOptions(context);
    runtime.Frame();  // Start: the saved settings onto the mixer and the widgets
    return UIOptions::Instance();
  }
};

// The reset button asks first; No keeps everything, Yes starts a fresh save on the main menu
// and the options show it when they are opened again.
TEST_F(OptionsTest, ResetAsksFirstAndAYesRefreshesTheOptionsFromTheFreshSave) {
  using UIType = game::UIController::UIType;
  game::BuildUIMainMenu(context);
  game::BuildUIConfirm(context);
  Build();
  ui->DisplayUIMainMenu();
  ui->DisplayUIOptions();
  Find<engine::Slider>(kPanel + "Music Slider")->SetValue(0.25f);
  Find<engine::Toggle>(kPanel + "Vibration Toggle")->SetIsOn(false);
  ASSERT_FALSE(Data().VibrateEnabled);
  auto press = [&](const std::string& path) { Find<engine::Button>(path)->Press(); };

  press(kPanel + "Reset Game Button");
  ASSERT_EQ(ui->ActiveUI(), UIType::Confirm);
  EXPECT_EQ(game::UIConfirm::Instance()->Confirm(), game::UIConfirm::ConfirmType::ResetGame);
  press("UI Confirm/Content/Panel/No Button");
  EXPECT_EQ(ui->ActiveUI(), UIType::Options);
  EXPECT_FLOAT_EQ(Data().BackgroundMusicVolume, 0.25f);

  press(kPanel + "Reset Game Button");
  press("UI Confirm/Content/Panel/Yes Button");
  EXPECT_EQ(ui->ActiveUI(), UIType::MainMenu);
  EXPECT_FLOAT_EQ(Data().BackgroundMusicVolume, 1.f);
  EXPECT_FLOAT_EQ(Find<engine::Slider>(kPanel + "Music Slider")->Value(), 1.f);
  EXPECT_TRUE(Find<engine::Toggle>(kPanel + "Vibration Toggle")->IsOn());
  EXPECT_FLOAT_EQ(Decibels(kMusic), 0.f);
}

TEST(OptionsLayout, TheAudioControllerAsksForTheSliderLayoutWithoutAScreen) {
  EXPECT_EQ(UIOptions::CurrentUIOptions(), UIOptions::UIOptionsType::Default);
}

TEST_F(OptionsTest, StartShowsAndAppliesTheSavedVolumes) {
  Data().BackgroundMusicVolume = 0.25f;
  Data().SoundEffectsVolume = 0.5f;
  Data().VibrateEnabled = false;
  Build();
  EXPECT_FLOAT_EQ(Find<engine::Slider>(kPanel + "Music Slider")->Value(), 0.25f);
  EXPECT_FLOAT_EQ(Find<engine::Slider>(kPanel + "Effects Slider")->Value(), 0.5f);
  EXPECT_FALSE(Find<engine::Toggle>(kPanel + "Vibration Toggle")->IsOn());
  EXPECT_TRUE(Find<engine::Toggle>(kPanel + "Tutorial Toggle")->IsOn());
  EXPECT_FLOAT_EQ(Decibels(kMusic), AudioController::VolumeToDecibels(0.25f));
  EXPECT_FLOAT_EQ(Decibels(kEffects), AudioController::VolumeToDecibels(0.5f));
}

TEST_F(OptionsTest, SlidersAreHeardAtOnceAndReachTheFileWhenTheScreenIsLeft) {
  UIOptions* options = Build();
  ui->PushUI(game::UIController::UIType::MainMenu);
  options->Display(false);
  Find<engine::Slider>(kPanel + "Music Slider")->SetValue(0.5f);
  Find<engine::Slider>(kPanel + "Effects Slider")->SetValue(1.7f);  // the slider keeps to 0..1
  EXPECT_FLOAT_EQ(Decibels(kMusic), AudioController::VolumeToDecibels(0.5f));
  EXPECT_FLOAT_EQ(Decibels(kEffects), 0.f);
  EXPECT_FLOAT_EQ(Data().BackgroundMusicVolume, 0.5f);
  Flush();
  EXPECT_TRUE(writes.empty()) << "a slider moved writes nothing yet";

  options->Hide(false);
  Flush();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_NE(writes[0].find("\"BackgroundMusicVolume\": 0.5"), std::string::npos) << writes[0];
}

TEST_F(OptionsTest, TheTogglesClickAndStoreTheirFlags) {
  Build();
  struct Case {
    const char* toggle;
    bool game::SaveGameData::*flag;
  };
  for (Case c : {Case{"Vibration Toggle", &game::SaveGameData::VibrateEnabled},
                 Case{"Tutorial Toggle", &game::SaveGameData::TutorialEnabled}}) {
    SCOPED_TRACE(c.toggle);
    LetSoundsEnd();
    ClickOn(kPanel + c.toggle);
    EXPECT_FALSE(Data().*c.flag);
    EXPECT_FALSE(Find<engine::Toggle>(kPanel + c.toggle)->IsOn());
    EXPECT_EQ(Sounding(), 1u);
    ClickOn(kPanel + c.toggle);
    EXPECT_TRUE(Data().*c.flag);
  }
  // The volumes are not touched by the flags of this layout.
  EXPECT_TRUE(Data().BackgroundMusicEnabled);
}

// The on/off layout: the flags count, as full volume or silence, whatever volume is saved.
TEST_F(OptionsTest, TheImageLayoutSwitchesBetweenSilenceAndFullVolume) {
  engine::GameObject* screen = canvasObject->CreateChild("Image Options");
  screen->CreateChild("Content");
  UIOptions::Def def;
  def.type = UIOptions::UIOptionsType::Image;
  def.musicImage = screen->CreateChild("Music")->AddComponent<engine::Image>();
  def.soundImage = screen->CreateChild("Sound")->AddComponent<engine::Image>();
  def.vibrateImage = screen->CreateChild("Vibrate")->AddComponent<engine::Image>();
  auto* options = screen->AddComponent<UIOptions>(def);
  Data().BackgroundMusicVolume = Data().SoundEffectsVolume = 0.25f;
  runtime.Frame();
  ASSERT_EQ(UIOptions::CurrentUIOptions(), UIOptions::UIOptionsType::Image);
  EXPECT_FLOAT_EQ(Decibels(kMusic), 0.f);

  options->SwitchBackgroundMusic();
  EXPECT_FALSE(Data().BackgroundMusicEnabled);
  EXPECT_FLOAT_EQ(Decibels(kMusic), -80.f);
  EXPECT_EQ(def.musicImage->SpriteName(), "ui/icon_music_off");
  options->SwitchSoundEffects();
  EXPECT_FLOAT_EQ(Decibels(kEffects), -80.f);
  options->SwitchVibrate();  // no toggle here: the flag flips
  EXPECT_FALSE(Data().VibrateEnabled);
  EXPECT_EQ(def.vibrateImage->SpriteName(), "ui/icon_vibration_off");

  // After an ad the audio controller restores the flags, not the saved volumes.
  AudioController::Instance()->StopAudio();
  options->SwitchBackgroundMusic();
  AudioController::Instance()->SetAudioToNormalValue();
  EXPECT_FLOAT_EQ(Decibels(kMusic), 0.f);
  EXPECT_FLOAT_EQ(Decibels(kEffects), -80.f);
}

TEST_F(OptionsTest, AfterAnAdTheSliderLayoutRestoresTheSavedVolumes) {
  Build();
  Find<engine::Slider>(kPanel + "Music Slider")->SetValue(0.5f);
  AudioController::Instance()->StopAudio();
  EXPECT_FLOAT_EQ(Decibels(kMusic), -80.f);
  AudioController::Instance()->SetAudioToNormalValue();
  EXPECT_NEAR(Decibels(kMusic), -16.37f, 0.01f);
  EXPECT_FLOAT_EQ(Decibels(kEffects), 0.f);
}

}  // namespace
