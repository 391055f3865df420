// The HUD's mission line from the mission source, and the offer buttons that wait for the ad
// controller's say-so.
#include "game/ui/ui_game.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ui/text.h"
#include "game/frame/mission_asset.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using game::UIController;

// The three texts and completeShown are compared only when lineShown is true; otherwise they are
// fillers.
struct MissionCase {
  const char* name;
  std::optional<game::MissionView> view;  // none: no mission source
  bool lineShown;
  const char* content;
  const char* counter;
  const char* target;
  bool completeShown;
};

// The views in the cases point at these objects, so they sit at namespace scope and outlive every
// test that reads them.
const game::MissionData kPrevious{0, 50, "Score 50 in one ride"};
const game::MissionData kCurrent{37, 100, "Score 100 in one ride"};
const game::MissionData kFull{100, 100, "Score 100 in one ride"};

class MissionLineTest : public ::testing::TestWithParam<MissionCase>,
                        public game::test::WidgetFixture {};

// A missing object comes back as "<missing>", so it fails as a text mismatch rather than a null
// access.
std::string TextAt(engine::Runtime& rt, const char* path) {
  engine::GameObject* o = rt.FindObject(path);
  return o ? o->GetComponent<engine::Text>()->GetText() : "<missing>";
}

TEST_P(MissionLineTest, TheLineShowsTheCurrentMission) {
  const MissionCase& c = GetParam();
  // With no view the hook is left unset, which is the "no mission source" case.
  if (c.view)
    game::UIGameHooks::Get().mission = [v = *c.view](game::MissionView& out) {
      // The view is captured by value, so the hook owns its copy and does not lean on the test's
      // parameter.
      out = v;
      return true;
    };
  auto* ui = canvasObject->AddComponent<UIController>();
  game::BuildUIGame({canvasObject, ui, {}}, nullptr, nullptr);
  runtime.Frame();
  game::UIGame::Instance()->UpdateMissionInfo();
  engine::GameObject* line = runtime.FindObject("Canvas/UI Game/Content/Mission");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->ActiveSelf(), c.lineShown);
  // A hidden line makes no promise about its texts.
  if (!c.lineShown) return;
  EXPECT_EQ(TextAt(runtime, "Canvas/UI Game/Content/Mission/Content"), c.content);
  EXPECT_EQ(TextAt(runtime, "Canvas/UI Game/Content/Mission/Counter"), c.counter);
  EXPECT_EQ(TextAt(runtime, "Canvas/UI Game/Content/Mission/Target"), c.target);
  EXPECT_EQ(runtime.FindObject("Canvas/UI Game/Content/Mission/Complete")->ActiveSelf(),
            c.completeShown);
}

// Position 3 of 49 shows the current mission with 37 and /100. At 49 with a full 100 of 100, or at
// 50 whatever the progress, the line says all missions are complete. When one was completed this
// run, the position has already moved on to 4, so the text comes from the previous mission and the
// Complete mark is up.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissionLineTest,
    ::testing::Values(
        MissionCase{"NoMissions", std::nullopt, false, "", "", "", false},
        MissionCase{"InProgress", game::MissionView{false, 3, 49, &kCurrent, &kPrevious}, true,
                    "Score 100 in one ride", "37", "/100", false},
        MissionCase{"LastOneFull", game::MissionView{false, 49, 49, &kFull, &kPrevious}, true,
                    "Missions Complete!", "", "", false},
        MissionCase{"PastTheLast", game::MissionView{false, 50, 49, &kCurrent, &kPrevious}, true,
                    "Missions Complete!", "", "", false},
        MissionCase{"CompletedThisRun", game::MissionView{true, 4, 49, &kCurrent, &kPrevious}, true,
                    "Score 50 in one ride", "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds the HUD without calling Display, so each test starts off the run.
struct OfferTest : ::testing::Test, game::test::WidgetFixture {
  OfferTest() {
    ui = canvasObject->AddComponent<UIController>();
    game::BuildUIGame({canvasObject, ui, {}}, nullptr, nullptr);
    runtime.Frame();
  }
  bool CoinOfferUp() {
    return runtime.FindObject("Canvas/Reward Offers/Currency Offer Button")->ActiveSelf();
  }
  UIController* ui = nullptr;
};

TEST_F(OfferTest, TheCoinOfferIsUpOnlyOffTheRunAndWhenAVideoIsReady) {
  bool ready = false;
  // The flag is captured by reference, so flipping it changes the hook's answer without setting
  // the hook again.
  game::UIGameHooks::Get().rewardedVideoReady = [&ready](game::UIGameHooks::Offer) {
    return ready;
  };
  // The button is brought up to date during a frame, so each change below is followed by one
  // before the check.
  runtime.Frame();
  EXPECT_FALSE(CoinOfferUp());  // no video yet
  ready = true;
  runtime.Frame();
  EXPECT_TRUE(CoinOfferUp());
  game::UIGame* hud = game::UIGame::Instance();
  hud->Display(false);
  runtime.Frame();
  EXPECT_FALSE(CoinOfferUp());  // never during a run
  // The video is still ready, so ending the run is enough to bring the offer back.
  hud->Hide(false);
  runtime.Frame();
  EXPECT_TRUE(CoinOfferUp());
}

}  // namespace
