#pragma once
// Every designer data asset of the game, as the asset holder keeps them, and the loader
// that reads them from assets/data/*.json one file per stage, so that the boot scene can
// spread the work over frames. A file that lacks an entry the game indexes, holds a value
// of the wrong type or out of range (1e400 included), or is not JSON at all, stops the load
// with one DataAssetError naming file and key; nothing throws out of the loader.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/frame/audio_asset.h"
#include "game/frame/data_file_reader.h"
#include "game/frame/mission_asset.h"
#include "game/frame/pool_asset.h"
#include "game/frame/shop_item_asset.h"
#include "game/frame/spawn_assets.h"
#include "game/frame/tuning_asset.h"

namespace game {

struct SpriteAsset {
  std::string EnemySprite;  // sprite name, e.g. "enemies/enemy_regular"
};

struct DataAssets {
  game::TuningAsset TuningAsset;
  game::CoalSpawnAsset CoalSpawnAsset;
  game::EnemySpawnAsset EnemySpawnAsset;
  game::MissionAsset MissionAsset;
  game::ShopItemAsset ShopItemAsset;
  game::AudioAsset AudioAsset;
  game::PoolAsset PoolAsset;
  game::SpriteAsset SpriteAsset;
};

// The data files, in load order.
enum class DataAssetFile {
  Tuning,      // tuning.json
  CoalSpawn,   // coal_spawn.json
  EnemySpawn,  // enemy_spawn.json
  Missions,    // missions.json
  ShopItems,   // shop_items.json
  Audio,       // audio.json
  Pools,       // pools.json
  Sprites,     // sprites.json
};
inline constexpr std::size_t kDataAssetFileCount = 8;
std::string_view DataAssetFileName(DataAssetFile file);

// Reads one file's text into its asset in `into`. `fileLabel` is how errors name the file.
// On error the asset may be half filled; the loader never publishes it then.
std::optional<DataAssetError> ParseDataAssetFile(DataAssetFile file, std::string_view text,
                                                 const std::string& fileLabel, DataAssets& into,
                                                 std::vector<std::string>* warnings = nullptr);

class DataAssetLoader {
 public:
  explicit DataAssetLoader(std::filesystem::path dataFolder);

  std::size_t StageCount() const { return kDataAssetFileCount; }
  std::size_t StagesDone() const { return next_; }
  // Reads and checks the next file. True while more stages remain; false once all are
  // loaded or a stage failed.
  bool LoadNextStage();
  // Every file loaded without error.
  bool Finished() const { return next_ == kDataAssetFileCount && !error_; }
  const std::optional<DataAssetError>& Error() const { return error_; }
  // Non-fatal findings (unknown keys), for the log.
  const std::vector<std::string>& Warnings() const { return warnings_; }
  // Complete once Finished().
  DataAssets& Assets() { return assets_; }

 private:
  std::filesystem::path folder_;
  std::size_t next_ = 0;
  std::optional<DataAssetError> error_;
  std::vector<std::string> warnings_;
  DataAssets assets_;
};

}  // namespace game
