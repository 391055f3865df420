// The analytics gate: which stored privacy answers let an event reach the analytics log, and
// what the state dump says about it.
#include "game/services/analytics_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/dump/state_dump.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/files.h"
#include "game/frame/save_game_controller.h"
#include "tests/game/frame/temp_folder.h"

namespace game {
namespace {

// Sends events through the static CustomEvent and counts what reaches the log file in a temporary
// data folder. SetUp points the engine at that folder before it creates the save and analytics
// controllers; the tests then change the saved privacy answers and read the log back through
// Lines.
class AnalyticsControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::SetDataFolder(folder_.path()));
    save_ = engine::CreateObject("Save")->AddComponent<SaveGameController>();
    analytics_ = engine::CreateObject("Analytics")->AddComponent<AnalyticsController>();
  }
  // Flushes while the folder still exists, since members are destroyed only after TearDown,
  // runtime_ before folder_.
  void TearDown() override { engine::BackgroundWriter::FlushAll(); }

  int Lines() {
    // The log is written in the background, so pending lines are flushed before the file is read.
    engine::BackgroundWriter::FlushAll();
    std::ifstream in(folder_ / "Analytics.log");
    int n = 0;
    for (std::string line; std::getline(in, line);)
      n += line.find("\"UIShop\"") != std::string::npos;
    return n;
  }

  ::test::TempFolder folder_;
  engine::Runtime runtime_{{.headless = true}};
  SaveGameController* save_ = nullptr;
  AnalyticsController* analytics_ = nullptr;
};

// An event goes out unless the player is under thirteen or has opted out; either one is enough to
// hold it back.
TEST_F(AnalyticsControllerTest, EventsGoOutOnlyWhileThePrivacyAnswersAllowThem) {
  struct Case {
    AgeRangeType age;
    bool optOut;
    bool sent;
  };
  const Case cases[] = {
      {AgeRangeType::None, false, true},  // before the age gate: not held back
      {AgeRangeType::YoungerThanThirteen, false, false},
      {AgeRangeType::ThirteenToSeventeen, false, true},
      {AgeRangeType::EighteenAndOlder, false, true},
      {AgeRangeType::EighteenAndOlder, true, false},
      {AgeRangeType::ThirteenToSeventeen, true, false},
      {AgeRangeType::None, true, false},
  };
  // A running total, because the log is not cleared between cases: it goes 1, 1, 2, 3 and then
  // stays at 3 for the opted-out ones.
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.age)) + (c.optOut ? ", opted out" : ""));
    save_->SaveGameData().AgeRangeType = c.age;
    save_->SaveGameData().CCPAComplianceEnabled = c.optOut;
    AnalyticsController::CustomEvent("UIShop");
    expected += c.sent ? 1 : 0;
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(engine::StateDump::Collect()["analyticsEnabled"], c.sent);
  }
  EXPECT_EQ(analytics_->SentCount(), expected);
}

TEST_F(AnalyticsControllerTest, WithoutAControllerNothingIsWritten) {
  // The static call must cope with the instance being gone.
  engine::Destroy(analytics_->gameObject());
  runtime_.Frame();
  AnalyticsController::CustomEvent("UIShop");
  EXPECT_EQ(Lines(), 0);
}

}  // namespace
}  // namespace game
