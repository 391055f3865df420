/*
 * Loads the data assets in stages, one per call of LoadNextStage or in one go through LoadAll.
 * BeginLoading creates the loader the others work on, and FinishLoading takes over its result.
 */
#include "game/frame/asset_controller.h"

#include "engine/core/asset_path.h"
#include "engine/core/runtime.h"
#include "game/debug/debug.h"

namespace game {

std::filesystem::path AssetController::DefaultDataFolder() {
  return engine::AssetPath("data");
}

void AssetController::Awake() {
  if (!Claim()) return;
  engine::DontDestroyOnLoad(gameObject());
}

void AssetController::BeginLoading(std::filesystem::path dataFolder) {
  loader_ = std::make_unique<DataAssetLoader>(std::move(dataFolder));
  error_.reset();
}

// False means finished, failed or never begun; error_ tells a failure apart.
bool AssetController::LoadNextStage() {
  if (!loader_) return false;
  if (loader_->LoadNextStage()) return true;
  FinishLoading();
  return false;
}

std::optional<DataAssetError> AssetController::LoadAll(std::filesystem::path dataFolder) {
  BeginLoading(std::move(dataFolder));
  while (LoadNextStage()) {
  }
  return error_;
}

// A running reload shows its own share, such as 3 of 12 stages as 0.25, even when assets are
// already loaded.
float AssetController::LoadProgress() const {
  if (loaded_ && !loader_) return 1.f;
  if (!loader_) return 0.f;
  return static_cast<float>(loader_->StagesDone()) / static_cast<float>(loader_->StageCount());
}

// Earlier assets stay in place when a load fails. The loader is dropped last, since the warnings,
// assets and error are read from it.
void AssetController::FinishLoading() {
  for (const auto& w : loader_->Warnings()) Debug::LogWarning("AssetController: " + w);
  if (loader_->Finished()) {
    assets_ = std::move(loader_->Assets());
    loaded_ = true;
  } else {
    error_ = loader_->Error();
    if (error_) Debug::LogError("AssetController: " + error_->Text());
  }
  loader_.reset();
}

}  // namespace game
