/*
 * Checks what the run summary and the state dump say about the save store. Each RunLine call
 * starts a new runtime with a store and a report, sets the coins, saves, and picks the "Progress:"
 * line out of the engine's summary. The data folder stays the same between calls in one test, so
 * each run meets the file the previous one left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/dump/state_dump.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "game/debug/world_state_report.h"
#include "game/frame/save_game_controller.h"
#include "tests/game/frame/temp_folder.h"

using game::SaveGameController;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class RunSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::SetDataFolder(folder.path()));
    engine::SetLogEchoEnabled(false);
  }
  void TearDown() override {
    // The writer is static and would go on failing saves in later tests.
    SaveGameController::SetFileWriter({});
    engine::SetLogEchoEnabled(true);
    engine::ResetAppServices();
  }

  // The summary's line about the run, with the save store and the report on a fresh runtime.
  std::string RunLine(const std::function<void(SaveGameController&)>& during = {}) {
    engine::Runtime runtime{{.headless = true}};
    auto* store = runtime.CreateObject("Save")->AddComponent<SaveGameController>();
    runtime.CreateObject("Report")->AddComponent<game::WorldStateReport>();
    store->SaveGameData().Coin = 1598;
    store->SaveGame();
    // Runs after the first save and before the summary is taken.
    if (during) during(*store);
    for (const auto& line : engine::StateDump::SummaryLines())
      if (line.starts_with("Progress:")) return line;
    return "no line";
  }

  test::TempFolder folder;
};

TEST_F(RunSummaryTest, CoinsAreSavedOnlyWhenTheFileHoldsThem) {
  EXPECT_THAT(RunLine(), HasSubstr("1598 coins saved"));

  // A tampered file is never written: the summary must not claim otherwise.
  std::string text = test::ReadFile(SaveGameController::SaveFilePath());
  // 12 is the length of the text replaced. One digit changes, so the file is still valid JSON but
  // no longer fits its digest.
  text.replace(text.find("\"Coin\": 1598"), 12, "\"Coin\": 1599");
  test::WriteFile(SaveGameController::SaveFilePath(), text);
  const std::string tampered = RunLine();
  EXPECT_THAT(tampered, Not(HasSubstr("coins saved")));
  EXPECT_THAT(tampered, HasSubstr("nothing saved"));
  EXPECT_THAT(tampered, HasSubstr("digest"));

  // Without this the tampered file would still be what blocks the save, and not the failing
  // writer.
  std::filesystem::remove(SaveGameController::SaveFilePath());
  // The failing writer arrives after RunLine's own save, so it is the second save that fails, and
  // the summary goes by that one.
  const std::string failed = RunLine([](SaveGameController& store) {
    SaveGameController::SetFileWriter(
        [](const std::filesystem::path&, std::string_view, std::string* error) {
          *error = "No space left on device";
          return false;
        });
    store.SaveGame();
  });
  EXPECT_THAT(failed, HasSubstr("nothing saved"));
  EXPECT_THAT(failed, HasSubstr("No space left on device"));
}

TEST_F(RunSummaryTest, TheDumpCarriesTheSavesScoresAndTamperMark) {
  engine::Runtime runtime{{.headless = true}};
  auto* store = runtime.CreateObject("Save")->AddComponent<SaveGameController>();
  runtime.CreateObject("Report")->AddComponent<game::WorldStateReport>();
  store->SaveGameData().HighScore = 12;
  store->SaveGameData().GameOverScoreList = {12, 9, 5};
  const nlohmann::json state = engine::StateDump::Collect();
  EXPECT_EQ(state["highScore"], 12);
  EXPECT_EQ(state["hacked"], false);
  EXPECT_EQ(state["gameOverScores"], nlohmann::json({12, 9, 5}));
}

}  // namespace
