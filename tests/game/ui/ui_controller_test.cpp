// The screens' side of a run's end: the world only says a decision is needed; the registry
// picks the continue offer or the game-over screen.
#include "game/ui/ui_controller.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/runtime.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_pause.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"

namespace {

using game::UIController;
using UIType = UIController::UIType;
using State = game::WorldController::GameStateType;

struct EndCase {
  const char* name;
  std::optional<bool> continueEnabled;  // none: no continue screen at all
  bool continueUsed;
  UIType expected;
};

class RunEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEndTest, TheRegistryPicksTheScreenWhenTheRunEnds) {
  const EndCase& c = GetParam();
  engine::Runtime rt({.headless = true});
  UIController* ui = engine::CreateObject("Canvas")->AddComponent<UIController>();
  if (c.continueEnabled) {
    auto* cont = ui->gameObject()->AddComponent<game::UIGameContinue>();
    cont->SetGameContinueEnabled(*c.continueEnabled);
    cont->SetGameContinueUsed(c.continueUsed);
  }
  auto* world = engine::CreateObject("World")->AddComponent<game::WorldController>();
  ui->PushUI(UIType::Game);
  world->UIGameContinueFailed();  // straight to GameOver
  EXPECT_EQ(world->CurrentGameState(), State::GameOver);
  EXPECT_EQ(ui->ActiveUI(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEndTest,
    ::testing::Values(EndCase{"OfferOnAndUnused", true, false, UIType::GameContinue},
                      EndCase{"OfferUsed", true, true, UIType::GameOver},
                      EndCase{"OfferOff", false, false, UIType::GameOver},
                      EndCase{"NoOfferScreen", std::nullopt, false, UIType::GameOver}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldScreensTest, TheRegistryAndThePauseScreenTellTheWorldAndLeaveNoHooksBehind) {
  engine::Runtime rt({.headless = true});
  // With no screens the world ends a run without asking anyone.
  auto* world = engine::CreateObject("World")->AddComponent<game::WorldController>();
  world->UIGameContinueFailed();
  EXPECT_EQ(world->CurrentGameState(), State::GameOver);

  engine::GameObject* canvas = engine::CreateObject("Canvas");
  UIController* ui = canvas->AddComponent<UIController>();
  auto* pause = canvas->AddComponent<game::UIPause>();
  EXPECT_EQ(game::WorldScreens::Get().top, game::WorldScreens::Top::Other);
  ui->PushUI(UIType::Game);
  EXPECT_TRUE(game::WorldScreens::GameScreenOnTop());
  world->ResetGame();  // forbids the pause screen through the hook
  EXPECT_FALSE(pause->PauseAllowed());

  engine::Destroy(canvas);
  rt.Frame();
  const game::WorldScreens& screens = game::WorldScreens::Get();
  EXPECT_EQ(screens.top, game::WorldScreens::Top::None);
  EXPECT_FALSE(screens.allowPause);
  EXPECT_FALSE(screens.runNeedsDecision);
  world->StartGame();  // talks to no screen that is gone
  EXPECT_EQ(world->CurrentGameState(), State::GameStartAnimation);
}

}  // namespace
