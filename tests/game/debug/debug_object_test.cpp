// The debug object on the real game: built before the scenes, as the app does, it writes the
// run's warnings and exceptions into Debug.dat and shows the exceptions on the overlay.
#include "game/debug/debug_object.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/debug/debug_controller.h"
#include "game/debug/debug_screen.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/world/run_stats.h"
#include "game/world/world_controller.h"
#include "tests/game/debug/debug_fixture.h"

namespace {

// Throws once, the way a broken component would mid-run.
class BrokenGauge : public engine::Component {
 public:
  void Update() override {
    if (thrown_) return;
    thrown_ = true;
    throw std::runtime_error("gauge needle snapped");
  }

 private:
  bool thrown_ = false;
};

class DebugObjectTest : public testing_util::DebugFixture {};

TEST_F(DebugObjectTest, ADebugBuildWritesTheRunsWarningsAndExceptionsToDebugDat) {
  game::RunStats::Get() = {};
  game::InstallGameSystems(rt, {.input = true});
  game::BuildDebugObject();
  game::SceneOptions options;
  options.Deployment.Build = game::BuildType::DebugBuild;
  options.Templates = game::WorldTemplates();
  options.ContentStages.push_back([](engine::Scene& s) { game::BuildGameWorld(s); });
  options.ContentStages.push_back(
      [](engine::Scene&) { engine::CreateObject("Broken Gauge")->AddComponent<BrokenGauge>(); });
  auto status = game::RegisterScenes(rt, options);
  for (int i = 0; i < 1200 && !game::WorldController::Instance(); ++i) rt.Frame();
  ASSERT_NE(game::WorldController::Instance(), nullptr);
  rt.RunFrames(10);
  ASSERT_FALSE(status->Failed) << status->Message;

  // The pool tables name templates the world does not build yet: real warnings of the run.
  std::vector<std::string> lines = Lines();
  auto has = [&](const std::string& text) {
    for (const std::string& l : lines)
      if (l == text) return true;
    return false;
  };
  EXPECT_TRUE(has(Entry("LogWarning",
                        "Pools - no template named \"UIMissionCoin\"; an empty object stands in.")))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(has(Entry("LogException", "gauge needle snapped")));
  EXPECT_TRUE(has(Entry("LogException", "BrokenGauge.Update ()")));

  game::DebugController* overlay = game::DebugController::Instance();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->OverlayShown()) << "a debug build shows the overlay";
  EXPECT_EQ(overlay->GetComponent<game::DebugScreen>()->Text(),
            "<#E35BF9FF>gauge needle snapped</color>\n<#E35BF9FF>BrokenGauge.Update ()</color>\n");
  EXPECT_EQ(overlay->gameObject()->GetScene(), &rt.PersistentScene()) << "it outlives the boot";
}

}  // namespace
