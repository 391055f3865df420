// The whole game scene on a headless runtime, with its shipped data: what a run does with
// nobody at the controls, what the bot's long run does to the coal pool, where start-up
// lands and what it plays, what a lost focus does mid-run, the bot working the screens, and
// what the very first drawn frame of the game scene shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/audio/audio_controller.h"
#include "game/debug/autoplay_bot.h"
#include "game/frame/save_game_controller.h"
#include "game/frame/save_game_format.h"
#include "game/pool/pool_controller.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/scenes/screen_kit.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_screen.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"
#include "game/world/world_dressing.h"

namespace {

using State = game::WorldController::GameStateType;
using UIType = game::UIController::UIType;

// Where a screen has not been built yet, a plain one stands in with the buttons a player
// taps, wired as the real screen wires them; a built screen is left alone.
class StandInScreen : public game::UIScreen {
 public:
  using UIScreen::UIScreen;

 protected:
  void OnDisplay() override {
    if (Type() != UIType::Game) return;
    if (auto* w = game::WorldController::Instance()) w->StartGame();
  }
};

void StandIn(engine::Scene& scene, UIType type,
             std::initializer_list<std::pair<const char*, void (*)()>> buttons) {
  // Built but not yet awake: the registry is found on its canvas in the loading scene.
  game::UIController* ui = nullptr;
  for (engine::GameObject* root : scene.Roots())
    if (root->Name() == "Canvas") ui = root->GetComponent<game::UIController>();
  if (!ui || ui->Screen(type)) return;
  engine::GameObject* content = nullptr;
  game::UIAnimator::Def def;
  def.backgroundRect = ui->UIBackgroundRect();
  def.backgroundButton = ui->UIBackgroundButton();
  engine::GameObject* canvas = ui->gameObject();
  engine::GameObject* o = game::kit::ScreenObject(
      canvas, std::string("Stand-in ") + game::UITypeName(type), def, &content);
  float x = -200.f;
  for (auto [name, action] : buttons) {
    game::kit::TextButton(content, name, name, {0.5f, 0.5f}, {x, 0.f}, {300.f, 90.f})
        ->onClick.AddListener(action);
    x += 400.f;
  }
  ui->RegisterScreen(o->AddComponent<StandInScreen>(type));
}

void StandInScreens(engine::Scene& scene) {
  using game::UIController;
  StandIn(scene, UIType::Game, {});
  StandIn(scene, UIType::MainMenu,
          {{"Play Button", [] { UIController::Instance()->DisplayUIGame(); }}});
  StandIn(scene, UIType::Pause, {{"Resume Button", [] { UIController::Instance()->UIHide(); }}});
  StandIn(scene, UIType::GameOver,
          {{"Play Again Button", [] { UIController::Instance()->DisplayUIGame(); }},
           {"Home Button", [] { UIController::Instance()->DisplayUIMainMenu(); }}});
}

float MixerLevel(const char* parameter) {
  float dB = 1.f;
  engine::AudioSystem::Get()->Mixer().GetFloat(parameter, dB);
  return dB;
}

// Boot and game scenes in a fresh data folder, with or without the bot.
class GameRun : public ::testing::Test {
 protected:
  void Build(bool bot, bool standIns = false) {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "stoker-run-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    ASSERT_TRUE(engine::SetDataFolder(folder_));
    // Without the bot nobody answers the age gate or plays the tutorial: a player who did both
    // in an earlier session.
    if (savedText_.empty() && !bot) {
      game::SaveGameData answered;
      answered.AgeRangeType = game::AgeRangeType::EighteenAndOlder;
      answered.TutorialEnabled = false;
      savedText_ = game::SerializeWithDigest(answered);
    }
    if (!savedText_.empty()) std::ofstream(folder_ / "GameData.dat") << savedText_;
    game::RunStats::Get() = {};
    game::InstallGameSystems(rt, {.input = true});
    game::SceneOptions options;
    options.Templates = game::WorldTemplates();
    // The stand-ins join in the same stage, before the first screen is handed over.
    options.ContentStages.push_back([standIns](engine::Scene& s) {
      game::BuildGameWorld(s);
      if (standIns) StandInScreens(s);
    });
    if (bot)
      options.ContentStages.push_back([](engine::Scene&) {
        engine::CreateObject("Autoplay Bot")->AddComponent<game::AutoplayBot>();
      });
    status_ = game::RegisterScenes(rt, options);
  }
  ~GameRun() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Frames until the director exists, i.e. the game scene has just been switched in.
  bool RunUntilTheGameScene() {
    for (int i = 0; i < 1200; ++i) {
      rt.Frame();
      if (game::WorldController::Instance()) return true;
    }
    return false;
  }

  // A save from an earlier session whose player switched the tutorial off: a run is a run.
  void TutorialSwitchedOff() {
    game::SaveGameData saved;
    saved.TutorialEnabled = false;
    saved.AgeRangeType = game::AgeRangeType::EighteenAndOlder;
    savedText_ = game::SerializeWithDigest(saved);
  }

  int CoalPoolSize() const {
    const game::PoolData* pool = game::PoolController::Instance()->Pool(game::PoolType::Coal);
    return static_cast<int>(pool->PooledObjectList.size());
  }

  engine::Runtime rt{{.headless = true}};
  std::filesystem::path folder_;
  std::shared_ptr<const game::StartupStatus> status_;
  std::string savedText_;  // a save file from an earlier session, when set
};

TEST_F(GameRun, WithNoInputNoCoalReachesTheBucket) {
  TutorialSwitchedOff();
  Build(false);
  ASSERT_TRUE(RunUntilTheGameScene());
  game::UIController::StartRun();  // as Play would, with nobody at the controls after it
  // Undefended, the enemies would end the run early: the boiler is topped up by hand (which
  // counts no delivery) so eight coal patterns come and drift past the train.
  for (int s = 0; s < 40; ++s) {
    rt.RunSeconds(1.0);
    if (auto* train = game::TrainController::Instance()) train->IncreaseHealth(100);
  }
  ASSERT_FALSE(status_->Failed) << status_->Message;
  ASSERT_EQ(game::RunStats::Get().runs, 1);
  EXPECT_GT(game::WorldController::Instance()->CurrentScore(), 60);
  EXPECT_EQ(game::RunStats::Get().coalDelivered, 0);
}

TEST_F(GameRun, TheBotsLongRunKeepsReusingTheSameCoal) {
  engine::Random::Seed(5);
  Build(true);
  ASSERT_TRUE(RunUntilTheGameScene());
  rt.RunSeconds(150.0);
  const int early = CoalPoolSize();
  rt.RunSeconds(150.0);
  ASSERT_FALSE(status_->Failed) << status_->Message;
  EXPECT_GT(game::RunStats::Get().coalDelivered, 10);
  EXPECT_EQ(CoalPoolSize(), early);
}

TEST_F(GameRun, StartUpLandsOnTheMainMenuWithTheFirstTrackAndTheSavedVolumes) {
  // A save from an earlier session, music at half, effects off on their slider.
  game::SaveGameData saved;
  saved.BackgroundMusicVolume = 0.5f;
  saved.SoundEffectsVolume = 0.f;
  saved.AgeRangeType = game::AgeRangeType::EighteenAndOlder;
  savedText_ = game::SerializeWithDigest(saved);
  Build(false, true);
  ASSERT_TRUE(RunUntilTheGameScene());
  rt.Frame();
  game::UIController* ui = game::UIController::Instance();
  EXPECT_EQ(ui->UIStack(), (std::vector<UIType>{UIType::Display, UIType::MainMenu}));
  game::AudioController* audio = game::AudioController::Instance();
  ASSERT_GE(audio->MusicSources().size(), 2u);
  EXPECT_TRUE(audio->MusicSources()[0]->IsPlaying());
  EXPECT_FALSE(audio->MusicSources()[1]->IsPlaying());
  EXPECT_EQ(audio->PlayingBackgroundMusicIndex(), 0);
  EXPECT_NEAR(MixerLevel("BGMControllerVolume"), -16.37f, 0.01f);
  EXPECT_FLOAT_EQ(MixerLevel("SFXControllerVolume"), -80.f);
  // Nothing in the game scene moved on its own: no run until Play.
  rt.RunSeconds(2.0);
  EXPECT_EQ(game::RunStats::Get().runs, 0);
  EXPECT_EQ(ui->ActiveUI(), UIType::MainMenu);
}

TEST_F(GameRun, LosingFocusMidRunPausesItAndSilencesTheAudioUntilItIsBack) {
  TutorialSwitchedOff();
  Build(false, true);
  ASSERT_TRUE(RunUntilTheGameScene());
  game::UIController::StartRun();
  rt.RunSeconds(5.0);  // past the start countdown: a live run
  game::UIController* ui = game::UIController::Instance();
  ASSERT_EQ(ui->ActiveUI(), UIType::Game);
  const float music = MixerLevel("BGMControllerVolume");
  rt.SetApplicationPaused(true);
  EXPECT_EQ(ui->ActiveUI(), UIType::Pause);
  EXPECT_FLOAT_EQ(MixerLevel("BGMControllerVolume"), -80.f);
  EXPECT_FLOAT_EQ(MixerLevel("SFXControllerVolume"), -80.f);
  rt.SetApplicationPaused(false);
  EXPECT_EQ(ui->ActiveUI(), UIType::Pause);  // the player resumes when ready
  EXPECT_FLOAT_EQ(MixerLevel("BGMControllerVolume"), music);
}

TEST_F(GameRun, TheBotPlaysThroughTheScreensByTappingTheirButtons) {
  engine::Random::Seed(3);
  Build(true, true);
  ASSERT_TRUE(RunUntilTheGameScene());
  auto* bot = rt.FindObjectOfType<game::AutoplayBot>();
  ASSERT_NE(bot, nullptr);
  // Runs end sooner with a boiler emptied by hand; a continue taken keeps the same run going,
  // so it takes more than three ends to play three runs.
  for (int end = 0; end < 8 && game::RunStats::Get().runs < 3; ++end) {
    for (int i = 0; i < 600 && game::UIController::Instance()->ActiveUI() != UIType::Game; ++i)
      rt.Frame();
    rt.RunSeconds(4.0);
    if (auto* train = game::TrainController::Instance()) train->IncreaseHealth(-100000);
    rt.RunSeconds(4.0);
  }
  ASSERT_FALSE(status_->Failed) << status_->Message;
  EXPECT_GE(game::RunStats::Get().runs, 3);
  EXPECT_GE(bot->Taps(), 3);  // Play on the menu, then Play Again or Home on game over
}

TEST_F(GameRun, TheFirstDrawnFrameShowsAFilledHud) {
  Build(false);
  // Nothing of the game scene has updated yet: whatever is drawn now is its first frame.
  ASSERT_TRUE(RunUntilTheGameScene());
  game::UIController* ui = game::UIController::Instance();
  game::UIScreen* hud = ui ? ui->Screen(UIType::Game) : nullptr;
  if (!hud) GTEST_SKIP() << "the HUD screen is not built";
  auto* train = rt.FindObjectOfType<game::TrainController>();
  ASSERT_NE(train, nullptr);
  ASSERT_NE(train->_healthBar, nullptr);
  EXPECT_EQ(train->_healthBar->Value(), train->MaxHealth());
  EXPECT_EQ(train->_healthBar->MaxValue(), train->MaxHealth());
  const std::string root = hud->gameObject()->Path();
  for (const char* part : {"/Content/Score", "/Content/Coins"}) {
    engine::GameObject* o = rt.FindObject(root + part);
    ASSERT_NE(o, nullptr) << part;
    EXPECT_FALSE(o->GetComponent<engine::Text>()->GetText().empty()) << part;
  }
  EXPECT_EQ(rt.FindObject(root + "/Content/Score")->GetComponent<engine::Text>()->GetText(), "0");
  auto* indicator = rt.FindObjectOfType<game::PlayerIndicator>();
  ASSERT_NE(indicator, nullptr);
  EXPECT_FALSE(indicator->ArrowShown());  // the stoker starts in view
}

}  // namespace
