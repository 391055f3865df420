#pragma once
// The missions on a headless runtime with a fine clock (1/240 s frames, so claim timings can
// be read to a few milliseconds): a save store in a fresh folder, the game services, the
// analytics log and five small missions of the test's own. Start() writes a saved state
// and brings up the mission controller over those missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/files.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/progression/mission_controller.h"
#include "game/services/analytics_controller.h"
#include "tests/game/frame/temp_folder.h"

namespace game::test {

using M = MissionType;

struct SavedMissions {
  M current = M::Mission1;
  std::vector<int> counters;  // from Mission1 on; the rest 0
  std::vector<int> claimed;   // from Mission1 on; the rest 0
};

class MissionFixture : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 240.0;

  MissionFixture() : runtime({.headless = true, .fixedFrameSeconds = kFrame}) {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    (void)engine::SetDataFolder(folder.path());
    ui = runtime.AddSystem(std::make_unique<engine::UiSystem>(engine::UiSystemOptions{}));
    ui->SetScreenSize({1280.f, 720.f});
    runtime.AddSystem(std::make_unique<engine::TweenSystem>());
    canvasObject = runtime.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>()->SetReferenceResolution({1280.f, 720.f});
    SaveGameController::SetFileWriter(
        [this](const std::filesystem::path&, std::string_view, std::string*) {
          ++writes;
          return true;
        });
    save = runtime.CreateObject("Save Game")->AddComponent<SaveGameController>();
    services = runtime.CreateObject("Game")->AddComponent<GameController>();
    runtime.CreateObject("Analytics")->AddComponent<AnalyticsController>();
    // Five missions; the third has the 500-point target of the classic case.
    const int targets[] = {100, 200, 500, 50, 80};
    for (int i = 0; i < 5; ++i) {
      MissionData d;
      d.MaxCounter = targets[i];
      d.Content = "Score " + std::to_string(targets[i]);
      d.RewardAmount = 10 * (i + 1);
      asset.MissionDictionary.Set(static_cast<M>(i), d);
    }
    asset.LastMissionType = M::Mission5;
    asset.ScoreMissionTypeGroupList = {M::Mission1, M::Mission2, M::Mission3, M::Mission4,
                                       M::Mission5};
    asset.ResetMissionGroupOnGameplayList = {M::Mission2, M::Mission3, M::Mission5};
  }
  ~MissionFixture() override {
    engine::BackgroundWriter::FlushAll();
    SaveGameController::SetFileWriter({});
  }

  MissionController* Start(const SavedMissions& saved) {
    SaveGameData& d = Data();
    d.CurrentMissionType = saved.current;
    d.MissionCounterArray = {};
    d.MissionClaimedCounterArray = {};
    std::copy(saved.counters.begin(), saved.counters.end(), d.MissionCounterArray.begin());
    std::copy(saved.claimed.begin(), saved.claimed.end(), d.MissionClaimedCounterArray.begin());
    missions = runtime.CreateObject("Missions")->AddComponent<MissionController>(&asset);
    return missions;
  }

  SaveGameData& Data() { return save->SaveGameData(); }
  int Saved(M type) { return Data().MissionCounterArray[static_cast<std::size_t>(type)]; }
  int Live(M type) { return asset.MissionDictionary[type].CurrentCounter; }

  // How often the analytics log holds the event `name`.
  int Events(const std::string& name) {
    engine::BackgroundWriter::FlushAll();
    std::ifstream in(folder / "Analytics.log");
    int n = 0;
    for (std::string line; std::getline(in, line);)
      n += line.find("\"name\":\"" + name + "\"") != std::string::npos ? 1 : 0;
    return n;
  }

  ::test::TempFolder folder;
  engine::Runtime runtime;
  engine::UiSystem* ui = nullptr;
  engine::GameObject* canvasObject = nullptr;
  SaveGameController* save = nullptr;
  GameController* services = nullptr;
  MissionController* missions = nullptr;
  MissionAsset asset;
  int writes = 0;
};

}  // namespace game::test
