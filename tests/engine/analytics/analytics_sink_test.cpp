/*
 * Checks that the sink turns each custom event into one JSON line holding the name and the local
 * time, and that it copes with odd bytes, an unwritable path and a full file. The fixture gives
 * each test a fresh temporary data folder, a frozen clock and a listener that collects warnings.
 * Tests queue events and call Flush before reading, because the files and warnings are only
 * examined after it.
 */
#include "engine/analytics/analytics_sink.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/date_time.h"
#include "engine/platform/files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class AnalyticsSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/stoker-analytics-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_TRUE(SetDataFolder(root_));
    // The last field counts in 100 ns units: 1'230'000 of them make 0.123 s, which the time text
    // shows as ".123".
    SetLocalClock([] { return ToTicks(DateTime{2026, 12, 23, 2, 27, 27, 1'230'000}); });
    listener_ = AddLogListener([this](const LogEntry& e) {
      if (e.level < LogLevel::Warning) return;
      warnings_.emplace_back(e.message);
      warnedOn_ = std::this_thread::get_id();
    });
    SetLogEchoEnabled(false);
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to go before the fixture is destroyed.
    RemoveLogListener(listener_);
    SetLogEchoEnabled(true);
    SetLocalClock({});
    fs::remove_all(root_);
  }

  // A file that can't be read gives an empty list, while a line that isn't valid JSON throws and
  // so fails the test.
  static std::vector<nlohmann::json> Lines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::istringstream in(ReadTextFile(file).value_or(""));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  fs::path root_;
  std::vector<std::string> warnings_;
  std::thread::id warnedOn_;
  int listener_ = 0;
};

TEST_F(AnalyticsSinkTest, OneJsonLinePerEventInTheDataFolder) {
  AnalyticsSink sink;
  EXPECT_EQ(sink.File(), root_ / "Analytics.log");
  const std::string names[] = {"UIGame", "UIMarketingCrossPromotionSaw",
                               "quote\" back\\slash\nnew line", ""};
  for (const auto& n : names) sink.CustomEvent(n);
  sink.Flush();

  auto lines = Lines(root_ / "Analytics.log");
  ASSERT_EQ(lines.size(), std::size(names));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["name"], names[i]);
    EXPECT_EQ(lines[i]["time"], "2026-12-23T02:27:27.123");
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(AnalyticsSinkTest, InvalidUtf8IsReplacedNotFatal) {
  AnalyticsSink sink;
  sink.CustomEvent("bad \xff\xfe name");
  sink.CustomEvent("next");
  sink.Flush();
  auto lines = Lines(sink.File());
  ASSERT_EQ(lines.size(), 2u);
  // Each of the two bad bytes becomes its own U+FFFD, which is ef bf bd in UTF-8.
  EXPECT_EQ(lines[0]["name"], "bad \xef\xbf\xbd\xef\xbf\xbd name");
  EXPECT_EQ(lines[1]["name"], "next");
}

TEST_F(AnalyticsSinkTest, WriteFailureIsLoggedOnce) {
  AnalyticsSink sink(root_ / "no-such-folder" / "Analytics.log");
  sink.CustomEvent("a");
  sink.CustomEvent("b");
  sink.CustomEvent("c");
  sink.Flush();
  EXPECT_TRUE(sink.WriteFailed());
  ASSERT_EQ(warnings_.size(), 1u);
  // The warning has to be raised on the thread that runs the test, not on some other one.
  EXPECT_EQ(warnedOn_, std::this_thread::get_id());
  EXPECT_NE(warnings_[0].find("no-such-folder"), std::string::npos) << warnings_[0];
}

TEST_F(AnalyticsSinkTest, FullFileIsMovedAsideAndANewOneBegins) {
  AnalyticsSink sink;
  sink.SetMaxFileBytes(200);
  for (int i = 0; i < 10; ++i) sink.CustomEvent("event" + std::to_string(i));
  sink.Flush();
  auto current = Lines(root_ / "Analytics.log");
  auto old = Lines(root_ / "Analytics.old.log");
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(old.empty());
  // The limit may be overrun by about one line; a compact line with just these two fields takes
  // some 51 bytes.
  EXPECT_LE(fs::file_size(root_ / "Analytics.log"), 200u + 80u);
  EXPECT_EQ(current.back()["name"], "event9");
  // The two files hold the latest events in order, without a gap.
  std::vector<std::string> names;
  for (const auto& l : old) names.push_back(l["name"]);
  for (const auto& l : current) names.push_back(l["name"]);
  for (std::size_t i = 1; i < names.size(); ++i)
    EXPECT_EQ(std::stoi(names[i].substr(5)), std::stoi(names[i - 1].substr(5)) + 1);
}

}  // namespace
}  // namespace engine
