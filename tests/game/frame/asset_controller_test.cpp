/*
 * Tests the loading of the game's data files, from the text of a single file up to the whole app.
 * The parser tests damage one spot of a shipped file in memory and expect an error that names the
 * file and the key. The controller tests run the staged load over a folder, one file per stage,
 * with nothing published before the last stage has passed. The final test starts the real
 * executable on a copied asset folder with one bad number and reads its exit code and output.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/frame/asset_controller.h"
#include "game/frame/data_assets.h"
#include "tests/game/frame/temp_folder.h"

using game::AssetController;
using game::DataAssetFile;
using game::DataAssets;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

namespace {

// The folder is looked up once, on the first call. Tests treat it as read-only: an edit is made in
// memory or on a copy in a temporary folder.
const std::filesystem::path& ShippedData() {
  static const std::filesystem::path folder = AssetController::DefaultDataFolder();
  return folder;
}

// Json is the ordered kind, so the keys keep the order of the file through an edit and a dump.
Json Shipped(DataAssetFile file) {
  return Json::parse(test::ReadFile(ShippedData() / game::DataAssetFileName(file)));
}

TEST(DataAssets, ShippedFilesLoadCleanly) {
  game::DataAssetLoader loader(ShippedData());
  // The loop ends both after the last file and at the first error; Finished() below tells the two
  // apart.
  while (loader.LoadNextStage()) {
  }
  ASSERT_TRUE(loader.Finished()) << loader.Error()->Text();
  // A misspelt optional key would load with its default and leave nothing but a warning, so the
  // shipped files must not produce one.
  EXPECT_THAT(loader.Warnings(), ::testing::IsEmpty());

  const DataAssets& a = loader.Assets();
  // These counts mirror the shipped files, so adding or removing an entry there means changing the
  // number here.
  EXPECT_EQ(a.CoalSpawnAsset.CoalSpawnDictionary.size(), 4u);
  EXPECT_EQ(a.EnemySpawnAsset.EnemySpawnDictionary.size(), 8u);
  // The tutorial needs three enemies in this wave. The loader refuses a smaller one, as a case
  // further down shows.
  EXPECT_GE(
      a.EnemySpawnAsset.EnemySpawnDictionary[game::EnemyPatternType::ThreeAShape1].enemyData.size(),
      3u);
  EXPECT_EQ(a.MissionAsset.MissionDictionary.size(), 50u);
  EXPECT_EQ(a.ShopItemAsset.ShopItemDictionary.size(), 50u);
  EXPECT_EQ(a.AudioAsset.SoundEffectDictionary.size(), 8u);
  EXPECT_EQ(a.AudioAsset.BackgroundMusicDictionary.size(), 2u);
  EXPECT_EQ(a.PoolAsset.PoolDictionary.size(), 11u);
  EXPECT_EQ(a.PoolAsset.PoolParticleDictionary.size(), 4u);
  // 100 and 0.75 are exact in binary, so comparing floats for equality is sound here.
  EXPECT_EQ(a.TuningAsset.Train.MaxHealth, 100.f);
  EXPECT_EQ(a.TuningAsset.Train.HealthDrainPerSecond, 0.75f);
  EXPECT_EQ(a.ShopItemAsset.ShopItemDictionary[game::ShopItemType::ShopItem7].Sprite,
            "train/train_skin_07");
}

// What a designer could get wrong without the loader noticing.
TEST(DataAssets, ShippedDataHangsTogether) {
  DataAssets a;
  game::DataAssetLoader loader(ShippedData());
  while (loader.LoadNextStage()) {
  }
  ASSERT_TRUE(loader.Finished());
  a = std::move(loader.Assets());

  // Shop titles are the skins' titles, and every sprite named exists.
  const Json skins = Json::parse(test::ReadFile(engine::AssetPath("sprites/train/skins.json")));
  ASSERT_EQ(skins.size(), 50u);
  // Below zero, so that the first item may cost 0 and still count as dearer than the one before
  // it.
  int previousPrice = -1;
  for (const auto& [type, item] : a.ShopItemAsset.ShopItemDictionary) {
    // The enum value doubles as the index into skins.json, so both lists must keep the same order:
    // the first item belongs to skins[0].
    const auto i = static_cast<std::size_t>(type);
    EXPECT_EQ(item.Title, skins[i]["title"].get<std::string>()) << item.Sprite;
    // Sprite names in the data carry neither folder nor extension; "train/train_skin_07" stands
    // for sprites/train/train_skin_07.svg.
    EXPECT_TRUE(std::filesystem::exists(engine::AssetPath("sprites/" + item.Sprite + ".svg")))
        << item.Sprite;
    EXPECT_GT(item.Price, previousPrice) << item.Title;
    previousPrice = item.Price;
  }
  EXPECT_EQ(a.ShopItemAsset.ShopItemDictionary[game::ShopItemType::ShopItem1].Price, 0);
  EXPECT_TRUE(
      std::filesystem::exists(engine::AssetPath("sprites/" + a.SpriteAsset.EnemySprite + ".svg")));

  // Missions get harder one after the other and all pay.
  int previousTarget = 0;
  for (const auto& [type, mission] : a.MissionAsset.MissionDictionary) {
    // The comparison starts from 0, which also rules out a first mission with no target. Equal
    // neighbours fail as well.
    EXPECT_GT(mission.MaxCounter, previousTarget) << mission.Content;
    EXPECT_GT(mission.RewardAmount, 0) << mission.Content;
    EXPECT_FALSE(mission.Content.empty());
    previousTarget = mission.MaxCounter;
  }
  const auto& w = a.TuningAsset.World;
  EXPECT_LT(w.EasyModeScore, w.MediumModeScore);
  EXPECT_LT(w.MediumModeScore, w.HardModeScore);
  EXPECT_GT(w.EasyEnemySpawnRate, w.HardEnemySpawnRate);
}

// One way to damage a shipped file and the error it must give. `edit` changes the parsed JSON,
// `key` is the full path expected in the error, empty when the file as a whole is at fault, and
// `message` is a part of the expected text.
struct BadData {
  const char* what;
  DataAssetFile file;
  std::function<void(Json&)> edit;
  const char* key;
  const char* message;
};

TEST(DataAssets, ErrorsNameTheFileAndTheKey) {
  // Each case changes one spot, so the expected key can come from that edit alone. The misspelt
  // pattern is added as a copy and "TwoLeft" stays in place; renaming it would be two faults at
  // once, a missing key and an unknown one.
  const BadData cases[] = {
      {"missing mission", DataAssetFile::Missions,
       [](Json& j) { j["MissionDictionary"].erase("Mission7"); }, "MissionDictionary.Mission7",
       "is missing"},
      {"missing coal pattern", DataAssetFile::CoalSpawn,
       [](Json& j) { j["CoalSpawnDictionary"].erase("Diagonal2"); },
       "CoalSpawnDictionary.Diagonal2", "is missing"},
      {"missing sound", DataAssetFile::Audio,
       [](Json& j) { j["SoundEffectDictionary"].erase("Whoosh"); }, "SoundEffectDictionary.Whoosh",
       "is missing"},
      {"missing music", DataAssetFile::Audio,
       [](Json& j) { j["BackgroundMusicDictionary"].erase("BackgroundMusic2"); },
       "BackgroundMusicDictionary.BackgroundMusic2", "is missing"},
      {"missing shop item", DataAssetFile::ShopItems,
       [](Json& j) { j["ShopItemDictionary"].erase("ShopItem50"); },
       "ShopItemDictionary.ShopItem50", "is missing"},
      {"missing pool", DataAssetFile::Pools, [](Json& j) { j["PoolDictionary"].erase("Gear"); },
       "PoolDictionary.Gear", "is missing"},
      {"missing enemy kind", DataAssetFile::Tuning, [](Json& j) { j["Enemies"].erase("Tanky"); },
       "Enemies.Tanky", "is missing"},
      {"price as text", DataAssetFile::ShopItems,
       [](Json& j) { j["ShopItemDictionary"]["ShopItem12"]["Price"] = "cheap"; },
       "ShopItemDictionary.ShopItem12.Price", "must be an integer, found a string"},
      {"health as text", DataAssetFile::Tuning, [](Json& j) { j["Train"]["MaxHealth"] = "full"; },
       "Train.MaxHealth", "must be a number, found a string"},
      {"fractional target", DataAssetFile::Missions,
       [](Json& j) { j["MissionDictionary"]["Mission2"]["MaxCounter"] = 2.5; },
       "MissionDictionary.Mission2.MaxCounter", "must be an integer"},
      {"misspelt kind", DataAssetFile::EnemySpawn,
       [](Json& j) {
         // Array positions in a key count from zero, so the second enemy is reported as
         // enemyData[1].
         j["EnemySpawnDictionary"]["TwoDiagonal1"]["enemyData"][1]["_enemyType"] = "Regulr";
       },
       "EnemySpawnDictionary.TwoDiagonal1.enemyData[1]._enemyType",
       "\"Regulr\" is not a known EnemyCombinationType"},
      {"misspelt pattern", DataAssetFile::CoalSpawn,
       [](Json& j) { j["CoalSpawnDictionary"]["TwoLfet"] = j["CoalSpawnDictionary"]["TwoLeft"]; },
       "CoalSpawnDictionary.TwoLfet", "is not a known CoalPatternType"},
      {"spawn point out of range", DataAssetFile::EnemySpawn,
       [](Json& j) {
         // 99 is a proper integer, so the type is right; it fails against the number of spawn
         // points, 14.
         j["EnemySpawnDictionary"]["ThreeVShape2"]["enemyData"][2]["positionIndex"] = 99;
       },
       "EnemySpawnDictionary.ThreeVShape2.enemyData[2].positionIndex", "only 14 spawn points"},
      {"tutorial wave too small", DataAssetFile::EnemySpawn,
       [](Json& j) { j["EnemySpawnDictionary"]["ThreeAShape1"]["enemyData"].erase(2); },
       "EnemySpawnDictionary.ThreeAShape1.enemyData", "at least 3"},
      {"group names an unknown mission", DataAssetFile::Missions,
       [](Json& j) { j["ScoreMissionTypeGroupList"][3] = "Mission51"; },
       "ScoreMissionTypeGroupList[3]", "is not a known MissionType"},
      {"volume too loud", DataAssetFile::Audio,
       [](Json& j) { j["SoundEffectDictionary"]["HitTrain"]["Volume"] = 1.5; },
       "SoundEffectDictionary.HitTrain.Volume", "between 0 and 1"},
      {"bands out of order", DataAssetFile::Tuning,
       [](Json& j) { j["World"]["HardModeScore"] = 10; }, "World.HardModeScore", "band order"},
      {"position with one number", DataAssetFile::Tuning,
       [](Json& j) { j["Player"]["StartPosition"] = Json::array({1}); }, "Player.StartPosition",
       "found an array of 1 values"},
      {"whole file not an object", DataAssetFile::Sprites, [](Json& j) { j = Json::array(); }, "",
       "must hold one JSON object"},
  };
  for (const auto& c : cases) {
    Json json = Shipped(c.file);
    c.edit(json);
    // A new target for each case, so nothing parsed earlier can fill a gap.
    DataAssets into;
    const std::string label = "data/" + std::string(game::DataAssetFileName(c.file));
    // The label is what the error reports as its file. The text comes from memory, so no file of
    // that name has to exist.
    auto error = game::ParseDataAssetFile(c.file, json.dump(2), label, into);
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->File, label) << c.what;
    EXPECT_EQ(error->Key, c.key) << c.what;
    EXPECT_THAT(error->Message, HasSubstr(c.message)) << c.what;
    EXPECT_THAT(error->Text(), HasSubstr(label)) << c.what;
    // For the case with an empty key this holds for any text; the check of Key above is what
    // counts there.
    EXPECT_THAT(error->Text(), HasSubstr(c.key)) << c.what;
  }

  DataAssets into;
  // The text breaks off inside an object, so parsing fails before there is a key to name, and the
  // message starts with the label.
  auto error = game::ParseDataAssetFile(DataAssetFile::Pools, "{\"PoolDictionary\": {", "p", into);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Key, "");
  EXPECT_THAT(error->Text(), HasSubstr("p: is not valid JSON"));
}

// The shipped text of `file` with its first `from` replaced by `to`.
std::string ShippedWith(DataAssetFile file, std::string_view from, std::string_view to) {
  std::string text = test::ReadFile(ShippedData() / game::DataAssetFileName(file));
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // replace() throws when given npos. The EXPECT above has already reported the missing text, so
  // the helper returns it unchanged.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Faults that only the text can hold, so the edits are made on the text itself.
TEST(DataAssets, TextFaultsStopTheLoadWithOnePrintableLine) {
  // 1e400 is past the largest double, about 1.8e308. 1e300 fits a double but not a float, which
  // ends at about 3.4e38. In the integer case the shipped target's digits follow the inserted ones
  // directly and just make the number longer. Since the first match is the one replaced, the
  // faults land in Train.MaxHealth and in Mission1.
  struct Case {
    const char* what;
    DataAssetFile file;
    const char* from;
    const char* to;
    const char* key;
    const char* message;
  } cases[] = {
      {"number past a double", DataAssetFile::Tuning, "\"MaxHealth\": 100", "\"MaxHealth\": 1e400",
       "Train.MaxHealth", "is out of range (1e400)"},
      {"number past a double in a list", DataAssetFile::Tuning, "-4,\n      -2.6,",
       "-4,\n      -4e999,", "Tutorial.TutorialCoalStartPosition[1]", "is out of range"},
      {"number past a float", DataAssetFile::Tuning, "\"MaxHealth\": 100", "\"MaxHealth\": 1e300",
       "Train.MaxHealth", "is out of range"},
      {"integer past every integer", DataAssetFile::Missions,
       "\"MaxCounter\": ", "\"MaxCounter\": 1234567890123456789012345678901234567890",
       "MissionDictionary.Mission1.MaxCounter", "must be an integer"},
      {"invalid UTF-8", DataAssetFile::Missions, "\"Content\": \"", "\"Content\": \"\xFF\x1B[2J",
       "", "is not valid JSON: parse error at line"},
      {"control character", DataAssetFile::Sprites, "\"EnemySprite\": \"",
       "\"EnemySprite\": \"\x1B]0;x\x07", "", "is not valid JSON"},
      {"unknown name in raw bytes", DataAssetFile::CoalSpawn, "\"TwoLeft\"", "\"Two\xC3\x28\"", "",
       "is not valid JSON"},
  };
  for (const auto& c : cases) {
    DataAssets into;
    auto error =
        game::ParseDataAssetFile(c.file, ShippedWith(c.file, c.from, c.to), "data/f.json", into);
    ASSERT_TRUE(error) << c.what;
    // A number out of range is found when its key is read, so the key is known. Broken bytes stop
    // the parser earlier, and the key is then empty.
    EXPECT_EQ(error->Key, c.key) << c.what;
    EXPECT_THAT(error->Message, HasSubstr(c.message)) << c.what;
    const std::string line = error->Text();
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.what;
    // Bytes from the file must not reach a terminal as control codes. The cast matters where char
    // is signed: a byte from 0x80 up would turn negative and fail the comparison.
    for (char ch : line)
      EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) << c.what << ": " << line;
  }
}

TEST(DataAssets, MissingOptionalKeysTakeTheirDefaults) {
  DataAssets a;
  std::vector<std::string> warnings;
  // Holds just the required names: three enemy kinds and two barrier sizes, which may be empty
  // objects. "Train" is left out altogether and still gets its defaults. The "//" key passes as a
  // comment, without a warning.
  auto error = game::ParseDataAssetFile(DataAssetFile::Tuning, R"({
    "//": "only what must be there",
    "Enemies": {"Regular": {"MaxHelth": 3}, "Speedy": {}, "Tanky": {"Damage": 20}},
    "Barriers": {"Small": {}, "Large": {}},
    "World": {"CoalSpawnRate": 4}
  })",
                                        "tuning.json", a, &warnings);
  ASSERT_FALSE(error) << error->Text();
  const game::TuningAsset defaults;
  EXPECT_EQ(a.TuningAsset.Train.MaxHealth, 100.f);
  EXPECT_EQ(a.TuningAsset.Train.HealthDrainPerSecond, 0.75f);
  EXPECT_EQ(a.TuningAsset.World.CoalSpawnRate, 4.f);
  // A section that is given in part keeps the defaults for the rest: CoalSpawnRate is 4 here,
  // while its neighbour is untouched.
  EXPECT_EQ(a.TuningAsset.World.HardEnemySpawnRate, defaults.World.HardEnemySpawnRate);
  EXPECT_EQ(a.TuningAsset.Enemies[game::EnemyType::Tanky].Damage, 20);
  EXPECT_EQ(a.TuningAsset.Enemies[game::EnemyType::Regular].MaxHealth,
            game::EnemyDef{}.MaxHealth);
  // A misspelt optional key is not an error, but it is not silent either.
  ASSERT_EQ(warnings.size(), 1u);
  // The warning gives the full path of the ignored key, so the typo can be found. The field it was
  // meant for has kept its default above.
  EXPECT_THAT(warnings[0], HasSubstr("tuning.json: \"Enemies.Regular.MaxHelth\""));

  // LastMissionType sets how many missions the file must hold. With "Mission2" two are enough,
  // whereas the shipped file must not lack Mission7.
  error = game::ParseDataAssetFile(DataAssetFile::Missions, R"({
    "LastMissionType": "Mission2",
    "MissionDictionary": {"Mission1": {"MaxCounter": 5}, "Mission2": {"MaxCounter": 9,
                          "RewardType": "Custom"}}
  })",
                                   "missions.json", a);
  ASSERT_FALSE(error) << error->Text();
  const auto& m = a.MissionAsset.MissionDictionary;
  EXPECT_EQ(m[game::MissionType::Mission1].RewardType, game::MissionData::MissionRewardType::Coin);
  EXPECT_EQ(m[game::MissionType::Mission1].Content, "");
  EXPECT_EQ(m[game::MissionType::Mission2].RewardType,
            game::MissionData::MissionRewardType::Custom);
  // Missions after the last one may be left out; reading one yields a default record.
  EXPECT_FALSE(m.Contains(game::MissionType::Mission3));
  // The dictionary is const here, so the lookup cannot add the entry it does not find.
  EXPECT_EQ(m[game::MissionType::Mission3].MaxCounter, 0);
  EXPECT_TRUE(a.MissionAsset.ScoreMissionTypeGroupList.empty());
}

// Loads through the controller on a headless runtime and collects what is logged at error level,
// so a test can count the messages as well as read them.
class AssetControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Added before the controller is created, so an error logged while it starts up would be seen
    // too.
    listener = engine::AddLogListener([this](const engine::LogEntry& e) {
      if (e.level == engine::LogLevel::Error) errors.emplace_back(e.message);
    });
    holder = runtime.CreateObject("Assets")->AddComponent<AssetController>();
  }
  // The listener holds `this` and must not outlive the fixture.
  void TearDown() override { engine::RemoveLogListener(listener); }

  engine::Runtime runtime{{.headless = true}};
  AssetController* holder = nullptr;
  std::vector<std::string> errors;
  int listener = 0;
};

TEST_F(AssetControllerTest, LoadsOneFilePerStageAndPublishesOnlyAtTheEnd) {
  EXPECT_EQ(AssetController::Instance(), holder);
  holder->BeginLoading(ShippedData());
  int stages = 0;
  // Below any real progress, so that the first comparison holds whatever the first stage reports.
  float lastProgress = -1.f;
  while (holder->LoadNextStage()) {
    ++stages;
    // True from LoadNextStage means that more files are to come, so the assets must still be
    // unpublished at this point.
    EXPECT_FALSE(holder->IsLoaded());
    EXPECT_GT(holder->LoadProgress(), lastProgress);
    lastProgress = holder->LoadProgress();
  }
  // The last stage returns false and is not counted in the loop: with n files the body runs n - 1
  // times.
  EXPECT_EQ(stages + 1, static_cast<int>(game::kDataAssetFileCount));
  ASSERT_TRUE(holder->IsLoaded());
  EXPECT_EQ(holder->LoadProgress(), 1.f);
  EXPECT_EQ(AssetController::Instance()
                ->CoalSpawnAsset()
                .CoalSpawnDictionary[game::CoalPatternType::TwoRight]
                ._positionIndexes.size(),
            2u);

  // A second controller does not replace the first. After one frame its whole object is gone, not
  // just the component.
  runtime.CreateObject("Copy")->AddComponent<AssetController>();
  runtime.Frame();
  EXPECT_EQ(AssetController::Instance(), holder);
  EXPECT_EQ(runtime.FindObject("Copy"), nullptr);
}

TEST_F(AssetControllerTest, AFailedLoadStopsWithOneLoggedErrorAndKeepsNothing) {
  test::TempFolder folder;
  // Copies every shipped file, so the one damaged below is the only reason the load can fail.
  for (const auto& entry : std::filesystem::directory_iterator(ShippedData()))
    std::filesystem::copy(entry.path(), folder / entry.path().filename().string());
  Json audio = Shipped(DataAssetFile::Audio);
  audio["SoundEffectDictionary"].erase("HitEnemy");
  test::WriteFile(folder / "audio.json", audio.dump(2));

  auto error = holder->LoadAll(folder.path());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, (folder / "audio.json").string());
  EXPECT_EQ(error->Key, "SoundEffectDictionary.HitEnemy");
  EXPECT_FALSE(holder->IsLoaded());
  // Missions are read before the audio file, yet none can be seen: a failed load publishes
  // nothing, not even the stages that passed.
  EXPECT_TRUE(holder->MissionAsset().MissionDictionary.empty());  // earlier stages not kept
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("audio.json: \"SoundEffectDictionary.HitEnemy\" is missing"));

  // Audio is repaired and another file taken away, which also shows that a controller can load
  // again after a failure.
  std::filesystem::remove(folder / "pools.json");
  test::WriteFile(folder / "audio.json", test::ReadFile(ShippedData() / "audio.json"));
  error = holder->LoadAll(folder.path());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, (folder / "pools.json").string());
  EXPECT_THAT(error->Message, HasSubstr("cannot be read"));
}

TEST_F(AssetControllerTest, ANumberPastADoubleFailsLikeAWrongType) {
  test::TempFolder folder;
  for (const auto& entry : std::filesystem::directory_iterator(ShippedData()))
    std::filesystem::copy(entry.path(), folder / entry.path().filename().string());
  // The same fault as in the parser test, now sent through a file and the controller to see that
  // it is reported once, in the log.
  test::WriteFile(folder / "tuning.json",
                  ShippedWith(DataAssetFile::Tuning, "\"MaxHealth\": 100", "\"MaxHealth\": 1e400"));

  auto error = holder->LoadAll(folder.path());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Key, "Train.MaxHealth");
  EXPECT_FALSE(holder->IsLoaded());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("tuning.json: \"Train.MaxHealth\" is out of range"));
}

// The whole app: start-up stops with exit code 3 and says which file and key.
TEST(DataAssetsApp, ANumberPastADoubleStopsStartUp) {
  // The app is expected in a folder beside the one that holds the test executable.
  const auto app = engine::ExecutableDirectory().parent_path() / "app" / "stoker";
  if (!std::filesystem::exists(app)) GTEST_SKIP() << "no app beside the tests: " << app;
  test::TempFolder assets, data;
  // The variable in the command below replaces the whole asset root, so the copy needs everything
  // and not just the data folder.
  std::filesystem::copy(engine::AssetRoot(), assets.path(),
                        std::filesystem::copy_options::recursive);
  test::WriteFile(assets / "data/tuning.json",
                  ShippedWith(DataAssetFile::Tuning, "\"MaxHealth\": 100", "\"MaxHealth\": 1e400"));

  // The quotes keep paths with spaces whole. timeout ends a run that hangs, with a status of its
  // own and not 3. popen reads standard output alone, so standard error is sent there too.
  const std::string command = "STOKER_ASSETS='" + assets.path().string() + "' timeout 120 '" +
                              app.string() + "' --headless --frames 60 --data-dir '" +
                              data.path().string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // pclose returns a wait status, not an exit code, hence the macros below. timeout passes on the
  // code of the app it ran.
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 3) << output;
  // The path must be the one in the copied folder, which shows that the app read its data from
  // there.
  EXPECT_THAT(output, HasSubstr("start-up failed: " + (assets / "data/tuning.json").string() +
                                ": \"Train.MaxHealth\" is out of range (1e400)"));
}

}  // namespace
