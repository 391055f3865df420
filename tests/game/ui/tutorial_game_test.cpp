// The tutorial in the whole game on a headless runtime, with its shipped data: the bot, as a
// new player would, walks the rings, knocks out the wave, delivers the coal and presses Play,
// then plays the run; a player who switched the tutorial off goes straight into the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/ui/selectable.h"
#include "game/debug/autoplay_bot.h"
#include "game/frame/save_game_format.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_tutorial.h"
#include "game/world/player_controller.h"
#include "game/world/run_stats.h"
#include "game/world/world_controller.h"

namespace {

using State = game::WorldController::GameStateType;
using UIType = game::UIController::UIType;

class TutorialGame : public ::testing::Test {
 protected:
  // Starts the whole game over an empty temporary data folder and runs frames until the world
  // exists. Each test calls it itself, because the bot and the save text have to be settled before
  // the scenes are registered.
  void Build(bool bot, const std::string& savedText = {}) {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    // mkdtemp overwrites the trailing X characters in place, so the pattern has to be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "stoker-tut-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    ASSERT_TRUE(engine::SetDataFolder(folder_));
    // Written before the scenes start, so the game finds it when loading. With no text there is no
    // save file, which makes this a new player.
    if (!savedText.empty()) std::ofstream(folder_ / "GameData.dat") << savedText;
    // The run statistics are global and would otherwise carry over from an earlier test.
    game::RunStats::Get() = {};
    game::InstallGameSystems(rt, {.input = true});
    game::SceneOptions options;
    options.Templates = game::WorldTemplates();
    options.ContentStages.push_back([](engine::Scene& s) { game::BuildGameWorld(s); });
    if (bot)
      options.ContentStages.push_back([](engine::Scene&) {
        engine::CreateObject("Autoplay Bot")->AddComponent<game::AutoplayBot>();
      });
    status_ = game::RegisterScenes(rt, options);
    // Stops as soon as the world is there; the frame limit turns a failed start into a failed
    // check instead of an endless loop.
    for (int i = 0; i < 1200 && !game::WorldController::Instance(); ++i) rt.Frame();
    ASSERT_NE(game::WorldController::Instance(), nullptr);
  }
  ~TutorialGame() override {
    // With an error code, a failed cleanup does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  engine::Runtime rt{{.headless = true}};
  std::filesystem::path folder_;
  std::shared_ptr<const game::StartupStatus> status_;
};

TEST_F(TutorialGame, TheBotPassesEveryLessonPressesPlayAndPlaysOn) {
  // Seeded before Build, so random draws made during startup repeat as well.
  engine::Random::Seed(2);
  Build(true);
  game::UIController* ui = game::UIController::Instance();
  // The test never starts the run here; the bot has to do it.
  for (int i = 0; i < 1200 && ui->ActiveUI() != UIType::Tutorial; ++i) rt.Frame();
  ASSERT_EQ(ui->ActiveUI(), UIType::Tutorial) << "a fresh save's first run opens it";
  game::UITutorial* tutorial = game::UITutorial::Instance();
  std::set<int> pages;
  // Allows at most 7200 frames. The set keeps each page index seen, so a skipped lesson would be
  // missing from it.
  for (int i = 0; i < 60 * 120 && game::UITutorial::TutorialInProgress(); ++i) {
    rt.Frame();
    pages.insert(tutorial->CurrentTutorialPageIndex());
  }
  ASSERT_FALSE(game::UITutorial::TutorialInProgress())
      << "stuck on page " << tutorial->CurrentTutorialPageIndex();
  EXPECT_EQ(pages, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(ui->ActiveUI(), UIType::Game);

  // Play restarted the run from scratch, and it goes live with its pause button back.
  game::WorldController* world = game::WorldController::Instance();
  // Checked right after the frame that ended the tutorial, so enemies or coal left from the
  // lessons would still show.
  EXPECT_EQ(world->CurrentGameState(), State::GameStartAnimation);
  EXPECT_EQ(world->CurrentNumberOfEnemies(), 0);
  EXPECT_EQ(world->CurrentTutorialStep(), game::WorldController::TutorialStep::TeachMove);
  EXPECT_FALSE(world->_tutorialCoalObject->ActiveSelf());
  rt.RunSeconds(20.0);
  ASSERT_FALSE(status_->Failed) << status_->Message;
  EXPECT_GT(world->CurrentScore(), 0);
  // One delivery is not enough, since a single one could be the tutorial's own.
  EXPECT_GT(game::RunStats::Get().coalDelivered, 1);
  auto* pause =
      rt.FindObject("Canvas/UI Game/Content/Pause Button")->GetComponent<engine::Button>();
  EXPECT_TRUE(pause->IsInteractable());
}

TEST_F(TutorialGame, SwitchedOffInTheOptionsTheFirstRunIsAPlainRun) {
  game::SaveGameData saved;
  saved.TutorialEnabled = false;
  // The save goes through the game's own writer, so its digest matches its contents.
  Build(false, game::SerializeWithDigest(saved));
  rt.Frame();
  game::UIController::StartRun();
  // Long enough for the start animation to finish and the run to go live.
  rt.RunSeconds(4.0);
  EXPECT_EQ(game::UIController::Instance()->ActiveUI(), UIType::Game);
  EXPECT_FALSE(game::UITutorial::TutorialInProgress());
  EXPECT_EQ(game::WorldController::Instance()->CurrentGameState(), State::GamePlaying);
}

}  // namespace
