#pragma once
// AssetController is the holder through which every component reaches the designer data:
//   AssetController::Instance()->CoalSpawnAsset().CoalSpawnDictionary[pattern]
// It registers as the instance on creation (a second copy destroys its own object) and
// survives scene loads. Loading is separate from creation so that the boot scene can
// spread it over frames: BeginLoading, then LoadNextStage once a frame until it returns
// false; LoadAll does the same in one call. A failed load leaves the holder unloaded with
// one error naming the file and the key, already logged; the boot shows it and exits.
// The assets change only by a complete, successful load. Main thread only.
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "game/frame/data_assets.h"
#include "game/frame/singleton_component.h"

namespace game {

class AssetController : public SingletonComponent<AssetController> {
 public:
  // assets/data under the asset root.
  static std::filesystem::path DefaultDataFolder();

  void BeginLoading(std::filesystem::path dataFolder = DefaultDataFolder());
  // Loads the next file. True while more remain; false once loaded or failed.
  bool LoadNextStage();
  // Everything at once: the error, or nullopt when every file loaded.
  std::optional<DataAssetError> LoadAll(std::filesystem::path dataFolder = DefaultDataFolder());

  bool IsLoaded() const { return loaded_; }
  bool IsLoading() const { return loader_ != nullptr; }
  // 0 before loading, 1 once loaded.
  float LoadProgress() const;
  const std::optional<DataAssetError>& LoadError() const { return error_; }

  const game::AudioAsset& AudioAsset() const { return assets_.AudioAsset; }
  const game::MissionAsset& MissionAsset() const { return assets_.MissionAsset; }
  // Missions carry a live counter that the mission controller keeps in step.
  game::MissionAsset& MissionAsset() { return assets_.MissionAsset; }
  const game::ShopItemAsset& ShopItemAsset() const { return assets_.ShopItemAsset; }
  game::ShopItemAsset& ShopItemAsset() { return assets_.ShopItemAsset; }
  const game::CoalSpawnAsset& CoalSpawnAsset() const { return assets_.CoalSpawnAsset; }
  const game::EnemySpawnAsset& EnemySpawnAsset() const { return assets_.EnemySpawnAsset; }
  const game::SpriteAsset& SpriteAsset() const { return assets_.SpriteAsset; }
  const game::PoolAsset& PoolAsset() const { return assets_.PoolAsset; }
  const game::TuningAsset& TuningAsset() const { return assets_.TuningAsset; }

  void Awake() override;

 private:
  void FinishLoading();

  DataAssets assets_;
  std::unique_ptr<DataAssetLoader> loader_;
  bool loaded_ = false;
  std::optional<DataAssetError> error_;
};

}  // namespace game
