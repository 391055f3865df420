/*
 * Gives each test its own folder under /tmp and reads back what a DebugFile wrote there. SetUp
 * points the engine's data folder at it before a test body can log. Entries reach the disk through
 * the background writer, so the readers flush it before they look. TearDown undoes the clock and
 * echo settings, which would otherwise carry over into the next test.
 */
#pragma once
// A headless runtime, a fresh data folder and a stopped local clock, for the debug log tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/date_time.h"
#include "engine/platform/files.h"
#include "game/debug/debug_file.h"

namespace testing_util {

class DebugFixture : public ::testing::Test {
 protected:
  // Has to match the time SetUp gives the clock: Entry() puts it before every expected line.
  static constexpr const char* kStamp = "12/23/2026 2:27:27 AM";

  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/stoker-debug-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_TRUE(engine::SetDataFolder(root_));
    engine::SetLocalClock([] { return engine::ToTicks({2026, 12, 23, 2, 27, 27, 1234}); });
    engine::SetLogEchoEnabled(false);
  }
  void TearDown() override {
    engine::SetLogEchoEnabled(true);
    engine::SetLocalClock({});
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path LogPath() const { return root_ / std::string(game::DebugFile::kFileName); }
  // Both wait for the entries queued so far to be written.
  bool LogExists() const {
    engine::BackgroundWriter::FlushAll();
    return std::filesystem::exists(LogPath());
  }

  // The file's lines; every line must end with "\n".
  std::vector<std::string> Lines() const {
    engine::BackgroundWriter::FlushAll();
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "unterminated last line";
    std::vector<std::string> lines;
    // The first character after the last newline seen: "a\nb\n" gives "a" and "b", and a missing
    // or empty file gives no lines.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\n') continue;
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
    return lines;
  }

  void WriteFile(const std::string& text) const {
    std::ofstream out(LogPath(), std::ios::binary);
    out << text;
  }

  static std::string Entry(const std::string& level, const std::string& message) {
    return std::string(kStamp) + " - " + level + ": " + message;
  }

  game::DebugFile* MakeDebugFile(int maxMessages = 15) {
    return engine::CreateObject("Debug")->AddComponent<game::DebugFile>(maxMessages);
  }

  std::filesystem::path root_;
  engine::Runtime rt{{.headless = true}};
};

}  // namespace testing_util
