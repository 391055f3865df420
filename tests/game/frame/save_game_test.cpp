/*
 * Checks how a save record becomes a signed text file, how it is read back, and what happens when
 * the file is altered, damaged or cannot be written. The format and record tests work in memory,
 * while the fixture plays successive app runs on one temporary data folder. A typical test changes
 * the record through data(), calls SaveGame(), then reads the file through SaveText() or calls
 * Restart() to see what the next run loads. Saves are written behind the caller's back, so results
 * count only after a flush or the end of the run. Replaced file writers and reset steps are shared
 * state and must be put back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/crypto/sha256.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "game/frame/data_json.h"
#include "game/frame/save_game_controller.h"
#include "game/frame/save_game_format.h"
#include "tests/engine/platform/writer_hold.h"
#include "tests/game/frame/temp_folder.h"

using game::SaveGameController;
using game::SaveGameData;
using ::testing::HasSubstr;

namespace {

// One app run: a runtime with the save store on a scene object. Destroying it ends the run.
struct AppRun {
  engine::Runtime runtime{{.headless = true}};
  // Belongs to the scene object inside runtime, so this pointer, and any reference taken from
  // data(), is good only while this AppRun lives.
  SaveGameController* store = nullptr;
  AppRun() { store = runtime.CreateObject("Save Game")->AddComponent<SaveGameController>(); }
  SaveGameData& data() { return store->SaveGameData(); }
};

class SaveGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::SetDataFolder(folder.path()));
    listener = engine::AddLogListener([this](const engine::LogEntry& e) {
      if (std::this_thread::get_id() != mainThread) ++offMainThreadLogs;
      // Info lines are dropped, so an empty log means that the run reported nothing above or
      // beside plain information.
      if (e.level != engine::LogLevel::Info) log.emplace_back(e.message);
    });
  }
  void TearDown() override {
    // The run ends first, while the listener can still record what it logs. The listener holds a
    // pointer to this fixture, so it must be gone before the fixture is destroyed.
    run.reset();
    engine::RemoveLogListener(listener);
    SaveGameController::SetFileWriter({});
    engine::ResetAppServices();
  }

  // Ends the current app run (if any) and starts a new one on the same data folder.
  AppRun& Restart() {
    // The old run must be gone before the new one is built. make_unique alone would build the
    // second store while the first still lives, and a second store is discarded. Ending the run
    // also completes its queued saves, so the new run loads them.
    run.reset();
    run = std::make_unique<AppRun>();
    return *run;
  }
  // The file once the current run's saves have reached it.
  std::string SaveText() const {
    // Saves are queued, so reading without the flush could return the bytes of an earlier save.
    // With no current run the file is read as it stands.
    if (run) run->store->Flush();
    return test::ReadFile(SaveGameController::SaveFilePath());
  }
  int LogLinesWith(std::string_view what) const {
    int n = 0;
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    for (const auto& l : log) n += l.find(what) != std::string::npos;
    return n;
  }

  test::TempFolder folder;
  std::unique_ptr<AppRun> run;
  std::vector<std::string> log;
  int listener = 0;
  const std::thread::id mainThread = std::this_thread::get_id();
  int offMainThreadLogs = 0;
};

// A save text with just these keys, carrying a correct digest.
std::string SignedText(const std::string& keys) {
  // The signed part stops right after the key's name, before its closing quote, which is where
  // SaveDigestCut ends too. The caller's keys must end with a comma, because the hash key follows
  // them directly.
  std::string cut = "{\n" + keys + "\n  \"HashOfContents";
  return cut + "\": \"" + engine::crypto::Sha256Hex(cut) + "\"\n}\n";
}

// The digest is taken over the text up to and including the last key name, so the stored digest is
// never part of its own input. In the first case the closing quote, the colon and "x" all fall
// outside the cut.
TEST(SaveGameFormat, DigestCutEndsAtTheLastKeyName) {
  struct Case {
    const char* text;
    const char* cut;
  } cases[] = {
      {R"({"A": 1, "HashOfContents": "x"})", R"({"A": 1, "HashOfContents)"},
      // the last occurrence counts, wherever the name also appears
      {R"({"V": "HashOfContents", "HashOfContents": ""})",
       R"({"V": "HashOfContents", "HashOfContents)"},
      // no name, or the name only at the very start: the whole text
      {R"({"A": 1})", R"({"A": 1})"},
      {R"(HashOfContents and more)", R"(HashOfContents and more)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(game::SaveDigestCut(c.text), c.cut) << c.text;
}

TEST(SaveGameFormat, NewSaveHasEveryKeyInOrderWithItsNewSaveValue) {
  SaveGameData fresh;
  const std::string text = game::SerializeWithDigest(fresh);
  // ordered_json keeps the keys as they stand in the text. The plain json type would sort them by
  // name and hide a change of order.
  const auto json = nlohmann::ordered_json::parse(text);
  const std::vector<std::string> expectedKeys = {"Version",
                                                 "Score",
                                                 "HighScore",
                                                 "GamePlayCounter",
                                                 "GameOverScoreList",
                                                 "AlphaModifier",
                                                 "BackgroundMusicEnabled",
                                                 "SoundEffectsEnabled",
                                                 "BackgroundMusicVolume",
                                                 "SoundEffectsVolume",
                                                 "VibrateEnabled",
                                                 "TutorialEnabled",
                                                 "CrossPromotionUsedPidList",
                                                 "AgeRangeType",
                                                 "CCPAComplianceEnabled",
                                                 "UIRateGameEnabled",
                                                 "UIRateGameNextShowTime",
                                                 "Coin",
                                                 "CurrentEquippedShopItem",
                                                 "OwnShopItemArray",
                                                 "CurrentMissionType",
                                                 "MissionCounterArray",
                                                 "MissionClaimedCounterArray",
                                                 "AdsEnabled",
                                                 "AdsDelayCounter",
                                                 "AdsTemporarilyDisabled",
                                                 "AdsTemporarilyDisabledTimeLeft",
                                                 "HashOfContents"};
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, expectedKeys);

  EXPECT_EQ(json["BackgroundMusicVolume"], 1.0);
  EXPECT_EQ(json["AgeRangeType"], 0);
  EXPECT_EQ(json["UIRateGameEnabled"], true);
  EXPECT_EQ(json["AdsDelayCounter"], 1);
  EXPECT_EQ(json["AdsTemporarilyDisabledTimeLeft"], "03/27/2001 04:13:10 PM");
  // Fatal on a mismatch, because the lines below index the array and a const json array does not
  // check its bounds.
  ASSERT_EQ(json["OwnShopItemArray"].size(), 50u);
  EXPECT_EQ(json["OwnShopItemArray"][0], true);
  EXPECT_EQ(json["OwnShopItemArray"][1], false);
  EXPECT_EQ(json["MissionCounterArray"], nlohmann::ordered_json(std::vector<int>(50, 0)));
  EXPECT_EQ(json["HashOfContents"], game::SaveDigest(text));
  // SHA-256 gives 32 bytes, written as two hex digits each.
  EXPECT_EQ(json["HashOfContents"].get<std::string>().size(), 64u);

  // A previous value that holds the key's name (read from a tampered file) must not move
  // the cut: the text written still carries its own digest.
  SaveGameData odd;
  odd.HashOfContents = "'HashOfContents";
  const std::string oddText = game::SerializeWithDigest(odd);
  // SerializeWithDigest also stores the new digest in the record it is given, replacing the odd
  // value set above.
  EXPECT_EQ(odd.HashOfContents, game::SaveDigest(oddText));
  // Pretty-printed: one key per line.
  EXPECT_THAT(text, HasSubstr("{\n  \"Version\": \"\",\n  \"Score\": 0,\n"));
}

TEST(SaveGameFormat, FloatsAndStringsReadBackExactly) {
  const float volumes[] = {0.3f, 1.f, 0.f, 1e-5f, 0.1f + 0.2f, 0.7071068f, 123456.79f};
  for (float v : volumes) {
    SaveGameData d;
    d.SoundEffectsVolume = v;
    // Mixes what needs escaping in JSON (quotes, a newline, a backslash, a control character) with
    // a two-byte UTF-8 letter.
    d.Version = "1.2 \"beta\"\n\\ \x01 caf\xC3\xA9";
    std::string error;
    auto back = game::ParseSaveGameData(game::SerializeSaveGameData(d), &error);
    ASSERT_TRUE(back) << error;
    // Compares the bits, which is stricter than ==: a zero that came back as minus zero would fail
    // here.
    EXPECT_EQ(std::memcmp(&back->data.SoundEffectsVolume, &v, sizeof v), 0) << v;
    EXPECT_EQ(back->data.Version, d.Version);
  }
  SaveGameData d;
  d.SoundEffectsVolume = 0.3f;
  // The float must be written in its own short form. Widened to a double first, 0.3f would come
  // out as 0.30000001192092896. The comma and newline in the expected text prove that no further
  // digits follow.
  EXPECT_THAT(game::SerializeSaveGameData(d), HasSubstr("\"SoundEffectsVolume\": 0.3,\n"));
  EXPECT_THAT(game::SerializeSaveGameData(d), HasSubstr("\"BackgroundMusicVolume\": 1.0,\n"));
  // Bytes that are not UTF-8 must not make the file unreadable to ourselves.
  d.Version = "bad \xFF\xC3 end";
  // Only successful parsing is required; what the bad bytes turn into is left open.
  EXPECT_TRUE(game::ParseSaveGameData(game::SerializeSaveGameData(d), nullptr));
}

TEST_F(SaveGameTest, MissingFileIsCreatedAtOnceAndInstanceIsSingle) {
  AppRun& app = Restart();
  EXPECT_EQ(SaveGameController::Instance(), app.store);
  EXPECT_TRUE(engine::FileExists(SaveGameController::SaveFilePath()));
  EXPECT_FALSE(app.store->Hacked());
  EXPECT_EQ(app.data().Version, engine::AppVersion());

  // A value that is not on the disk: if the second store reloaded or replaced the record, the 5
  // would be lost.
  app.data().Coin = 5;
  auto* second = app.runtime.CreateObject("Second")->AddComponent<SaveGameController>();
  // After this frame the pointer `second` must not be followed, since its object no longer exists.
  app.runtime.Frame();  // the copy's object goes at the end of the frame
  EXPECT_EQ(SaveGameController::Instance(), app.store);
  EXPECT_EQ(app.runtime.FindObject("Second"), nullptr);
  EXPECT_EQ(app.data().Coin, 5);
  (void)second;
}

TEST_F(SaveGameTest, SavingTwiceAndReloadingGiveTheSameBytes) {
  AppRun& app = Restart();
  auto& d = app.data();
  d.Coin = 1234;
  d.HighScore = 987;
  d.GameOverScoreList = {40, 12, 7};
  d.BackgroundMusicVolume = 0.35f;
  d.SoundEffectsVolume = 0.1f;
  d.UIRateGameNextShowTime = 638'400'000'000'000'000;
  d.OwnShopItemArray[7] = true;
  d.MissionCounterArray[2] = 300;
  d.CurrentMissionType = game::MissionType::Mission3;
  d.AgeRangeType = game::AgeRangeType::EighteenAndOlder;
  app.store->SaveGame();
  const std::string first = SaveText();
  app.store->SaveGame();
  // The second save starts from a record that already holds the first digest. Equal bytes show
  // that the old digest does not leak into the new one.
  EXPECT_EQ(SaveText(), first);

  const game::SaveGameData saved = d;  // `d` belongs to the run that Restart() ends
  AppRun& next = Restart();
  EXPECT_FALSE(next.store->Hacked());
  EXPECT_EQ(next.data(), saved);
  next.store->SaveGame();
  EXPECT_EQ(SaveText(), first);
}

TEST_F(SaveGameTest, DigestCoversTheTextUpToTheHashKeyName) {
  Restart().data().Coin = 40;
  run->store->SaveGame();
  const std::string good = SaveText();
  const std::string digest = run->data().HashOfContents;

  // Every variant starts from a fresh copy of the good text, so the cases do not build on each
  // other. Only the first match is replaced.
  auto replace = [&](std::string from, std::string to) {
    std::string t = good;
    auto at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  // What decides is whether the bytes before the end of the key's name change. One more space in
  // front of the key shifts the signed text and is detected, while spaces and line breaks after
  // the name are outside it. Capitals fail because the digest is compared as text. Without the key
  // the whole text is the cut and there is no stored digest to match.
  struct Case {
    const char* what;
    std::string text;
    bool hacked;
  } cases[] = {
      {"untouched", good, false},
      {"space before the hash key", replace("  \"HashOfContents\"", "   \"HashOfContents\""), true},
      {"a value changed", replace("\"Coin\": 40", "\"Coin\": 4000"), true},
      {"white space around the stored value",
       replace("\"HashOfContents\": \"" + digest + "\"",
               "\"HashOfContents\"  :\n\t \"" + digest + "\"   "),
       false},
      {"white space after the closing brace", good + "\n\n  \n", false},
      {"digest in capitals",
       replace(digest,
               [&] {
                 std::string up = digest;
                 for (char& c : up)
                   c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                 return up;
               }()),
       true},
      {"no hash key at all", replace(",\n  \"HashOfContents\": \"" + digest + "\"", ""), true},
  };
  for (const auto& c : cases) {
    // The file is swapped while the previous run still lives. This relies on a run with nothing
    // queued writing nothing when it ends.
    test::WriteFile(SaveGameController::SaveFilePath(), c.text);
    AppRun& app = Restart();
    EXPECT_EQ(app.store->Hacked(), c.hacked) << c.what;
    // The std::string makes this compare contents instead of pointers. A record that fails the
    // digest check is still loaded, hence 4000 for the changed value.
    EXPECT_EQ(app.data().Coin, c.what == std::string("a value changed") ? 4000 : 40) << c.what;
  }
}

TEST_F(SaveGameTest, TamperedFileIsUsedButNeverWritten) {
  Restart().data().Coin = 50;
  run->store->SaveGame();
  std::string text = SaveText();
  // 10 is the length of the text being replaced, `"Coin": 50` with its quotes and space.
  text.replace(text.find("\"Coin\": 50"), 10, "\"Coin\": 5000");
  test::WriteFile(SaveGameController::SaveFilePath(), text);

  AppRun& app = Restart();
  ASSERT_TRUE(app.store->Hacked());
  EXPECT_EQ(app.data().Coin, 5000);
  // Tries three ways of writing: a plain save, a save after a reset, and an erase, which saves by
  // itself. None may touch the file or clear the flag.
  app.data().Coin = 1;
  app.store->SaveGame();
  app.data().ResetGame();
  app.store->SaveGame();
  app.store->EraseGame();
  EXPECT_TRUE(app.store->Hacked());
  EXPECT_EQ(SaveText(), text);

  AppRun& after = Restart();
  EXPECT_TRUE(after.store->Hacked());
  EXPECT_EQ(after.data().Coin, 5000);
  EXPECT_EQ(SaveText(), text);
}

TEST_F(SaveGameTest, UnusableFileIsKeptAsideAndReplacedByANewSave) {
  // Covers an empty file, one cut short, a wrong top-level type, wrong types in a field and in an
  // array element, and a fraction where an integer belongs. In the last case the spaces are legal
  // JSON white space, so only the size can get it refused.
  const std::string cases[] = {
      "",
      "{\"Coin\": 12, \"Score\":",
      "[1, 2, 3]",
      "{\"Coin\": \"a lot\"}",
      "{\"OwnShopItemArray\": [true, 1]}",
      "{\"UIRateGameNextShowTime\": 1.5}",
      std::string(1536 * 1024, ' ') + "{}",  // far larger than any save
  };
  for (const auto& bad : cases) {
    log.clear();
    test::WriteFile(SaveGameController::SaveFilePath(), bad);
    AppRun& app = Restart();
    // Keeps failure messages short; the last case is over 1.5 million characters long.
    const std::string what = bad.substr(0, 40);
    // Hacked() is kept for files that can be read but fail the digest. A file that yields no
    // record is set aside instead, and the run starts from a new save that it may write.
    EXPECT_FALSE(app.store->Hacked()) << what;
    EXPECT_EQ(app.data().Coin, 0) << what;
    EXPECT_EQ(test::ReadFile(SaveGameController::UnreadableFilePath()), bad) << what;
    EXPECT_EQ(LogLinesWith("GameData.dat.unreadable"), 1) << what;

    // The replacement is a clean save that loads without complaint.
    log.clear();
    AppRun& next = Restart();
    EXPECT_FALSE(next.store->Hacked()) << what;
    EXPECT_TRUE(log.empty()) << what << ": " << (log.empty() ? "" : log.front());
  }
}

// True when a log line could go to a terminal as it is: UTF-8, no control characters.
bool Printable(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = game::Utf8SequenceLength(line, i);
    if (n == 0) return false;
    const auto c = static_cast<unsigned char>(line[i]);
    // Bytes of a longer sequence are skipped as a unit, so only single-byte characters are tested.
    // Tabs and line breaks count as control characters too.
    if (n == 1 && (c < 0x20 || c == 0x7F)) return false;
    i += n;
  }
  return true;
}

// Correctly signed files that still cannot become a record: the player's bytes are kept,
// whatever the fault, and the next save never overwrites them.
TEST_F(SaveGameTest, SignedButUnreadableFileIsKeptByteForByte) {
  // The numbers are chosen by the limits they pass: 1e400 exceeds a double (about 1.8e308), 1e300
  // fits a double but not a float (about 3.4e38), and the long integer, near 1e23, exceeds 64 bits
  // (about 1.8e19). Each `keys` text must end with a comma, as SignedText needs.
  struct Case {
    const char* what;
    std::string keys;
    const char* logged;  // what the log line names
  } cases[] = {
      {"number past a double", "  \"Coin\": 1598,\n  \"AlphaModifier\": 1e400,", "AlphaModifier"},
      {"negative number past a double",
       "  \"Coin\": 1598,\n  \"MissionCounterArray\": [1, -1e999],", "MissionCounterArray[1]"},
      {"float past a float", "  \"Coin\": 1598,\n  \"SoundEffectsVolume\": 1e300,",
       "SoundEffectsVolume"},
      {"integer past every integer", "  \"Coin\": 99999999999999999999999,", "Coin"},
      {"wrong type", "  \"Coin\": [1598],", "Coin"},
      {"invalid UTF-8", "  \"Coin\": 1598,\n  \"Version\": \"1.0 \xFF\xC3\x1B[31m\",", "UTF-8"},
      {"raw control character", "  \"Coin\": 1598,\n  \"Version\": \"\x1B]0;owned\x07\",",
       "not valid JSON"},
  };
  for (const auto& c : cases) {
    // Without this, the file set aside by the previous case could be mistaken for this one's.
    std::filesystem::remove(SaveGameController::UnreadableFilePath());
    log.clear();
    const std::string text = SignedText(c.keys);
    test::WriteFile(SaveGameController::SaveFilePath(), text);

    AppRun& app = Restart();
    EXPECT_FALSE(app.store->Hacked()) << c.what;
    EXPECT_EQ(app.data().Coin, 0) << c.what;
    EXPECT_EQ(test::ReadFile(SaveGameController::UnreadableFilePath()), text) << c.what;
    // Fatal on a mismatch, because the next line calls log.front(), which needs a log that is not
    // empty.
    ASSERT_EQ(LogLinesWith("GameData.dat.unreadable"), 1) << c.what;
    EXPECT_EQ(LogLinesWith(c.logged), 1) << c.what << ": " << log.front();
    for (const auto& line : log) {
      // Two of the cases hold raw escape bytes. The log may describe the fault but must not pass
      // those bytes on.
      EXPECT_TRUE(Printable(line)) << c.what << ": " << line;
      EXPECT_LT(line.size(), 400u) << c.what;
    }

    // The run must be able to save normally afterwards, and neither that save nor the next start
    // may disturb the bytes set aside.
    app.data().Coin = 12;
    app.store->SaveGame();
    EXPECT_TRUE(app.store->CurrentSaveStatus().Saved) << c.what;
    EXPECT_EQ(Restart().data().Coin, 12) << c.what;
    EXPECT_EQ(test::ReadFile(SaveGameController::UnreadableFilePath()), text) << c.what;
  }
}

TEST_F(SaveGameTest, LaterUnreadableFilesKeepTheEarlierOnesUpToACap) {
  // One file more than the cap, so exactly one is dropped. With a cap of 3, files 0 to 3 are
  // written; age 0 then holds 3, age 2 holds 1, and 0 is gone.
  const int total = SaveGameController::kKeptUnreadableFiles + 1;
  for (int i = 0; i < total; ++i) {
    test::WriteFile(SaveGameController::SaveFilePath(), "{ broken " + std::to_string(i));
    Restart();
  }
  // The newest first; the very first one is the one dropped.
  for (int age = 0; age < SaveGameController::kKeptUnreadableFiles; ++age)
    EXPECT_EQ(test::ReadFile(SaveGameController::UnreadableFilePath(age)),
              "{ broken " + std::to_string(total - 1 - age))
        << age;
  EXPECT_FALSE(std::filesystem::exists(
      SaveGameController::UnreadableFilePath(SaveGameController::kKeptUnreadableFiles)));
}

TEST_F(SaveGameTest, SaveStatusSaysWhyNothingReachesTheFile) {
  AppRun& app = Restart();
  EXPECT_TRUE(app.store->CurrentSaveStatus().Saved);

  SaveGameController::SetFileWriter(
      [](const std::filesystem::path&, std::string_view, std::string* error) {
        *error = "Read-only file system";
        return false;
      });
  app.store->SaveGame();
  // SaveGame() only queues the write, so its outcome shows in the status after the flush.
  app.store->Flush();
  EXPECT_FALSE(app.store->CurrentSaveStatus().Saved);
  EXPECT_THAT(app.store->CurrentSaveStatus().Reason, HasSubstr("Read-only file system"));
  // An empty function brings back the normal writer.
  SaveGameController::SetFileWriter({});
  app.store->SaveGame();
  app.store->Flush();
  EXPECT_TRUE(app.store->CurrentSaveStatus().Saved);

  std::string text = SaveText();
  // 9 is the length of `"Coin": 0`, so the new text has the same size and only the digest check
  // can notice the change.
  text.replace(text.find("\"Coin\": 0"), 9, "\"Coin\": 9");
  test::WriteFile(SaveGameController::SaveFilePath(), text);
  AppRun& tampered = Restart();
  EXPECT_FALSE(tampered.store->CurrentSaveStatus().Saved);  // before any save, too
  EXPECT_THAT(tampered.store->CurrentSaveStatus().Reason, HasSubstr("digest"));

  test::WriteFile(SaveGameController::SaveFilePath(), "{ broken");
  // The folder takes the place of the file to be set aside, and its child keeps it from being
  // empty.
  std::filesystem::create_directories(SaveGameController::UnreadableFilePath() / "in the way");
  AppRun& blocked = Restart();
  blocked.store->SaveGame();
  EXPECT_FALSE(blocked.store->CurrentSaveStatus().Saved);
  EXPECT_THAT(blocked.store->CurrentSaveStatus().Reason, HasSubstr("kept aside"));
}

TEST_F(SaveGameTest, UnusableFileThatCannotBeMovedAsideIsNeverOverwritten) {
  const std::string bad = "{ broken";
  test::WriteFile(SaveGameController::SaveFilePath(), bad);
  // A folder in the way makes the move aside fail.
  std::filesystem::create_directories(SaveGameController::UnreadableFilePath() / "in the way");

  AppRun& app = Restart();
  app.data().Coin = 3;
  app.store->SaveGame();
  // The only copy of the player's bytes is still in the save's own place, so the queued save must
  // be held back.
  EXPECT_EQ(SaveText(), bad);
  // One line covers both the failed move and the later save attempt.
  EXPECT_EQ(LogLinesWith("left untouched"), 1);
}

TEST_F(SaveGameTest, InterruptedWriteLeavesTheOldFileLoadable) {
  Restart().data().Coin = 7;
  run->store->SaveGame();
  const std::string before = SaveText();

  // The write dies after its temporary file is complete, before the rename.
  SaveGameController::SetFileWriter(
      [](const std::filesystem::path& path, std::string_view text, std::string* error) {
        // Leaves a complete temporary file beside the save, then reports failure, so the real file
        // still holds Coin 7 while 8 exists only in the temporary file and in memory.
        test::WriteFile(path.string() + ".tmp-interrupted", text);
        *error = "power lost";
        return false;
      });
  run->data().Coin = 8;
  run->store->SaveGame();
  run->store->Flush();
  EXPECT_TRUE(run->store->LastSaveFailed());
  EXPECT_EQ(SaveText(), before);

  SaveGameController::SetFileWriter({});
  AppRun& app = Restart();
  EXPECT_FALSE(app.store->Hacked());
  EXPECT_EQ(app.data().Coin, 7);
  // The next start also clears away the leftover temporary file.
  EXPECT_FALSE(std::filesystem::exists(folder / "GameData.dat.tmp-interrupted"));
}

TEST_F(SaveGameTest, WriteFailureKeepsTheOldFileAndIsReportedOnce) {
  Restart().data().Coin = 2;
  run->store->SaveGame();
  const std::string before = SaveText();

  // The writer below reads this flag by reference and not on the main thread. Each change comes
  // after a flush, so no write is in progress then, and the last flush keeps the writer from using
  // it after the test returns.
  bool full = true;
  SaveGameController::SetFileWriter(
      [&](const std::filesystem::path& path, std::string_view text, std::string* error) {
        if (!full) return engine::WriteTextFileAtomic(path, text, error);
        *error = "No space left on device";
        return false;
      });
  run->data().Coin = 3;
  run->store->SaveGame();
  // The same failure twice in a row must give a single log line.
  run->store->SaveGame();
  EXPECT_EQ(SaveText(), before);
  EXPECT_EQ(LogLinesWith("No space left on device"), 1);

  full = false;
  run->store->SaveGame();
  run->store->Flush();
  EXPECT_FALSE(run->store->LastSaveFailed());
  // The record kept its newest value through the failures, so the first save that works writes 3.
  EXPECT_EQ(game::ParseSaveGameData(SaveText(), nullptr)->data.Coin, 3);

  full = true;
  run->store->SaveGame();
  run->store->Flush();
  EXPECT_EQ(LogLinesWith("No space left on device"), 2);  // a new failure after a success
  EXPECT_EQ(offMainThreadLogs, 0);  // the reasons come back to the main thread
}

TEST_F(SaveGameTest, SavesQueuedBehindAWriteInProgressEndWithTheNewestOnTheDisk) {
  enum class End { Flush, Quit };
  for (End end : {End::Flush, End::Quit}) {
    SCOPED_TRACE(end == End::Flush ? "flush" : "quit");
    const std::string path = SaveGameController::SaveFilePath().string();
    // Returns -1 for a file that cannot be parsed, a value that matches none of the expected
    // coins.
    auto coinOnDisk = [&] {
      auto parsed = game::ParseSaveGameData(test::ReadFile(path), nullptr);
      return parsed ? parsed->data.Coin : -1;
    };
    // The second round loads the 3 left by the first, so the starting value is set and flushed
    // again before the writer is held.
    Restart().data().Coin = 0;
    run->store->SaveGame();
    run->store->Flush();
    {
      test::WriterHold hold;
      for (int coin = 1; coin <= 3; ++coin) {
        run->data().Coin = coin;
        run->store->SaveGame();  // returns at once, while the writer is held on the first
        // Makes sure the save with coin 1 is already being written. Otherwise coin 2 could replace
        // it in the queue, and the count of writes below would depend on timing.
        if (coin == 1) hold.WaitUntilHeld();
      }
      EXPECT_EQ(coinOnDisk(), 0);
      // Must come before Flush() or the end of the run, since both wait for the held write to
      // finish.
      hold.Release();
      if (end == End::Flush) run->store->Flush();
      if (end == End::Quit) run.reset();
      EXPECT_EQ(coinOnDisk(), 3);
      // Coin 1 was in progress and coin 3 was the last one queued, which makes two writes.
      EXPECT_EQ(hold.WritesTo(path), 2);  // the second save was replaced by the third
    }
    // After the quit round there is no run left to ask.
    if (run) {
      EXPECT_FALSE(run->store->LastSaveFailed());
    }
  }
}

TEST_F(SaveGameTest, MissingKeysTakeTheirNewSaveValues) {
  // The text is correctly signed, so the gaps are filled in without the file counting as tampered.
  const std::string text = SignedText(
      "  \"Coin\": 12,\n"
      "  \"OwnShopItemArray\": [true, true],\n"
      "  \"CurrentMissionType\": 99,\n");
  test::WriteFile(SaveGameController::SaveFilePath(), text);

  AppRun& app = Restart();
  EXPECT_FALSE(app.store->Hacked());
  SaveGameData expected;
  expected.Coin = 12;
  expected.OwnShopItemArray[1] = true;  // the short array keeps what it has
  // The digest is not under test here, so it is copied to let the whole records be compared.
  expected.HashOfContents = app.data().HashOfContents;
  EXPECT_EQ(app.data(), expected);  // an unknown mission falls back to the first
  EXPECT_EQ(LogLinesWith("OwnShopItemArray"), 1);
  EXPECT_EQ(LogLinesWith("CurrentMissionType"), 1);
}

TEST_F(SaveGameTest, AnUpdateOffersTheRatePromptAgain) {
  engine::SetAppVersion("1.0");
  Restart().data().UIRateGameEnabled = false;
  run->store->SaveGame();

  engine::SetAppVersion("1.1");
  AppRun& app = Restart();
  EXPECT_TRUE(app.data().UIRateGameEnabled);
  // Loading turns the prompt back on in memory only. The old version stays in the record, and the
  // file is unchanged until the next save writes both the new version and the flag.
  EXPECT_EQ(app.data().Version, "1.0");
  EXPECT_THAT(SaveText(), HasSubstr("\"UIRateGameEnabled\": false"));
  app.store->SaveGame();
  EXPECT_THAT(SaveText(), HasSubstr("\"Version\": \"1.1\""));
  EXPECT_THAT(SaveText(), HasSubstr("\"UIRateGameEnabled\": true"));
}

TEST_F(SaveGameTest, EraseGameWritesAndReloadsANewSave) {
  AppRun& app = Restart();
  app.data().Coin = 99;
  app.data().MissionCounterArray[5] = 3;
  app.store->SaveGame();
  app.store->EraseGame();
  SaveGameData expected;
  expected.Version = engine::AppVersion();
  expected.HashOfContents = app.data().HashOfContents;
  EXPECT_EQ(app.data(), expected);
  // The erased state was written at once: the next run loads it with no further save, digest
  // included.
  EXPECT_EQ(Restart().data(), expected);
}

TEST(SaveGameData, ResetGameKeepsVersionRatePromptAdsAndDigest) {
  // Gives a value to each key of the save, so the comparison below covers both what the reset
  // clears and what it keeps.
  SaveGameData d;
  d.Version = "0.9";
  d.Score = d.HighScore = d.GamePlayCounter = d.Coin = 5;
  d.GameOverScoreList = {3};
  d.CrossPromotionUsedPidList = {8};
  d.AlphaModifier = 0.5f;
  d.BackgroundMusicEnabled = d.SoundEffectsEnabled = d.VibrateEnabled = d.TutorialEnabled = false;
  d.BackgroundMusicVolume = d.SoundEffectsVolume = 0.2f;
  d.AgeRangeType = game::AgeRangeType::ThirteenToSeventeen;
  d.CCPAComplianceEnabled = true;
  d.UIRateGameEnabled = false;
  d.UIRateGameNextShowTime = 77;
  d.CurrentEquippedShopItem = 4;
  d.OwnShopItemArray.fill(true);
  d.CurrentMissionType = game::MissionType::Mission9;
  d.MissionCounterArray.fill(2);
  d.MissionClaimedCounterArray.fill(1);
  d.AdsEnabled = false;
  d.AdsDelayCounter = 0;
  d.AdsTemporarilyDisabled = true;
  d.AdsTemporarilyDisabledTimeLeft = "01/01/2030 01:00:00 AM";
  d.HashOfContents = "abc";

  std::vector<std::string> steps;
  game::SaveGameResetSteps() = {
      .ResetAllMissionsAndStartAtFirstMission = [&] { steps.push_back("missions"); },
      .EquipShopItem = [&] { steps.push_back("equip"); }};
  d.ResetGame();
  // The steps are shared and capture the local `steps`, so they must be cleared before this test
  // returns.
  game::SaveGameResetSteps() = {};

  SaveGameData expected;
  expected.Version = "0.9";
  expected.UIRateGameEnabled = false;
  expected.UIRateGameNextShowTime = 77;
  // Of the ads fields, only AdsEnabled and AdsDelayCounter survive. The temporary switch and its
  // time go back to their new-save values.
  expected.AdsEnabled = false;
  expected.AdsDelayCounter = 0;
  expected.HashOfContents = "abc";
  EXPECT_EQ(d, expected);
  EXPECT_EQ(steps, (std::vector<std::string>{"missions", "equip"}));
}

}  // namespace
