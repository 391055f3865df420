#include "game/scenes/boot_scene.h"

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/services/custom_ad_controller.h"

namespace game {
namespace {

// The logo is drawn for a dark backdrop: a warm near-black, like the inside of a firebox.
constexpr engine::Color kBackdrop = engine::Color::FromBytes(22, 18, 16);
// The logo's art is 800 x 400; at this size it sits clear of the edges on a 1280 x 720 canvas.
constexpr engine::Vec2 kLogoSize{640.f, 320.f};

}  // namespace

void BuildBootScene(engine::Scene& /*scene*/, std::shared_ptr<StartupStatus> status,
                    std::string mainScene) {
  engine::GameObject* cameraObject = engine::CreateObject("Main Camera");
  cameraObject->transform().SetPosition({0.f, 0.f, -10.f});
  cameraObject->AddComponent<engine::Camera>()->SetBackgroundColor(kBackdrop);

  engine::GameObject* canvasObject = engine::CreateObject("Boot Canvas");
  canvasObject->AddComponent<engine::RectTransform>();
  canvasObject->AddComponent<engine::Canvas>();

  engine::GameObject* logoObject = canvasObject->CreateChild("Studio Logo");
  auto* logoRect = logoObject->AddComponent<engine::RectTransform>();
  logoRect->SetSizeDelta(kLogoSize);
  auto* logo = logoObject->AddComponent<engine::Image>();
  logo->SetSprite(kStudioLogoSprite);
  logo->SetPreserveAspect(true);
  logo->SetRaycastTarget(false);

  // The game's own banner feed probes its server while the logo shows.
  CustomAdController::Create();

  engine::GameObject* controllerObject = engine::CreateObject("Load Scene Controller");
  controllerObject->AddComponent<LoadSceneController>(logo, std::move(mainScene),
                                                      std::move(status));
}

}  // namespace game
