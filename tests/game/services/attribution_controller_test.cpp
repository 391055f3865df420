// The attribution settings: where they come from, how they are cleaned, and who may set the
// attribution up.
#include "game/services/attribution_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/files.h"
#include "game/frame/deployment_settings.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "tests/game/frame/temp_folder.h"

namespace game {
namespace {

// Checks how attribution settings travel from JSON and environment through the GameController to
// the AttributionController, and which ages may set attribution up. Each test gets a fresh data
// folder and a headless runtime, and creates the controllers it needs itself.
class AttributionControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::SetDataFolder(folder_.path())); }
  ::test::TempFolder folder_;
  engine::Runtime runtime_{{.headless = true}};
};

TEST_F(AttributionControllerTest, TheSettingsComeFromTheDeploymentCleaned) {
  DeploymentSettings d;
  std::vector<std::string> findings;
  // Inside the raw string \t and \n are JSON escapes, so the parsed GUID holds a real tab and
  // newline. Cleaning removes whitespace inside the value as well as around it, which leaves
  // 12ab-34cd.
  ASSERT_TRUE(ApplyDeploymentSettingsJson(
      R"({"AttributionEnabled": false, "AttributionAppGUID": " 12ab-34\tcd \n"})", "settings", d,
      findings));
  EXPECT_TRUE(findings.empty());
  ApplyDeploymentEnvironment(
      [](std::string_view name) -> std::optional<std::string> {
        // Only this one variable is set; the others report no value and leave the JSON's settings
        // alone.
        if (name == "STOKER_ATTRIBUTION_ENABLED") return "maybe";
        return std::nullopt;
      },
      d, findings);
  ASSERT_EQ(findings.size(), 1u) << "a word that is not true or false is refused";
  EXPECT_FALSE(d.AttributionEnabled) << "and keeps the value it had";
  // Created once d is complete and before the AttributionController, which is given no settings of
  // its own and takes them from here.
  engine::CreateObject("Game")->AddComponent<GameController>(GameControllerSettings{}, d);
  auto* attribution = engine::CreateObject("Attribution")->AddComponent<AttributionController>();
  EXPECT_FALSE(attribution->AttributionEnabled());
  EXPECT_EQ(attribution->AppGUID(), "12ab-34cd");
}

// An unanswered age gate counts as too young here.
TEST_F(AttributionControllerTest, SetupIsForPlayersOfThirteenAndOlder) {
  struct Case {
    AgeRangeType age;
    bool setUp;
  };
  auto* save = engine::CreateObject("Save")->AddComponent<SaveGameController>();
  for (const Case& c :
       {Case{AgeRangeType::None, false}, Case{AgeRangeType::YoungerThanThirteen, false},
        Case{AgeRangeType::ThirteenToSeventeen, true},
        Case{AgeRangeType::EighteenAndOlder, true}}) {
    SCOPED_TRACE(std::string(EnumName(c.age)));
    auto* attribution = engine::CreateObject("Attribution")
                            ->AddComponent<AttributionController>(AttributionControllerDef{});
    // Set after the controller exists but before SetupInstance, so the age has to be read at
    // setup.
    save->SaveGameData().AgeRangeType = c.age;
    AttributionController::SetupInstance();
    EXPECT_EQ(attribution->SetUp(), c.setUp);
    // Removed before the next case, so that SetupInstance, which names no object, reaches the new
    // controller.
    engine::Destroy(attribution->gameObject());
    runtime_.Frame();
  }
}

}  // namespace
}  // namespace game
