#pragma once
// The two dialogs built by their builders on a 1280 x 720 canvas, over the registry and
// plain screens for the ones a Yes moves between, with the game services coloured so that
// every highlight is told apart: warning red, reward green, currency yellow.
#include <gtest/gtest.h>

#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_confirm.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_info.h"
#include "game/ui/ui_screen.h"
#include "tests/game/frame/temp_folder.h"
#include "tests/game/ui/widget_fixture.h"

namespace game::test {

// The data folder outlives the runtime, whose save store writes on its way out.
struct DataFolder {
  ::test::TempFolder folder;
};

struct DialogFixture : DataFolder, WidgetFixture {
  DialogFixture() {
    EXPECT_TRUE(engine::SetDataFolder(folder.path()));
    GameControllerSettings settings;
    settings.CurrencyName = "Coin";
    settings.CurrencyColor = CurrencyColorType::SetToColor;
    settings.CurrencyColorValue = engine::Color(1.f, 1.f, 0.f, 1.f);
    settings.RewardAmountType = CurrencyRewardVideoAdRewardAmountType::SetToAmount;
    settings.RewardAmount = 25;
    settings.RewardColor = engine::Color(0.f, 1.f, 0.f, 1.f);
    settings.WarningColor = engine::Color(1.f, 0.f, 0.f, 1.f);
    engine::GameObject* services = runtime.CreateObject("Services");
    save = services->AddComponent<SaveGameController>();
    services->AddComponent<GameController>(settings);

    registry = canvasObject->AddComponent<UIController>();
    engine::GameObject* background = canvasObject->CreateChild("UI Background");
    ScreenContext context;
    context.canvas = canvasObject;
    context.ui = registry;
    context.animator.backgroundRect = kit::Fill(background);
    kit::Img(background, "ui/white", kit::kDim);
    backgroundButton = background->AddComponent<engine::Button>();
    context.animator.backgroundButton = backgroundButton;
    registry->SetUIBackground(context.animator.backgroundRect, backgroundButton);
    for (UIController::UIType type :
         {UIType::Game, UIType::MainMenu, UIType::Options, UIType::GameOver, UIType::Mission}) {
      engine::GameObject* o =
          kit::ScreenObject(canvasObject, UITypeName(type), context.animator, nullptr);
      registry->RegisterScreen(o->AddComponent<UIScreen>(type));
    }
    BuildUIConfirm(context);
    BuildUIInfo(context);
    confirm = UIConfirm::Instance();
    info = UIInfo::Instance();
  }
  ~DialogFixture() { engine::ResetAppServices(); }

  using UIType = UIController::UIType;

  // Shows the screens one above the other, as the navigation would have.
  void Open(std::initializer_list<UIType> screens) {
    for (UIType type : screens) registry->Screen(type)->Display(false);
  }
  engine::Button* Button(const char* path) {
    engine::GameObject* o = runtime.FindObject(path);
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }

  SaveGameController* save = nullptr;
  UIController* registry = nullptr;
  engine::Button* backgroundButton = nullptr;
  UIConfirm* confirm = nullptr;
  UIInfo* info = nullptr;
};

}  // namespace game::test
