// The age gate across launches of the whole game on one data folder: the first launch asks,
// the answer is kept for the next, and a game reset makes the launch after it ask again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/files.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "game/frame/save_game_controller.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/ui/ui_confirm.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_privacy_age.h"
#include "game/world/world_controller.h"
#include "tests/game/frame/temp_folder.h"

namespace game {
namespace {

using UIType = UIController::UIType;

// One launch: boot and game scenes on a fresh runtime over `folder`, then `play` on the
// game scene.
void Launch(const std::filesystem::path& folder,
            const std::function<void(engine::Runtime&)>& play) {
  engine::Runtime rt{{.headless = true}};
  ASSERT_TRUE(engine::SetDataFolder(folder));
  InstallGameSystems(rt, {.input = true});
  SceneOptions options;
  options.Templates = WorldTemplates();
  options.ContentStages.push_back([](engine::Scene& s) { BuildGameWorld(s); });
  auto status = RegisterScenes(rt, options);
  for (int i = 0; i < 1200 && !WorldController::Instance(); ++i) rt.Frame();
  ASSERT_NE(WorldController::Instance(), nullptr) << status->Message;
  rt.RunFrames(3);
  play(rt);
}

TEST(PrivacyLaunches, AskOnceKeepTheAnswerAndAskAgainAfterAReset) {
  engine::SetLogEchoLevel(engine::LogLevel::Error);
  ::test::TempFolder folder;
  const std::string form = "Canvas/UI Privacy/Landscape/Panel/";

  Launch(folder.path(), [&](engine::Runtime& rt) {
    UIController* ui = UIController::Instance();
    ASSERT_EQ(ui->ActiveUI(), UIType::Privacy);
    rt.FindObject(form + "Month Dropdown")->GetComponent<engine::Dropdown>()->Pick(6);
    rt.FindObject(form + "Day Input Field")->GetComponent<engine::InputField>()->SetText("4");
    rt.FindObject(form + "Year Input Field")->GetComponent<engine::InputField>()->SetText("1980");
    rt.FindObject(form + "Submit Button")->GetComponent<engine::Button>()->Press();
    rt.RunFrames(2);
    EXPECT_EQ(ui->ActiveUI(), UIType::MainMenu);
    EXPECT_EQ(Privacy::AgeRange(), AgeRangeType::EighteenAndOlder);
    SaveGameController::Instance()->Flush();
  });

  Launch(folder.path(), [&](engine::Runtime&) {
    EXPECT_EQ(UIController::Instance()->ActiveUI(), UIType::MainMenu);
    EXPECT_EQ(Privacy::AgeRange(), AgeRangeType::EighteenAndOlder);
    // The reset question, answered yes.
    UIConfirm::Instance()->ResetGame();
    UIConfirm::Instance()->Yes();
    SaveGameController::Instance()->Flush();
  });

  Launch(folder.path(), [&](engine::Runtime&) {
    EXPECT_EQ(UIController::Instance()->ActiveUI(), UIType::Privacy);
    EXPECT_EQ(Privacy::AgeRange(), AgeRangeType::None);
  });
}

}  // namespace
}  // namespace game
