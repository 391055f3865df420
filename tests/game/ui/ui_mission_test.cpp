// The mission list as built for the game: the rows' looks by state, which taps claim, the
// claim's coin flights and their timings, the analytics of claims, the Custom reward's end
// step and the main menu's badge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/anim/scale_animators.h"
#include "game/pool/pool_controller.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_mission.h"
#include "tests/game/progression/mission_fixture.h"

namespace game::test {
namespace {

using Anim = Mission::CoinAnimationType;

// Runs the mission list over a prepared save and follows a claim from the tap to its end step.
// Build makes the pools, the registry and the list, and RunSeconds then moves time so that tests
// can look at the rows, the coins out of the pool, the save record and the registry's hide block
// at chosen moments. Changes to the mission asset are made before Build, so that the rows are
// built from them. The parameterized classes below reuse this fixture for timings, coin starts and
// refused claims.
class MissionListTest : public MissionFixture {
 public:
  // The pools and the registry, then the list over the fixture's missions, shown.
  void Build(const SavedMissions& saved, Anim type = Anim::SlideToCoinIcon) {
    std::map<PoolType, PoolData> pools;
    pools[PoolType::UIMissionCoin] = PoolData{MissionCoinTemplate(), 4, true};
    runtime.CreateObject("Pools")->AddComponent<PoolController>(
        std::move(pools), std::map<PoolParticleType, PoolParticleData>{});
    registry = canvasObject->AddComponent<UIController>();
    Start(saved);
    ScreenContext context{canvasObject, registry, {}};
    BuildUIMission(context);
    list = UIMission::Instance();
    ASSERT_NE(list, nullptr);
    // The designer's setting; the rows copy it on their first frame.
    list->SetCoinAnimation(type, 0.4f);
    runtime.Frame();
    list->Display(false);
    RunSeconds(0.3);  // past the show animation
  }

  // Time moves in whole frames, and the request is rounded to the nearest count, so a division
  // landing just under a whole number loses no frame. Checks near an expected moment need a margin
  // for this.
  void RunSeconds(double s) {
    const int frames = static_cast<int>(std::lround(s / kFrame));
    for (int i = 0; i < frames; ++i) runtime.Frame();
  }
  engine::GameObject* Part(int row, const std::string& part) {
    return list->Row(row)->gameObject()->Find(part);
  }
  // Asks for the state in the hierarchy, so a part under an inactive parent is not shown; a part
  // that does not exist counts as not shown as well.
  bool Shown(int row, const std::string& part) {
    engine::GameObject* o = Part(row, part);
    return o && o->ActiveInHierarchy();
  }
  std::string RewardText(int row) {
    return Part(row, "Reward/Amount")->GetComponent<engine::Text>()->GetText();
  }
  // A coin at rest sits under the pool's container and one handed out has another parent, so each
  // object whose parent differs adds one.
  int CoinsOut() const {
    const PoolData* pool = PoolController::Instance()->Pool(PoolType::UIMissionCoin);
    int n = 0;
    for (engine::GameObject* o : pool->PooledObjectList) n += o->Parent() != pool->Container;
    return n;
  }
  // The save keeps a counter for each mission, indexed like the rows from 0; any value but zero
  // means claimed.
  bool Claimed(int row) {
    return Data().MissionClaimedCounterArray[static_cast<std::size_t>(row)] != 0;
  }
  // Presses and releases at the row's centre with a frame between, so the claim goes through
  // pointer handling and the row's button. Tests that call ClaimReward directly skip that path.
  void Tap(int row) {
    auto* rect = list->Row(row)->GetComponent<engine::RectTransform>();
    const engine::Vec2 at = rect->WorldRect().Center();
    ui->ProcessPointer(0, at, true);
    runtime.Frame();
    ui->ProcessPointer(0, at, false);
  }

  // Both are null until Build runs. The badge test does not call Build: it sets registry itself
  // and leaves list alone.
  UIController* registry = nullptr;
  UIMission* list = nullptr;
};

// Mission1 and Mission2 done, Mission1 claimed, Mission3 current at 250 of 500.
const SavedMissions kMixed{M::Mission3, {100, 200, 250}, {1}};

TEST_F(MissionListTest, EachRowLooksLikeItsMissionsState) {
  Build(kMixed);
  ASSERT_EQ(list->Rows().size(), 5u);
  struct Look {
    bool cover, lock, info, hint, reward, claimed;
    bool interactable;
    const char* counter;
  };
  // The third row stays interactable though its reward cannot be claimed yet, because a tap on it
  // flashes the hint. The save holds progress for three missions only, so the last two rows count
  // from 0. Only the mission right after the current one tells that it unlocks next; the later one
  // shows the lock instead.
  const Look looks[] = {
      {false, false, false, false, false, true, false, "100/100"},  // claimed
      {false, false, false, true, true, false, true, "200/200"},    // ready to claim
      {false, false, false, false, true, false, true, "250/500"},   // in progress
      {true, false, true, false, true, false, false, "0/50"},       // the next one
      {true, true, false, false, true, false, false, "0/80"},       // later
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const Look& l = looks[i];
    EXPECT_EQ(Shown(i, "Locked Cover"), l.cover);
    EXPECT_EQ(Shown(i, "Lock"), l.lock);
    EXPECT_EQ(Shown(i, "Unlocks Next"), l.info);
    EXPECT_EQ(Shown(i, "Tap To Claim"), l.hint);
    EXPECT_EQ(Shown(i, "Reward"), l.reward);
    EXPECT_EQ(Shown(i, "Claimed"), l.claimed);
    EXPECT_EQ(list->Row(i)->MissionButton()->Interactable(), l.interactable);
    EXPECT_EQ(Part(i, "Counter")->GetComponent<engine::Text>()->GetText(), l.counter);
  }
  // The hint of the row that is ready to claim must pulse, not merely be visible.
  EXPECT_TRUE(Part(1, "Tap To Claim")->GetComponent<UIRectScaleAnimator>()->Animating());
  EXPECT_EQ(RewardText(1), "20");
}

// One claim of Mission2 with a given reward and animation. The number of coin images can be lower
// than the reward, and is 0 where only the text counts.
struct TimingCase {
  const char* name;
  Anim type;
  int reward;
  int coinImages;  // handed out by the pool at the tap
  float end;       // seconds from the tap to the end step
};

// The fixture is already a gtest test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ClaimTimingTest : public MissionListTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ClaimTimingTest, TheClaimCreditsAtOnceAndEndsOnTime) {
  const TimingCase& c = GetParam();
  asset.MissionDictionary[M::Mission2].RewardAmount = c.reward;
  Build(kMixed, c.type);
  const int before = Data().Coin;

  list->Row(1)->ClaimReward();
  // No frame has run since the claim: the balance and the claimed flag change inside the call, and
  // the animation that follows is display only.
  EXPECT_EQ(Data().Coin, before + c.reward);
  EXPECT_TRUE(Claimed(1));
  // Hiding screens and scrolling the list stay blocked from the claim until its end step.
  EXPECT_FALSE(registry->UIHideEnabled());
  EXPECT_FALSE(list->MissionScrollRect()->Enabled());
  // All images leave the pool at the claim, including those whose flight starts later.
  EXPECT_EQ(CoinsOut(), c.coinImages);
  EXPECT_EQ(RewardText(1), std::to_string(c.reward));  // the count's first frame

  // The end is caught between two checks, 0.02 s before and 0.02 s after it: for 0.743 s these are
  // 0.723 s and 0.763 s, give or take the rounding to frames.
  RunSeconds(c.end - 0.02);
  EXPECT_FALSE(registry->UIHideEnabled());
  EXPECT_FALSE(Shown(1, "Claimed"));

  RunSeconds(0.04);
  EXPECT_TRUE(registry->UIHideEnabled());
  EXPECT_TRUE(Shown(1, "Claimed"));
  EXPECT_FALSE(Shown(1, "Reward"));
  EXPECT_FALSE(Shown(1, "Tap To Claim"));
  // The row's amount has counted down from the full reward to nothing, while the balance readout
  // went up.
  EXPECT_EQ(RewardText(1), "0");
  EXPECT_EQ(CoinsOut(), 0);
  EXPECT_TRUE(list->MissionScrollRect()->Enabled());
  EXPECT_FALSE(list->Row(1)->MissionButton()->Interactable());
  // The screen's readout has counted up to the new balance.
  EXPECT_EQ(canvasObject->Find("UI Mission/Content/Coin Container/Coins")
                ->GetComponent<engine::Text>()
                ->GetText(),
            std::to_string(before + c.reward));
}

// The text-only ends lie on two lines that meet at 20 coins. From 10 to 20 each coin adds 0.01 s,
// 0.7 to 0.8; beyond that each adds 0.0025 s, so 21 gives 0.8025 and 100 gives 0.8 + 80 × 0.0025 =
// 1.0. The cases 20 and 21 stand on both sides of the bend.
INSTANTIATE_TEST_SUITE_P(Cases, ClaimTimingTest,
                         ::testing::Values(
                             // 7 coins 0.4 / 7 s apart, each flying 0.4 s: 6 × 0.0571 + 0.4.
                             TimingCase{"SlideSevenCoins", Anim::SlideToCoinIcon, 7, 7, 0.743f},
                             // At most 20 images, at least 0.025 s apart: 19 × 0.025 + 0.4.
                             TimingCase{"SlideFiftyCoins", Anim::SlideToCoinIcon, 50, 20, 0.875f},
                             // Rise for a fifth, fade over a third: 0.4 / 3 + 6 × 0.4 / 7.
                             TimingCase{"RiseSevenCoins", Anim::RisingCoin, 7, 7, 0.476f},
                             TimingCase{"OnlyTextTen", Anim::OnlyText, 10, 0, 0.7f},
                             TimingCase{"OnlyTextTwenty", Anim::OnlyText, 20, 0, 0.8f},
                             TimingCase{"OnlyTextTwentyOne", Anim::OnlyText, 21, 0, 0.8025f},
                             TimingCase{"OnlyTextHundred", Anim::OnlyText, 100, 0, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seven coins share 0.4 s, a step of about 0.057 s. Fifty are cut to 20 images, and since 0.4 / 20
// = 0.02 s is under the smallest step, 0.025 s is used.
struct SlideCase {
  const char* name;
  int reward;
  float step;  // seconds between two coins' starts
  int images;
};

class SlideStartsTest : public MissionListTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideStartsTest, CoinsLeaveTheRowOneStepApart) {
  const SlideCase& c = GetParam();
  asset.MissionDictionary[M::Mission2].RewardAmount = c.reward;
  Build(kMixed);
  // Taken before the claim, as the point that waiting coins are measured against.
  const engine::Vec3 start = Part(1, "Reward/Coin Icon")->transform().Position();
  list->Row(1)->ClaimReward();
  const PoolData* pool = PoolController::Instance()->Pool(PoolType::UIMissionCoin);
  // Counts coins that are out of the pool and more than 0.01 away from the start, so a coin
  // waiting for its turn is left out. Landed coins still count: with fifty coins the last check
  // comes at 19.5 × 0.025 = 0.4875 s, after the first 0.4 s flight has ended, and expects all 20.
  auto moving = [&] {
    int n = 0;
    for (engine::GameObject* o : pool->PooledObjectList)
      if (o->Parent() != pool->Container &&
          engine::Vec3::Distance(o->transform().Position(), start) > 0.01f)
        ++n;
    return n;
  };
  double at = 0.0;
  for (int k : {0, 1, c.images / 2, c.images - 1}) {
    // Halfway between the start of coin k and the next one, k + 1 coins have left. With seven
    // coins and k = 3 that is 3.5 × 0.057 = 0.2 s and four coins.
    const double t = c.step * (k + 0.5);
    // RunSeconds counts from the present moment, so only the difference to the previous check is
    // run; the values of k must therefore ascend.
    RunSeconds(t - at);
    at = t;
    EXPECT_EQ(moving(), k + 1) << "at " << t << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlideStartsTest,
                         ::testing::Values(SlideCase{"Seven", 7, 0.4f / 7.f, 7},
                                           SlideCase{"Fifty", 50, 0.025f, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionListTest, TheThirdClaimOfASaveIsSentAsAMultipleClaim) {
  // Three missions are done and none is claimed, so the first three rows can be claimed one after
  // another.
  Build({M::Mission4, {100, 200, 500}});
  for (int row = 0; row < 3; ++row) {
    Tap(row);  // through the row's button
    // Lets the claim end before the next tap, because a running claim makes the other rows refuse
    // theirs.
    RunSeconds(1.0);
    ASSERT_TRUE(Claimed(row));
  }
  // The first two claims send the single event each; the third sends the multiple one in its
  // place, not in addition.
  EXPECT_EQ(Events("UIMissionClaimed"), 2);
  EXPECT_EQ(Events("UIMissionMultipleClaimed"), 1);
  // The list was displayed once, in Build, however many claims followed.
  EXPECT_EQ(Events("UIMission"), 1);
}

// A row, counted from 0, and a step run after Build that brings about the reason for the refusal.
struct IgnoredCase {
  const char* name;
  int row;
  std::function<void(MissionListTest&)> arrange;
};

class IgnoredTapTest : public MissionListTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredTapTest, ClaimsNothing) {
  // Mission1 claimed, Mission2 and Mission3 done, Mission4 in progress.
  Build({M::Mission4, {100, 200, 500, 10}, {1}});
  GetParam().arrange(*this);
  // Copied after the arranging step: in the AnotherClaimRunning case that step claims a row itself
  // and so changes both the coins and the counters.
  const SaveGameData before = Data();
  list->Row(GetParam().row)->ClaimReward();
  EXPECT_EQ(Data().Coin, before.Coin);
  EXPECT_EQ(Data().MissionClaimedCounterArray, before.MissionClaimedCounterArray);
}

// Row 2 under a running claim and row 1 scrolled away are both done and unclaimed, so nothing but
// the arranged condition can make them refuse. The first three cases need no arranging, as the
// save alone decides them.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredTapTest,
    ::testing::Values(IgnoredCase{"Locked", 4, [](MissionListTest&) {}},
                      IgnoredCase{"AlreadyClaimed", 0, [](MissionListTest&) {}},
                      IgnoredCase{"Unfinished", 3, [](MissionListTest&) {}},
                      IgnoredCase{"AnotherClaimRunning", 2,
                                  [](MissionListTest& t) { t.list->Row(1)->ClaimReward(); }},
                      IgnoredCase{"ScrolledOutOfTheBand", 1,
                                  [](MissionListTest& t) {
                                    // The row's middle above the viewport's top.
                                    auto* content = t.list->MissionScrollRect()->Content();
                                    content->SetAnchoredPosition({0.f, 190.f});
                                    t.runtime.Frame();
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionListTest, AnUnfinishedMissionFlashesItsHintOnce) {
  Build(kMixed);
  auto* hint = Part(2, "Incomplete")->GetComponent<engine::Text>();
  // The hint is hidden by its alpha, not by switching the object off.
  EXPECT_FLOAT_EQ(hint->Alpha(), 0.f);
  list->Row(2)->ClaimReward();
  RunSeconds(0.3);
  EXPECT_GT(hint->Alpha(), 0.9f);
  list->Row(2)->ClaimReward();  // while it plays: no second flash
  // The final check falls 0.3 + 0.8 = 1.1 s after the first tap, when the single flash has faded
  // out again.
  RunSeconds(0.8);
  EXPECT_FLOAT_EQ(hint->Alpha(), 0.f);
  EXPECT_FALSE(Claimed(2));
}

TEST_F(MissionListTest, ACustomRewardIsClaimedAtOnceAndLiftsTheBlock) {
  asset.MissionDictionary[M::Mission2].RewardType = MissionData::MissionRewardType::Custom;
  Build(kMixed);
  const int before = Data().Coin;
  list->Row(1)->ClaimReward();
  EXPECT_TRUE(Claimed(1));
  // No frame has run since the claim, so the block is already lifted when the call returns. There
  // is no coin flight to wait for, and the balance stays as it was.
  EXPECT_TRUE(registry->UIHideEnabled());
  EXPECT_TRUE(Shown(1, "Claimed"));
  EXPECT_EQ(Data().Coin, before);
  EXPECT_EQ(CoinsOut(), 0);
}

TEST_F(MissionListTest, TheMenuBadgePulsesWhileARewardWaits) {
  registry = canvasObject->AddComponent<UIController>();
  ScreenContext context{canvasObject, registry, {}};
  BuildUIMainMenu(context);
  // The pools can be empty here, since this test claims nothing and no coin has to fly.
  runtime.CreateObject("Pools")->AddComponent<PoolController>(
      std::map<PoolType, PoolData>{}, std::map<PoolParticleType, PoolParticleData>{});
  // Mission1 is claimed and Mission2 is done but unclaimed, so exactly one reward waits.
  Start({M::Mission3, {100, 200}, {1}});
  BuildUIMission(context);
  runtime.Frame();
  auto* menu = UIMainMenu::Instance();
  engine::GameObject* badge =
      menu->gameObject()->Find("Content/Missions Button/Unclaimed Mission Badge");
  ASSERT_NE(badge, nullptr);
  // Refreshes the badge directly, without showing the menu.
  menu->IsMissionUnclaimed();
  EXPECT_TRUE(badge->ActiveSelf());
  EXPECT_TRUE(badge->GetComponent<UIRectScaleAnimator>()->Animating());

  // Marks the last waiting reward as claimed in the record itself; the next call has to take the
  // badge away and stop its pulse.
  Data().MissionClaimedCounterArray[1] = 1;
  menu->IsMissionUnclaimed();
  EXPECT_FALSE(badge->ActiveSelf());
  EXPECT_FALSE(badge->GetComponent<UIRectScaleAnimator>()->Animating());
}

}  // namespace
}  // namespace game::test
