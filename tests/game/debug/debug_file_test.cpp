/*
 * Tests a log file that keeps only its newest lines up to a limit. Each test writes through a
 * component made by the shared fixture and compares the whole file with the expected entries.
 * Covered are trimming of files already on disk, rolling over many writes, the entry format, a
 * disabled component, and a path that can't be opened.
 */
#include "game/debug/debug_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/date_time.h"
#include "tests/game/debug/debug_fixture.h"

using game::DebugFile;
using LogType = game::DebugFile::LogType;

namespace {

class DebugFileTest : public testing_util::DebugFixture {};

// Both ends are included, and a range such as 1 to 0 gives no lines, which is how the empty file
// case gets its empty text.
std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back("old " + std::to_string(i));
  return lines;
}

TEST_F(DebugFileTest, FileRollsToTheNewestLinesWithinTheLimit) {
  struct Case {
    std::string name;
    int existing;  // lines "old 1" .. "old N" already in the file (-1: no file)
    int maxMessages;
    std::string lineBreak;
    // The old lines that survive one new entry, at most maxMessages - 1 of them: 20 lines with a
    // limit of 15 leave 7 to 20, which is 14, plus the new one.
    std::vector<std::string> keptOld;
  };
  const std::vector<Case> cases = {
      {"no file yet", -1, 15, "\n", {}},
      {"empty file", 0, 15, "\n", {}},
      {"room left", 14, 15, "\n", Numbered(1, 14)},
      {"full: the oldest goes", 15, 15, "\n", Numbered(2, 15)},
      {"left from a larger limit", 20, 15, "\n", Numbered(7, 20)},
      {"written elsewhere with CRLF", 15, 15, "\r\n", Numbered(2, 15)},
      {"limit of one", 3, 1, "\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.existing >= 0) {
      std::string text;
      for (const auto& l : Numbered(1, c.existing)) text += l + c.lineBreak;
      WriteFile(text);
    } else {
      // Removing a path that doesn't exist is not an error, so this also works when nothing has
      // been written yet.
      std::filesystem::remove(LogPath());
    }
    DebugFile* file = MakeDebugFile(c.maxMessages);
    file->Log("new", LogType::Log);
    std::vector<std::string> expected = c.keptOld;
    expected.push_back(Entry("Log", "new"));
    EXPECT_EQ(Lines(), expected);
    // The cases share one log path, so each component is destroyed before the next case rewrites
    // the file.
    rt.DestroyImmediate(file->gameObject());
  }
}

TEST_F(DebugFileTest, KeepsRollingAtTheLimitOverManyEntries) {
  DebugFile* file = MakeDebugFile();
  for (int i = 1; i <= 40; ++i) file->Log("entry " + std::to_string(i), LogType::LogWarning);
  std::vector<std::string> expected;
  // With 40 entries and 15 kept, the first survivor is 40 - 15 + 1 = 26.
  for (int i = 26; i <= 40; ++i)
    expected.push_back(Entry("LogWarning", "entry " + std::to_string(i)));
  EXPECT_EQ(Lines(), expected);
}

TEST_F(DebugFileTest, EntryIsTheGeneralDateTimeTheLevelAndTheMessage) {
  DebugFile* file = MakeDebugFile();
  file->Log("plain", LogType::Log);
  file->Log("careful", LogType::LogWarning);
  file->Log("broken", LogType::LogError);
  file->Log("thrown", LogType::LogException);
  // A single-digit month and day and an afternoon hour show the format: 13:04:09 becomes 1:04:09
  // PM, with minutes and seconds padded but not the month, day or hour.
  engine::SetLocalClock([] { return engine::ToTicks({2027, 1, 5, 13, 4, 9, 0}); });
  file->Log("", LogType::Log);
  // A level outside the enum still adds a line, but an empty one.
  file->Log("no such level", static_cast<LogType>(7));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "12/23/2026 2:27:27 AM - Log: plain",
                         "12/23/2026 2:27:27 AM - LogWarning: careful",
                         "12/23/2026 2:27:27 AM - LogError: broken",
                         "12/23/2026 2:27:27 AM - LogException: thrown",
                         "1/5/2027 1:04:09 PM - Log: ",
                         "",
                     }));
}

TEST_F(DebugFileTest, DisabledComponentWritesNothing) {
  DebugFile* file = MakeDebugFile();
  file->SetEnabled(false);
  file->Log("quiet", LogType::LogError);
  EXPECT_FALSE(LogExists());
}

TEST_F(DebugFileTest, AFileThatCannotBeCreatedIsReportedAndDropped) {
  // A folder where the file should be: it can neither be created nor read as a file.
  std::filesystem::create_directory(LogPath());
  std::vector<std::string> reported;
  // The listener holds a reference to the local vector, so it is removed by its id before the test
  // ends.
  int id =
      engine::AddLogListener([&](const engine::LogEntry& e) { reported.emplace_back(e.message); });
  DebugFile* file = MakeDebugFile();
  file->Log("lost", LogType::Log);
  // Flushing after each entry makes two separate write attempts, so the single report below shows
  // that the second failure stayed silent.
  file->Flush();
  file->Log("lost too", LogType::Log);
  file->Flush();
  engine::RemoveLogListener(id);
  ASSERT_EQ(reported.size(), 1u);  // once, until a write succeeds again
  EXPECT_THAT(reported[0], ::testing::StartsWith("DebugFile - File does not exist! (cannot open"));
  // The failed writes must leave the folder in place, not replace it with a file.
  EXPECT_TRUE(std::filesystem::is_directory(LogPath()));
}

}  // namespace
