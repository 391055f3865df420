#include "game/scenes/boot_scene.h"

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/progression/shop_controller.h"
#include "game/services/ad_controller.h"
#include "game/services/analytics_controller.h"
#include "game/services/attribution_controller.h"
#include "game/services/custom_ad_controller.h"
#include "game/services/privacy_gating.h"
#include "game/ui/ui_privacy_controller.h"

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

  // The app-wide services of ads and analytics: they outlive the boot with the others.
  engine::CreateObject("Ad Controller")->AddComponent<AdController>();
  engine::CreateObject("Analytics Controller")->AddComponent<AnalyticsController>();
  engine::CreateObject("Attribution Controller")->AddComponent<AttributionController>();
  // The age gate's answer sets them up, with the extras of the range it stored.
  PrivacyHooks& privacy = PrivacyHooks::Get();
  privacy.setupAds = [] { AdController::SetupInstance(); };
  privacy.setupAttribution = [] { AttributionController::SetupInstance(); };

  // The shop's rules outlive the scene switch, like the other app-wide controllers.
  engine::CreateObject("Shop Controller")->AddComponent<ShopController>();

  // The game's own banner feed probes its server while the logo shows. The banner slot shows
  // it once its server answered and the player's age allows it, else the network's banner.
  CustomAdController::Create();
  if (AdController* ads = AdController::Instance())
    ads->SetCustomBanner({.initialized =
                              [] {
                                CustomAdController* feed = CustomAdController::Instance();
                                return feed && feed->CustomAdInitialized() && CustomBannerAllowed();
                              },
                          .display = [] { CustomAdController::TryDisplayBanner(); },
                          .hide = [] { CustomAdController::HideBanner(); }});
  privacy.customBannerPrivacyCheck = [] { CustomAdController::PrivacyCheck(); };

  engine::GameObject* controllerObject = engine::CreateObject("Load Scene Controller");
  controllerObject->AddComponent<LoadSceneController>(logo, std::move(mainScene),
                                                      std::move(status));
}

}  // namespace game
