// The mission sequence: score missions counted through the game services, one completion per
// run, loaded saves made sound, the reset group, waiting rewards and the full reset.
#include <gtest/gtest.h>

#include <string>

#include "engine/dump/state_dump.h"
#include "game/frame/save_game_data.h"
#include "tests/game/progression/mission_fixture.h"

namespace game::test {
namespace {

using MissionTest = MissionFixture;

// The targets used throughout are 100, 200, 500, 50 and 80 for Mission1 to Mission5. Completing a
// mission moves the current one on at once, but a latch holds back further counting until the next
// run.
TEST_F(MissionTest, AScoreMissionCompletesAtItsTargetAndTheNextWaitsForTheNextRun) {
  Start({.current = M::Mission3, .counters = {100, 200, 0}, .claimed = {1, 1}});
  services->SetScore(495, 0.f);
  services->AddScore(4, 0.f);  // 499
  EXPECT_EQ(Saved(M::Mission3), 499);
  EXPECT_FALSE(missions->MissionCompleteDuringGameplay());

  // The counter is cut to the target, 500 and not 511, in both the save and the live data.
  services->AddScore(12, 0.f);  // 511: past the target
  EXPECT_EQ(Saved(M::Mission3), 500);
  EXPECT_EQ(Live(M::Mission3), 500);
  EXPECT_EQ(missions->CurrentMissionType(), M::Mission4);
  EXPECT_EQ(Data().CurrentMissionType, M::Mission4);
  EXPECT_EQ(Saved(M::Mission4), 0);
  EXPECT_TRUE(missions->MissionCompleteDuringGameplay());

  // The rest of the run (a score far past Mission4's 50) leaves Mission4 alone.
  for (int i = 0; i < 30; ++i) services->AddScore(1, 0.f);
  EXPECT_EQ(Saved(M::Mission4), 0);
  EXPECT_EQ(missions->CurrentMissionType(), M::Mission4);

  // The next run's HUD lifts the latch and counting starts over from that run's score.
  missions->ResetMissionCompleteDuringGameplay();
  services->SetScore(0, 0.f);
  services->AddScore(7, 0.f);
  EXPECT_EQ(Saved(M::Mission4), 7);
}

TEST_F(MissionTest, AReportForAMissionThatIsNotCurrentIsIgnored) {
  Start({.current = M::Mission2});
  // Taken after Start, so writes made while the save is loaded do not count against the ignored
  // reports.
  const int before = writes;
  missions->UpdateMissionCounter(M::Mission3, 1000,
                                 MissionController::MissionCounterType::SetToCounter);
  missions->UpdateMissionCounter(M::Mission1, 1000,
                                 MissionController::MissionCounterType::AddToCounter);
  EXPECT_EQ(Saved(M::Mission3), 0);
  EXPECT_EQ(Saved(M::Mission1), 0);
  EXPECT_EQ(writes, before);
  // Reports for the current mission do count, and in the adding mode they pile up: 30 + 30 = 60.
  missions->UpdateMissionCounter(M::Mission2, 30,
                                 MissionController::MissionCounterType::AddToCounter);
  missions->UpdateMissionCounter(M::Mission2, 30,
                                 MissionController::MissionCounterType::AddToCounter);
  EXPECT_EQ(Saved(M::Mission2), 60);
}

// One saved state and what loading must turn it into: the current mission with its counter, and
// one more mission whose counter is checked as well.
struct LoadCase {
  const char* name;
  SavedMissions saved;
  M current;
  int currentCounter;
  M checked;  // another mission whose counter is checked
  int checkedCounter;
};

class LoadedSaveTest : public MissionFixture, public ::testing::WithParamInterface<LoadCase> {};

// Each value is checked in the save and in the live data, because loading has to correct both and
// keep them equal.
TEST_P(LoadedSaveTest, IsMadeSoundWithoutAdvancingPastTheFinalMission) {
  const LoadCase& c = GetParam();
  Start(c.saved);
  EXPECT_EQ(missions->CurrentMissionType(), c.current);
  EXPECT_EQ(Data().CurrentMissionType, c.current);
  EXPECT_EQ(Saved(c.current), c.currentCounter);
  EXPECT_EQ(Live(c.current), c.currentCounter);
  EXPECT_EQ(Saved(c.checked), c.checkedCounter);
  EXPECT_EQ(Live(c.checked), c.checkedCounter);
  // A mission found complete while loading must not set the latch, or the first run would count
  // nothing.
  EXPECT_FALSE(missions->MissionCompleteDuringGameplay());
}

// Counters are brought into the range from 0 to the target: 9999 becomes 80 and -5 becomes 0. A
// current mission at or over its target hands on to the next, except the final one, which stays. A
// saved Mission9, beyond the last, becomes Mission5 as complete, so its counter of 3 turns into
// 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadedSaveTest,
    ::testing::Values(
        LoadCase{"FinalComplete",
                 {M::Mission5, {100, 200, 500, 50, 80}},
                 M::Mission5,
                 80,
                 M::Mission4,
                 50},
        LoadCase{"FinalAboveTarget",
                 {M::Mission5, {100, 200, 500, 50, 9999}},
                 M::Mission5,
                 80,
                 M::Mission3,
                 500},
        LoadCase{
            "CurrentAboveTarget", {M::Mission3, {100, 200, 600}}, M::Mission4, 0, M::Mission3, 500},
        LoadCase{"EarlierAboveTarget", {M::Mission2, {150, 20}}, M::Mission2, 20, M::Mission1, 100},
        LoadCase{"NegativeCounter", {M::Mission2, {100, -5}}, M::Mission2, 0, M::Mission1, 100},
        LoadCase{"PastTheLastMission",
                 {M::Mission9, {100, 200, 500, 50, 3}},
                 M::Mission5,
                 80,
                 M::Mission4,
                 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionTest, TheFinalMissionStaysCurrentAndCompleteThroughMoreScore) {
  Start({.current = M::Mission5, .counters = {100, 200, 500, 50, 79}});
  // From 79 this goes far past the target, so the counter stops at 80. No mission follows, so the
  // current one stays, yet the latch is still set as for any other completion.
  services->AddScore(100, 0.f);
  EXPECT_EQ(missions->CurrentMissionType(), M::Mission5);
  EXPECT_EQ(Saved(M::Mission5), 80);
  EXPECT_TRUE(missions->MissionCompleteDuringGameplay());
}

struct ResetCase {
  const char* name;
  SavedMissions saved;
  int after;  // the current mission's counter once a run starts
};

class ResetGroupTest : public MissionFixture, public ::testing::WithParamInterface<ResetCase> {};

// Missions in the reset group must be done within a single run, so starting a run puts an
// unfinished one back to 0. Earlier missions keep their counters, which Mission1 stands for here.
TEST_P(ResetGroupTest, ARunStartRestartsOnlyTheCurrentMissionOfTheGroup) {
  const ResetCase& c = GetParam();
  Start(c.saved);
  missions->ResetCurrentMissionCheckOnGameplay();
  EXPECT_EQ(Saved(c.saved.current), c.after);
  EXPECT_EQ(Live(c.saved.current), c.after);
  // A save may list fewer counters than there are missions; with none given, 0 is expected.
  EXPECT_EQ(Saved(M::Mission1), c.saved.counters.empty() ? 0 : c.saved.counters[0]);
}

// Mission3 and Mission5 belong to the group and Mission4 does not, so its 25 survives. The
// finished final mission keeps its 80: a reset would undo a completion that stays current for
// good.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResetGroupTest,
    ::testing::Values(
        ResetCase{"HalfDoneInTheGroup", {M::Mission3, {100, 200, 250}}, 0},
        ResetCase{"NotInTheGroup", {M::Mission4, {100, 200, 500, 25}}, 25},
        ResetCase{"CompletedFinalKeepsItsCounter", {M::Mission5, {100, 200, 500, 50, 80}}, 80},
        ResetCase{"FinalInProgress", {M::Mission5, {100, 200, 500, 50, 40}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnclaimedCase {
  const char* name;
  SavedMissions saved;
  bool unclaimed;
};

class UnclaimedTest : public MissionFixture, public ::testing::WithParamInterface<UnclaimedCase> {};

// A reward waits when a mission has been completed but its claimed flag is still 0.
TEST_P(UnclaimedTest, IsMissionUnclaimed) {
  Start(GetParam().saved);
  EXPECT_EQ(missions->IsMissionUnclaimed(), GetParam().unclaimed);
}

// An unfinished current mission never counts, so 60 of 100 on Mission1 gives false. The final
// mission stays current when done, so it has to be looked at as well: with four claims listed the
// fifth is open and the result is true.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnclaimedTest,
    ::testing::Values(
        UnclaimedCase{"FirstMissionCurrent", {M::Mission1, {60}}, false},
        UnclaimedCase{"SecondWaits", {M::Mission3, {100, 200, 0}, {1, 0}}, true},
        UnclaimedCase{"AllBeforeClaimed", {M::Mission3, {100, 200, 0}, {1, 1}}, false},
        UnclaimedCase{"FinalDoneWaits", {M::Mission5, {100, 200, 500, 50, 80}, {1, 1, 1, 1}}, true},
        UnclaimedCase{
            "FinalDoneClaimed", {M::Mission5, {100, 200, 500, 50, 80}, {1, 1, 1, 1, 1}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionTest, TheGameResetStartsOverAtTheFirstMissionWhileTheControllerLives) {
  Start({.current = M::Mission4, .counters = {100, 200, 500, 20}, .claimed = {1, 1, 0}});
  // The reset is called on the save data, not on the controller. The controller follows through
  // the step it has placed in SaveGameResetSteps.
  Data().ResetGame();
  EXPECT_EQ(missions->CurrentMissionType(), M::Mission1);
  EXPECT_EQ(Data().CurrentMissionType, M::Mission1);
  EXPECT_EQ(Data().MissionCounterArray, (std::array<std::int32_t, 50>{}));
  EXPECT_EQ(Data().MissionClaimedCounterArray, (std::array<std::int32_t, 50>{}));
  // The live counters in the mission asset are separate from the save and must be cleared too.
  for (const auto& [type, data] : asset.MissionDictionary) EXPECT_EQ(data.CurrentCounter, 0);
  EXPECT_FALSE(missions->IsMissionUnclaimed());

  // Gone with the controller: its steps and the score missions' update are withdrawn.
  engine::Destroy(missions->gameObject());
  runtime.Frame();
  EXPECT_FALSE(SaveGameResetSteps().ResetAllMissionsAndStartAtFirstMission);
  // This is more than Mission1's target of 100, so the counter staying at 0 shows that score no
  // longer reaches the missions.
  services->AddScore(150, 0.f);
  EXPECT_EQ(Saved(M::Mission1), 0);
  EXPECT_FALSE(engine::StateDump::Has("currentMission"));
}

TEST_F(MissionTest, TheStateDumpShowsTheCurrentMission) {
  Start({.current = M::Mission2, .counters = {100, 42}});
  // The entry is collected on request and gives the mission by name, with the counter from the
  // loaded save and the target of 200.
  const nlohmann::json dump = engine::StateDump::Collect()["currentMission"];
  EXPECT_EQ(dump["type"], "Mission2");
  EXPECT_EQ(dump["counter"], 42);
  EXPECT_EQ(dump["maxCounter"], 200);
}

}  // namespace
}  // namespace game::test
