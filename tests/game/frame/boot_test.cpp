#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/render/sprites.h"
#include "engine/time/time.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "game/frame/asset_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/load_scene_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/scenes/boot_scene.h"
#include "game/scenes/scenes.h"
#include "tests/game/frame/temp_folder.h"

using engine::GameObject;
using engine::Runtime;
using game::LoadSceneController;

namespace {

// Counts the scenes switched in.
class SceneSwitches : public engine::System {
 public:
  // Both lists grow in the same call, so pagesReady[i] describes the moment names[i] came up.
  // Reading the page state later, from a test body, would miss a scene that came up too early.
  void OnSceneActivated(engine::Scene& scene) override {
    names.push_back(scene.Name());
    pagesReady.push_back(engine::Sprites::PagesReady());
  }
  std::vector<std::string> names;
  std::vector<bool> pagesReady;  // at each activation
};

class BootTest : public ::testing::Test {
 protected:
  // The echo flag is process-wide, so TearDown turns it back on. A failed ASSERT here skips the
  // test body but still runs TearDown, so the flag is restored in that case too.
  void SetUp() override {
    engine::SetLogEchoEnabled(false);
    ASSERT_TRUE(engine::SetDataFolder(saves_.path()));  // the boot wakes the save store
    switches_ = rt.AddSystem(std::make_unique<SceneSwitches>());
    rt.AddSystem(std::make_unique<engine::TweenSystem>());
  }
  void TearDown() override {
    engine::ResetAppServices();
    engine::SetLogEchoEnabled(true);
  }

  // A main scene of `stages` stages (one per frame) that counts how often each one runs.
  void RegisterGame(int stages) {
    engine::SceneDefinition game;
    // Every stage shares one counter. The increment comes before the test for 1, so only the first
    // stage to run makes "Train", and finding that object later shows that the loaded content
    // outlived the switch.
    for (int i = 0; i < stages; ++i)
      game.stages.push_back([this](engine::Scene&) {
        ++stagesRun_;
        if (stagesRun_ == 1) engine::CreateObject("Train");
      });
    rt.RegisterScene(game::kGameSceneName, std::move(game));
  }
  void Boot() {
    // The builder captures the fixture rather than the status pointer, so status_ is read when the
    // scene is built, not when it is registered.
    rt.RegisterScene(game::kBootSceneName,
                     {{[this](engine::Scene& scene) { game::BuildBootScene(scene, status_); }}});
    rt.LoadScene(game::kBootSceneName);
    // Activations recorded up to here, such as the boot scene's own, are dropped. From now on
    // names holds just the scenes that follow the boot.
    switches_->names.clear();
    switches_->pagesReady.clear();
  }
  // Runs the boot until "Game" is in (at most 20 s): the seconds from the boot's first frame
  // to the frame that switched, or a negative value.
  static double SecondsUntilSwitched(Runtime& r) {
    // One frame runs before the start time is read, so the result leaves out whatever the first
    // frame adds to the clock.
    r.Frame();
    const double bootStart = engine::Time::Now();
    // The limit is on the clock itself, not on the time since bootStart. A boot that never
    // switches therefore ends the loop and gives -1, which the callers' lower bounds turn into a
    // failure.
    while (engine::Time::Now() < 20.0) {
      r.Frame();
      if (r.ActiveScene().Name() == game::kGameSceneName) return engine::Time::Now() - bootStart;
    }
    return -1.0;
  }

  // Declared before rt, so it is destroyed after it: the folder outlives the runtime and the
  // objects in it.
  test::TempFolder saves_;
  Runtime rt{{.headless = true}};
  SceneSwitches* switches_ = nullptr;
  std::shared_ptr<game::StartupStatus> status_ = std::make_shared<game::StartupStatus>();
  int stagesRun_ = 0;
};

// The switch needs both the minimum time and the finished load, so it is due at the later of the
// two. Three stages need 3/60 = 0.05 s and the minimum decides; 360 stages need 360/60 = 6 s and
// the load decides.
TEST_F(BootTest, SwitchesOnTheFirstFrameWhenBothTheTimeAndTheLoadAreDone) {
  constexpr double kFrame = 1.0 / 60.0;
  struct Case {
    int stages;
    double loadedBy;  // seconds of frames the load needs
  };
  const Case cases[] = {
      {3, 3 * kFrame},      // ready long before the minimum time: waits for it
      {360, 360 * kFrame},  // takes six seconds: switches as soon as it is in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stages);
    // Each case gets its own runtime, since both register scenes under the same two names.
    Runtime local{{.headless = true}};
    local.AddSystem(std::make_unique<engine::TweenSystem>());
    int stagesRun = 0;
    engine::SceneDefinition game;
    for (int i = 0; i < c.stages; ++i)
      game.stages.push_back([&stagesRun](engine::Scene&) { ++stagesRun; });
    local.RegisterScene(game::kGameSceneName, std::move(game));
    local.RegisterScene(game::kBootSceneName,
                        {{[this](engine::Scene& scene) { game::BuildBootScene(scene, status_); }}});
    local.LoadScene(game::kBootSceneName);

    double switchedAfter = SecondsUntilSwitched(local);
    // The lower bound gives way by 1e-6 because the clock is a sum of rounded frame times. The
    // upper bound leaves three frames for the switch itself, far less than the gap between the two
    // cases.
    double due =
        std::max(static_cast<double>(LoadSceneController::kMinimumBootSeconds), c.loadedBy);
    EXPECT_GE(switchedAfter, due - 1e-6);
    EXPECT_LT(switchedAfter, due + 3 * kFrame);
    EXPECT_EQ(stagesRun, c.stages);
  }
}

// Covers the whole life of the boot controller: it is the single instance while booting, causes
// one switch, and is gone afterwards along with its canvas.
TEST_F(BootTest, AllowsTheSwitchOnceAndThenRemovesItself) {
  RegisterGame(4);
  Boot();
  ASSERT_NE(LoadSceneController::Instance(), nullptr);
  // A second boot controller gives way to the first.
  GameObject* extra = engine::CreateObject("Another Boot");
  extra->AddComponent<LoadSceneController>(nullptr);
  // The duplicate is given one frame to go away. The null status it was built with does not
  // matter, as it has to yield before it acts as the boot controller.
  rt.Frame();
  EXPECT_EQ(rt.FindObject("Another Boot"), nullptr);

  ASSERT_GE(SecondsUntilSwitched(rt), 0.0);
  // Ten further seconds give a repeated switch time to happen. It would add a second name below,
  // and loading the scene again would raise the stage count from 4 to 8.
  rt.RunSeconds(10.0);
  EXPECT_EQ(switches_->names, (std::vector<std::string>{game::kGameSceneName}));
  EXPECT_EQ(stagesRun_, 4);
  EXPECT_NE(rt.FindObject("Train"), nullptr);
  EXPECT_EQ(rt.FindObject("Boot Canvas"), nullptr) << "the boot scene went with the switch";
  EXPECT_EQ(LoadSceneController::Instance(), nullptr);
  EXPECT_EQ(rt.FindObjectOfType<LoadSceneController>(true), nullptr);
}

// A first start (no sprite cache yet) leaves all but the logo's art to worker threads; the
// boot does not switch before every page is made, so the main scene never draws one half made.
TEST_F(BootTest, AFirstStartSwitchesOnlyOnceEverySpritePageIsMade) {
  // A new, empty folder makes this a first start: there are no cached pixels to read, so the pages
  // have to be made. The cache settings must come before the Atlas call, which would otherwise
  // build without them.
  test::TempFolder cache;
  engine::Sprites::SetCacheFolder(cache.path());
  engine::Sprites::SetPixelsFromCache(true);
  engine::Sprites::Atlas();  // as the app builds it, before the first frame
  RegisterGame(3);
  Boot();
  // Guards the test itself: if the pages were ready already, the check after the switch would hold
  // without any waiting.
  ASSERT_FALSE(engine::Sprites::PagesReady()) << "the rest starts after the first frame";
  rt.Frame();
  const double bootStart = engine::Time::Now();
  while (engine::Time::Now() < 20.0 && rt.ActiveScene().Name() != game::kGameSceneName) rt.Frame();
  // The loop also ends at the time limit, so this tells a real switch from a timeout before the
  // recorded activation is read.
  ASSERT_EQ(rt.ActiveScene().Name(), game::kGameSceneName);
  ASSERT_EQ(switches_->pagesReady.size(), 1u);
  EXPECT_TRUE(switches_->pagesReady[0]) << "the main scene came up before its art was made";
  EXPECT_LT(engine::Time::Now() - bootStart, LoadSceneController::kMinimumBootSeconds + 0.1)
      << "the wait holds the switch, it does not add to the boot";
}

// Samples the fade before any frame, at 0.55 s, and at 0.55 + 0.6 = 1.15 s, when it must be
// complete. The middle bounds are wide so that the test does not depend on the exact easing curve.
TEST_F(BootTest, TheLogoFadesInFromNothingOverItsTime) {
  RegisterGame(1);
  Boot();
  auto* logo = rt.FindObject("Boot Canvas/Studio Logo")->GetComponent<engine::Image>();
  EXPECT_EQ(logo->SpriteName(), game::kStudioLogoSprite);
  EXPECT_EQ(logo->Alpha(), 0.f);
  rt.RunSeconds(0.55);
  EXPECT_GT(logo->Alpha(), 0.2f);
  EXPECT_LT(logo->Alpha(), 0.95f);
  rt.RunSeconds(0.6);
  EXPECT_FLOAT_EQ(logo->Alpha(), 1.f);
}

// Two ways to fail, one in the data and one in the scene registration, must end alike: status set,
// one error logged, quit requested and the boot scene still active.
TEST_F(BootTest, AFailedStartUpNeverSwitchesAndAsksToQuit) {
  struct Case {
    std::string name;
    bool registerGame;
    std::string messagePart;
  };
  const Case cases[] = {
      {"data-asset error", true, "tuning.json"},
      {"no main scene", false, "\"Game\" is not registered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder emptyData;  // every data file is missing
    Runtime local{{.headless = true}};
    auto* switches = local.AddSystem(std::make_unique<SceneSwitches>());
    std::vector<std::string> errors;
    // The listener writes to a local list by reference, so it is removed further down before that
    // list goes out of scope.
    int listener = engine::AddLogListener([&](const engine::LogEntry& e) {
      if (e.level >= engine::LogLevel::Error) errors.emplace_back(e.message);
    });

    std::shared_ptr<const game::StartupStatus> status;
    if (c.registerGame) {
      game::SceneOptions options;
      options.DataFolder = emptyData.path();
      status = game::RegisterScenes(local, options);
    } else {
      // The test keeps a share of the status, so it can still read the outcome after the run. This
      // branch loads the boot scene itself, whereas RegisterScenes does so on its own.
      auto own = std::make_shared<game::StartupStatus>();
      local.RegisterScene(game::kBootSceneName,
                          {{[own](engine::Scene& scene) { game::BuildBootScene(scene, own); }}});
      local.LoadScene(game::kBootSceneName);
      status = own;
    }
    switches->names.clear();
    local.RunSeconds(8.0);  // stops early once quitting is asked for
    engine::RemoveLogListener(listener);

    EXPECT_TRUE(status->Failed);
    EXPECT_NE(status->Message.find(c.messagePart), std::string::npos) << status->Message;
    EXPECT_TRUE(local.QuitRequested());
    EXPECT_LT(engine::Time::Now(), 1.0) << "start-up stops at once";
    EXPECT_TRUE(switches->names.empty());
    EXPECT_EQ(local.ActiveScene().Name(), game::kBootSceneName);
    // An ASSERT, because the next line reads errors[0], which does not exist in an empty list.
    ASSERT_EQ(errors.size(), 1u) << "one clear message";
    EXPECT_NE(errors[0].find(status->Message), std::string::npos) << errors[0];
  }
}

// Runs the boot with the scenes RegisterScenes sets up, using a counting coal template and an
// extra content stage that looks for the services while the load is still going on.
TEST_F(BootTest, TheRegisteredGameLoadsTheDataAndPoolsWithTheServicesAwakeThroughout) {
  int coalMade = 0;
  game::SceneOptions options;
  options.Templates["Coal"] = [&coalMade](GameObject* parent) {
    ++coalMade;
    return engine::CreateObject("Coal", parent);
  };
  bool servicesSeen = false;
  options.ContentStages.push_back([&servicesSeen](engine::Scene&) {
    // The pointer is tested before IsLoaded is called, so a missing service leaves servicesSeen
    // false and fails the check below instead of crashing inside the stage.
    auto* assets = game::AssetController::Instance();
    servicesSeen = assets && assets->IsLoaded() && game::SaveGameController::Instance() &&
                   game::GameController::Instance();
  });
  auto status = game::RegisterScenes(rt, options);
  EXPECT_EQ(rt.ActiveScene().Name(), game::kBootSceneName);

  double switchedAfter = SecondsUntilSwitched(rt);
  EXPECT_FALSE(status->Failed) << status->Message;
  EXPECT_GE(switchedAfter, LoadSceneController::kMinimumBootSeconds - 1e-6);
  EXPECT_TRUE(servicesSeen) << "the world's stages read the services while the scene loads";

  game::PoolController* pools = game::PoolController::Instance();
  ASSERT_NE(pools, nullptr);
  const game::PoolData* coal = pools->Pool(game::PoolType::Coal);
  ASSERT_NE(coal, nullptr);
  // The expected size is read from the loaded asset, so tuning the amount does not break the test.
  // The check for more than zero keeps an empty pool from matching an empty setting.
  const int amount =
      game::AssetController::Instance()->PoolAsset().PoolDictionary[game::PoolType::Coal].Amount;
  EXPECT_GT(amount, 0);
  EXPECT_EQ(static_cast<int>(coal->PooledObjectList.size()), amount);
  // Equal counts show that the pool was filled through the template and that no extra objects were
  // made on the way.
  EXPECT_EQ(coalMade, amount);
}

}  // namespace
