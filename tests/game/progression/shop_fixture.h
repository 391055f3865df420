#pragma once
// The shop's world on a headless runtime: the shipped shop items (item 2 costs 25, item 3
// 30, ...), a save store in a fresh folder that counts its writes, the game services, the
// analytics log, the shop controller and a train wearing its sprite. The folder outlives the
// runtime, so a second run over it is a restart.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/files.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/frame/asset_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/progression/shop_controller.h"
#include "game/services/analytics_controller.h"
#include "game/world/train_controller.h"
#include "tests/game/frame/temp_folder.h"
#include "tests/game/ui/widget_fixture.h"

namespace game::test {

struct ShopFolder {
  ShopFolder() {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    (void)engine::SetDataFolder(folder.path());
    SaveGameController::SetFileWriter(
        [this](const std::filesystem::path& path, std::string_view text, std::string*) {
          std::ofstream(path, std::ios::binary) << text;
          ++writes;
          return true;
        });
  }
  ~ShopFolder() {
    engine::BackgroundWriter::FlushAll();
    SaveGameController::SetFileWriter({});
  }
  ::test::TempFolder folder;
  std::atomic<int> writes{0};
};

struct ShopFixture : ShopFolder, WidgetFixture {
  ShopFixture() {
    engine::GameObject* services = runtime.CreateObject("Services");
    save = services->AddComponent<SaveGameController>();
    services->AddComponent<GameController>();
    assets = services->AddComponent<AssetController>();
    EXPECT_EQ(assets->LoadAll(), std::nullopt);
    services->AddComponent<AnalyticsController>();
    shop = runtime.CreateObject("Shop Controller")->AddComponent<ShopController>();
    engine::GameObject* trainObject = runtime.CreateObject("Train");
    trainSprite = trainObject->AddComponent<engine::SpriteRenderer>();
    trainSprite->SetSprite("train/train_skin_01");
    trainObject->AddComponent<TrainController>();
    runtime.Frame();
    Settle();
    writes = 0;  // the fresh save written on creation
  }
  ~ShopFixture() { engine::ResetAppServices(); }

  SaveGameData& Data() { return save->SaveGameData(); }
  // Every queued write done.
  void Settle() {
    save->Flush();
    engine::BackgroundWriter::FlushAll();
  }
  std::string TrainLook() const {
    const engine::Sprite* s = trainSprite->GetSprite();
    return s ? s->name : std::string();
  }
  // The analytics event names written so far, oldest first.
  std::vector<std::string> Events() {
    Settle();
    std::vector<std::string> names;
    std::ifstream in(folder / "Analytics.log");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) names.push_back(nlohmann::json::parse(line).value("name", ""));
    return names;
  }

  SaveGameController* save = nullptr;
  AssetController* assets = nullptr;
  ShopController* shop = nullptr;
  engine::SpriteRenderer* trainSprite = nullptr;
};

}  // namespace game::test
