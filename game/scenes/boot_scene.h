#pragma once
// The boot scene: a camera on a dark backdrop, the studio logo in the middle of an overlay
// canvas, and the LoadSceneController that fades the logo in and brings in the main scene.
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "game/frame/load_scene_controller.h"

namespace game {

inline constexpr const char* kBootSceneName = "Boot";
inline constexpr const char* kGameSceneName = "Game";
inline constexpr const char* kStudioLogoSprite = "branding/studio_logo";

// Builds the scene's objects (as a scene stage): "Main Camera", "Boot Canvas/Studio Logo" and
// "Load Scene Controller", which loads `mainScene` and reports into `status`.
void BuildBootScene(engine::Scene& scene, std::shared_ptr<StartupStatus> status,
                    std::string mainScene = kGameSceneName);

}  // namespace game
