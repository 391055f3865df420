/*
 * Turns the designer JSON files into the DataAssets structs, checking each value's range as it is
 * read. DataAssetLoader::LoadNextStage takes the file its counter points at, reads the text and
 * passes it to ParseDataAssetFile, which parses it and picks the Read function for that file. A
 * Read function walks the tree through DataValue, and its first Fail ends the walk as a
 * DataFailure, which ParseDataAssetFile catches and returns as a DataAssetError. Order matters
 * inside the Read functions: spawn points come before the indexes into them, and the last mission
 * or shop item before the dictionary it bounds.
 */
#include "game/frame/data_assets.h"

#include <algorithm>
#include <array>
#include <exception>

#include <fmt/format.h>

#include "engine/platform/files.h"
#include "game/frame/data_json.h"

namespace game {
namespace {

// The tutorial's enemy lesson waits for three kills from one wave of this pattern.
constexpr EnemyPatternType kTutorialPattern = EnemyPatternType::ThreeAShape1;
// A minimum, not an exact size: ReadEnemySpawn accepts a larger wave for the tutorial pattern and
// holds no other pattern to this number.
constexpr std::size_t kTutorialWaveSize = 3;
// Designer files are small; a huge one is a mistake, not data.
constexpr std::size_t kMaxDataFileBytes = 4u << 20;

// The bound itself passes: with min 1, a value of 1 is accepted and 0 fails. T is deduced from
// both value and min, so the two must have the same type; float fields need 0.f, since a plain 0
// would not compile.
template <class T>
void RequireAtLeast(const DataValue& parent, std::string_view name, T value, T min) {
  if (value < min)
    parent.Field(name).Fail(fmt::format("must be at least {}, found {}", min, value));
}
// The bound itself fails here, unlike in RequireAtLeast: with min 0, a value of 0 is refused.
// Writing the test as a negated > also makes a NaN fail, because every ordered comparison with NaN
// is false.
template <class T>
void RequireAbove(const DataValue& parent, std::string_view name, T value, T min) {
  if (!(value > min))
    parent.Field(name).Fail(fmt::format("must be greater than {}, found {}", min, value));
}
// Looks at length only, so a string made of spaces passes.
void RequireNotEmpty(const DataValue& parent, std::string_view name, const std::string& value) {
  if (value.empty()) parent.Field(name).Fail("must not be empty");
}

// Reads the spawn points and checks that every pattern index names one of them.
void ReadIndex(const DataValue& v, std::int32_t& index, std::size_t pointCount) {
  ReadValue(v, index);
  // With 4 spawn points, 0 to 3 pass while 4 and -1 fail. The sign is tested before the cast, so
  // the unsigned comparison only ever sees a non-negative index.
  if (index < 0 || static_cast<std::size_t>(index) >= pointCount)
    v.Fail("is " + std::to_string(index) + ", but there are only " + std::to_string(pointCount) +
           " spawn points (indexes 0 to " + std::to_string(pointCount) + " - 1)");
}

std::vector<engine::Vec3> ReadSpawnPoints(const DataValue& root) {
  std::vector<engine::Vec3> points;
  root.ReadRequired("SpawnPointPositions", points);
  // Every pattern must name at least one point, so an empty list could never satisfy the patterns.
  // Failing here blames the list itself rather than the first index that misses.
  if (points.empty()) root.Field("SpawnPointPositions").Fail("must list at least one point");
  return points;
}

void ReadCoalSpawn(const DataValue& root, CoalSpawnAsset& asset) {
  // The points must be read before the dictionary, because their count is the limit that ReadIndex
  // applies to each pattern.
  asset.SpawnPointPositions = ReadSpawnPoints(root);
  const std::size_t points = asset.SpawnPointPositions.size();
  const DataValue dict = root.Field("CoalSpawnDictionary");
  dict.ReadDictionary(asset.CoalSpawnDictionary, [&](const DataValue& v, CoalPatternType) {
    CoalSpawnData data;
    const DataValue list = v.Field("_positionIndexes");
    // Sized once up front, so that ReadIndex can fill each element in place. An empty list skips
    // the loop and is refused just below; a repeated index is accepted.
    data._positionIndexes.resize(list.Size());
    for (std::size_t i = 0; i < list.Size(); ++i)
      ReadIndex(list.Item(i), data._positionIndexes[i], points);
    if (data._positionIndexes.empty()) list.Fail("must name at least one spawn point");
    v.Finish();
    return data;
  });
  dict.RequireEntries(asset.CoalSpawnDictionary);
}

void ReadEnemySpawn(const DataValue& root, EnemySpawnAsset& asset) {
  asset.SpawnPointPositions = ReadSpawnPoints(root);
  const std::size_t points = asset.SpawnPointPositions.size();
  const DataValue dict = root.Field("EnemySpawnDictionary");
  dict.ReadDictionary(asset.EnemySpawnDictionary, [&](const DataValue& v, EnemyPatternType key) {
    EnemySpawnData data;
    const DataValue list = v.Field("enemyData");
    data.enemyData.resize(list.Size());
    for (std::size_t i = 0; i < list.Size(); ++i) {
      const DataValue item = list.Item(i);
      EnemyData& enemy = data.enemyData[i];
      item.Read("_enemyType", enemy._enemyType);
      // Checked against this file's own SpawnPointPositions; the coal file has a separate list, so
      // the same index may name a different place there.
      ReadIndex(item.Field("positionIndex"), enemy.positionIndex, points);
      item.Finish();
    }
    if (data.enemyData.empty()) list.Fail("must hold at least one enemy");
    // Applies to the one tutorial pattern. Two enemies there stop the load, since the lesson would
    // wait for a third kill that the wave cannot supply; two enemies in any other pattern are
    // fine.
    if (key == kTutorialPattern && data.enemyData.size() < kTutorialWaveSize)
      list.Fail("holds " + std::to_string(data.enemyData.size()) +
                " enemies; the tutorial's wave needs at least " +
                std::to_string(kTutorialWaveSize));
    v.Finish();
    return data;
  });
  dict.RequireEntries(asset.EnemySpawnDictionary);
}

void ReadMissions(const DataValue& root, MissionAsset& asset) {
  // Must be read before the dictionary: the callback below compares each key with it, and
  // RequireEntries uses it as the end of the range that has to be present.
  root.ReadRequired("LastMissionType", asset.LastMissionType);
  const DataValue dict = root.Field("MissionDictionary");
  dict.ReadDictionary(asset.MissionDictionary, [&](const DataValue& v, MissionType key) {
    MissionData data;
    v.ReadRequired("MaxCounter", data.MaxCounter);
    v.Read("Content", data.Content);
    v.Read("RewardType", data.RewardType);
    v.Read("RewardAmount", data.RewardAmount);
    // Only missions up to the last one in use need a real goal. If LastMissionType is Mission3,
    // then Mission1 to Mission3 must have a MaxCounter of at least 1, while an entry for Mission4
    // may hold 0.
    if (key <= asset.LastMissionType) RequireAtLeast(v, "MaxCounter", data.MaxCounter, 1);
    RequireAtLeast(v, "RewardAmount", data.RewardAmount, 0);
    v.Finish();
    return data;
  });
  // Missions beyond LastMissionType may be left out of the file.
  dict.RequireEntries(asset.MissionDictionary, MissionType::Mission1, asset.LastMissionType);

  // Runs after the dictionary is filled, because it looks each listed mission up there. The
  // position in the vector is also the position in the JSON list, so the error points at the exact
  // element. A mission past LastMissionType is accepted as long as it has an entry.
  auto readGroup = [&](std::string_view name, std::vector<MissionType>& group) {
    root.Read(name, group);
    for (std::size_t i = 0; i < group.size(); ++i)
      if (!asset.MissionDictionary.Contains(group[i]))
        root.Field(name).Item(i).Fail("names a mission that has no entry in MissionDictionary");
  };
  readGroup("ScoreMissionTypeGroupList", asset.ScoreMissionTypeGroupList);
  readGroup("ResetMissionGroupOnGameplayList", asset.ResetMissionGroupOnGameplayList);
}

void ReadShopItems(const DataValue& root, ShopItemAsset& asset) {
  root.ReadRequired("LastShopItemType", asset.LastShopItemType);
  // Read ahead of the items, since the display mode decides whether ObjectTemplate is mandatory
  // for them.
  root.Read("ShopItemDisplay", asset.ShopItemDisplay);
  const bool custom = asset.ShopItemDisplay == ShopItemDisplayType::Custom;
  const DataValue dict = root.Field("ShopItemDictionary");
  dict.ReadDictionary(asset.ShopItemDictionary, [&](const DataValue& v, ShopItemType key) {
    ShopItemData data;
    v.Read("Title", data.Title);
    v.ReadRequired("Sprite", data.Sprite);
    // The Custom display clones every sold item's world object.
    const bool needsObject = custom && key <= asset.LastShopItemType;
    // For example, with Custom display and LastShopItemType at ShopItem5, ShopItem5 must name a
    // template but ShopItem6 need not. With Default display no item needs one, though a given one
    // is still read.
    if (needsObject) {
      v.ReadRequired("ObjectTemplate", data.ObjectTemplate);
      RequireNotEmpty(v, "ObjectTemplate", data.ObjectTemplate);
    } else {
      v.Read("ObjectTemplate", data.ObjectTemplate);
    }
    v.Read("ObjectPosition", data.ObjectPosition);
    v.Read("Price", data.Price);
    // The display mode is one setting for the whole file, and each item is given it here.
    data.SetShopItemType(asset.ShopItemDisplay);
    RequireNotEmpty(v, "Sprite", data.Sprite);
    RequireAtLeast(v, "Price", data.Price, 0);
    v.Finish();
    return data;
  });
  dict.RequireEntries(asset.ShopItemDictionary, ShopItemType::ShopItem1, asset.LastShopItemType);
}

AudioClipData ReadAudioClip(const DataValue& v) {
  AudioClipData data;
  v.ReadRequired("AudioClip", data.AudioClip);
  v.Read("Volume", data.Volume);
  v.Read("PitchRange", data.PitchRange);
  v.ReadRequired("AudioMixerGroup", data.AudioMixerGroup);
  RequireNotEmpty(v, "AudioClip", data.AudioClip);
  // Both ends are allowed, so 0 and 1 pass.
  if (data.Volume < 0.f || data.Volume > 1.f) v.Field("Volume").Fail("must be between 0 and 1");
  // A range of [0.9, 1.1] passes, and so does [1, 1], which gives a fixed pitch. [0, 1] fails on
  // the lower bound and [1.2, 0.8] on the order.
  if (!(data.PitchRange.Min > 0.f) || data.PitchRange.Min > data.PitchRange.Max)
    v.Field("PitchRange").Fail("must be [min, max] with 0 < min <= max");
  // The match is exact, including case: "music" is refused. The message spells the groups out by
  // hand, so it has to be changed together with kAudioMixerGroups.
  if (std::find(kAudioMixerGroups.begin(), kAudioMixerGroups.end(), data.AudioMixerGroup) ==
      kAudioMixerGroups.end())
    v.Field("AudioMixerGroup")
        .Fail("\"" + data.AudioMixerGroup + "\" is not a mixer group (Music or SoundEffects)");
  v.Finish();
  return data;
}

void ReadAudio(const DataValue& root, AudioAsset& asset) {
  const DataValue music = root.Field("BackgroundMusicDictionary");
  music.ReadDictionary(asset.BackgroundMusicDictionary,
                       [](const DataValue& v, BackgroundMusicType) { return ReadAudioClip(v); });
  music.RequireEntries(asset.BackgroundMusicDictionary);
  const DataValue effects = root.Field("SoundEffectDictionary");
  effects.ReadDictionary(asset.SoundEffectDictionary,
                         [](const DataValue& v, SoundEffectType) { return ReadAudioClip(v); });
  effects.RequireEntries(asset.SoundEffectDictionary);
}

// Shared by object pools and particle pools; Settings needs the members ObjectTemplate, Amount and
// CanGrow. An Amount of 0 is accepted.
template <class Settings>
Settings ReadPoolSettings(const DataValue& v) {
  Settings s;
  v.ReadRequired("ObjectTemplate", s.ObjectTemplate);
  v.Read("Amount", s.Amount);
  v.Read("CanGrow", s.CanGrow);
  RequireNotEmpty(v, "ObjectTemplate", s.ObjectTemplate);
  RequireAtLeast(v, "Amount", s.Amount, 0);
  v.Finish();
  return s;
}

void ReadPools(const DataValue& root, PoolAsset& asset) {
  const DataValue pools = root.Field("PoolDictionary");
  pools.ReadDictionary(asset.PoolDictionary, [](const DataValue& v, PoolType) {
    return ReadPoolSettings<PoolSettings>(v);
  });
  pools.RequireEntries(asset.PoolDictionary);
  const DataValue particles = root.Field("PoolParticleDictionary");
  particles.ReadDictionary(asset.PoolParticleDictionary, [](const DataValue& v, PoolParticleType) {
    return ReadPoolSettings<PoolParticleSettings>(v);
  });
  particles.RequireEntries(asset.PoolParticleDictionary);
}

void ReadSprites(const DataValue& root, SpriteAsset& asset) {
  root.ReadRequired("EnemySprite", asset.EnemySprite);
  RequireNotEmpty(root, "EnemySprite", asset.EnemySprite);
}

// An optional section of tuning.json: read with `read` when present, defaults otherwise.
template <class F>
void Section(const DataValue& root, std::string_view name, F&& read) {
  if (!root.Has(name)) return;
  const DataValue v = root.Field(name);
  read(v);
  // Closed here on behalf of the reader passed in, so section readers do not call Finish
  // themselves, whereas the dictionary callbacks in this file do.
  v.Finish();
}

// A weight for every member of E, keyed by its name: none negative, not all zero.
template <class E>
void ReadWeights(const DataValue& parent, std::string_view name, EnumWeights<E>& out) {
  // Without the key, out is left untouched and keeps the weights it already had.
  if (!parent.Has(name)) return;
  const DataValue v = parent.Field(name);
  // Collected in a dictionary first, so that a missing member is noticed before anything is copied
  // to out. A weight table is therefore given whole or not at all.
  EnumDictionary<E, float> weights;
  v.ReadDictionary(weights, [](const DataValue& item, E) {
    float weight = 0.f;
    ReadValue(item, weight);
    if (weight < 0.f) item.Fail("must be at least 0, found " + std::to_string(weight));
    return weight;
  });
  v.RequireEntries(weights);
  float total = 0.f;
  for (const auto& [key, weight] : weights) {
    // The enumerations run from 0 without gaps, so a member's value is its slot: Diagonal1, the
    // third coal pattern, goes to out[2].
    out[static_cast<std::size_t>(key)] = weight;
    total += weight;
  }
  // Weights need not add up to 1: 0, 0, 0, 5 is valid. Negative ones were refused above, so a
  // total of 0 means that every weight is zero.
  if (!(total > 0.f)) v.Fail("must give at least one entry a weight above 0");
}

void ReadTuning(const DataValue& root, TuningAsset& t) {
  Section(root, "Train", [&](const DataValue& v) {
    v.Read("MaxHealth", t.Train.MaxHealth);
    v.Read("HealthDrainPerSecond", t.Train.HealthDrainPerSecond);
    v.Read("MaxSpeed", t.Train.MaxSpeed);
    v.Read("TrainDirection", t.Train.TrainDirection);
    // Range checks guarded by Has apply only to keys the file contains; an omitted key keeps its
    // default from the struct. The same pattern is used in the sections below.
    if (v.Has("MaxHealth")) RequireAbove(v, "MaxHealth", t.Train.MaxHealth, 0.f);
    if (v.Has("HealthDrainPerSecond"))
      RequireAtLeast(v, "HealthDrainPerSecond", t.Train.HealthDrainPerSecond, 0.f);
    if (v.Has("MaxSpeed")) RequireAtLeast(v, "MaxSpeed", t.Train.MaxSpeed, 0.f);
  });
  Section(root, "Player", [&](const DataValue& v) {
    v.Read("MaxSpeed", t.Player.MaxSpeed);
    v.Read("DeccelerationRate", t.Player.DeccelerationRate);
    v.Read("CoalCarryOffset", t.Player.CoalCarryOffset);
    v.Read("StartPosition", t.Player.StartPosition);
    v.Read("SwingPower", t.Player.SwingPower);
    if (v.Has("MaxSpeed")) RequireAbove(v, "MaxSpeed", t.Player.MaxSpeed, 0.f);
    if (v.Has("DeccelerationRate"))
      RequireAbove(v, "DeccelerationRate", t.Player.DeccelerationRate, 0.f);
  });
  Section(root, "Coal", [&](const DataValue& v) { v.Read("Value", t.Coal.Value); });

  // Unlike the sections, this dictionary is read whether or not the file has it, and an entry is
  // required for every enemy kind. The fields inside an entry may be omitted.
  const DataValue enemies = root.Field("Enemies");
  enemies.ReadDictionary(t.Enemies, [](const DataValue& v, EnemyType) {
    EnemyDef e;
    v.Read("MaxHealth", e.MaxHealth);
    v.Read("AttackWindUpTime", e.AttackWindUpTime);
    v.Read("Damage", e.Damage);
    v.Read("PlayerKnockBackSpeed", e.PlayerKnockBackSpeed);
    v.Read("MaxSpeed", e.MaxSpeed);
    v.Read("Mass", e.Mass);
    v.Read("MaxForce", e.MaxForce);
    v.Read("FleeDistance", e.FleeDistance);
    v.Read("DecelerationTweaker", e.DecelerationTweaker);
    v.Read("StoppingDistance", e.StoppingDistance);
    v.Read("Radius", e.Radius);
    v.Read("Density", e.Density);
    v.Read("Reach", e.Reach);
    v.Read("DrawOrderBase", e.DrawOrderBase);
    if (v.Has("MaxHealth")) RequireAtLeast(v, "MaxHealth", e.MaxHealth, 1);
    if (v.Has("Mass")) RequireAbove(v, "Mass", e.Mass, 0.f);
    if (v.Has("DecelerationTweaker"))
      RequireAbove(v, "DecelerationTweaker", e.DecelerationTweaker, 0.f);
    if (v.Has("Radius")) RequireAbove(v, "Radius", e.Radius, 0.f);
    if (v.Has("Density")) RequireAbove(v, "Density", e.Density, 0.f);
    v.Finish();
    return e;
  });
  enemies.RequireEntries(t.Enemies);

  const DataValue barriers = root.Field("Barriers");
  barriers.ReadDictionary(t.Barriers, [](const DataValue& v, BarrierType) {
    BarrierDef b;
    v.Read("MaxHealth", b.MaxHealth);
    v.Read("Damage", b.Damage);
    v.Finish();
    return b;
  });
  barriers.RequireEntries(t.Barriers);

  Section(root, "World", [&](const DataValue& v) {
    // Has to be a reference: a plain auto would copy the struct, and everything read below would
    // be lost.
    auto& w = t.World;
    v.Read("GameStartAnimationTime", w.GameStartAnimationTime);
    v.Read("GameContinueAnimationTime", w.GameContinueAnimationTime);
    v.Read("GameOverAnimationTime", w.GameOverAnimationTime);
    v.Read("CurrentBarrierSpawnRate", w.CurrentBarrierSpawnRate);
    v.Read("CoalSpawnRate", w.CoalSpawnRate);
    v.Read("EasyEnemySpawnRate", w.EasyEnemySpawnRate);
    v.Read("MediumEnemySpawnRate", w.MediumEnemySpawnRate);
    v.Read("HardEnemySpawnRate", w.HardEnemySpawnRate);
    v.Read("EnemySpawnRadius", w.EnemySpawnRadius);
    v.Read("EasyModeScore", w.EasyModeScore);
    v.Read("MediumModeScore", w.MediumModeScore);
    v.Read("HardModeScore", w.HardModeScore);
    v.Read("BarrierSpawnPosition", w.BarrierSpawnPosition);
    v.Read("GearDropChance", w.GearDropChance);
    v.Read("MediumCoalSpawnRadius", w.MediumCoalSpawnRadius);
    v.Read("HardCoalSpawnRadius", w.HardCoalSpawnRadius);
    v.Read("LargeBarrierChance", w.LargeBarrierChance);
    v.Read("HitPauseDuration", w.HitPauseDuration);
    ReadWeights<CoalPatternType>(v, "CoalPatternWeights", w.CoalPatternWeights);
    // Each band is optional by itself, so a file can replace the Hard weights and leave the other
    // three bands at their defaults.
    Section(v, "EnemyPatternWeights", [&](const DataValue& bands) {
      ReadWeights<EnemyPatternType>(bands, "Easy", w.EnemyPatternWeights.Easy);
      ReadWeights<EnemyPatternType>(bands, "Medium", w.EnemyPatternWeights.Medium);
      ReadWeights<EnemyPatternType>(bands, "Hard", w.EnemyPatternWeights.Hard);
      ReadWeights<EnemyPatternType>(bands, "Tutorial", w.EnemyPatternWeights.Tutorial);
    });
    // A spawner with a zero interval would spawn a pattern every frame.
    for (auto [name, rate] : {std::pair{"CurrentBarrierSpawnRate", w.CurrentBarrierSpawnRate},
                              {"CoalSpawnRate", w.CoalSpawnRate},
                              {"EasyEnemySpawnRate", w.EasyEnemySpawnRate},
                              {"MediumEnemySpawnRate", w.MediumEnemySpawnRate},
                              {"HardEnemySpawnRate", w.HardEnemySpawnRate}})
      if (v.Has(name)) RequireAbove(v, name, rate, 0.f);
    // Compares the values after defaults are in place, so a file that sets one score is also held
    // against the defaults of the others. Equal neighbours pass: 0, 500, 500 is in order, while 0,
    // 500, 300 is not.
    if (w.MediumModeScore < w.EasyModeScore || w.HardModeScore < w.MediumModeScore)
      v.Field(v.Has("HardModeScore") ? "HardModeScore" : "MediumModeScore")
          .Fail("breaks the band order EasyModeScore <= MediumModeScore <= HardModeScore");
    // The first element spells out std::pair so that the list's type can be deduced; the bare
    // braces after it convert to that type.
    for (auto [name, chance] : {std::pair{"GearDropChance", w.GearDropChance},
                                {"LargeBarrierChance", w.LargeBarrierChance}})
      if (chance < 0.f || chance > 1.f) v.Field(name).Fail("must be between 0 and 1");
    // Zero is allowed for these, unlike for the spawn rates above.
    for (auto [name, at] : {std::pair{"MediumCoalSpawnRadius", w.MediumCoalSpawnRadius},
                            {"HardCoalSpawnRadius", w.HardCoalSpawnRadius},
                            {"HitPauseDuration", w.HitPauseDuration}})
      if (v.Has(name)) RequireAtLeast(v, name, at, 0.f);
  });
  Section(root, "Tutorial", [&](const DataValue& v) {
    v.Read("MoveTargetPositions", t.Tutorial.MoveTargetPositions);
    v.Read("TutorialCoalStartPosition", t.Tutorial.TutorialCoalStartPosition);
  });
  Section(root, "Background", [&](const DataValue& v) {
    v.Read("ScrollDistance", t.Background.ScrollDistance);
    if (v.Has("ScrollDistance"))
      RequireAbove(v, "ScrollDistance", t.Background.ScrollDistance, 0.f);
  });
  Section(root, "Camera", [&](const DataValue& v) {
    v.Read("OrthographicSize", t.Camera.OrthographicSize);
    if (v.Has("OrthographicSize"))
      RequireAbove(v, "OrthographicSize", t.Camera.OrthographicSize, 0.f);
  });
}

}  // namespace

std::string_view DataAssetFileName(DataAssetFile file) {
  // Indexed by the enum's value, so the names must stay in the order of DataAssetFile. The
  // returned view points at a string literal and stays valid for the whole run.
  static constexpr std::array<std::string_view, kDataAssetFileCount> kNames = {
      "tuning.json",     "coal_spawn.json", "enemy_spawn.json", "missions.json",
      "shop_items.json", "audio.json",      "pools.json",       "sprites.json"};
  return kNames.at(static_cast<std::size_t>(file));
}

std::optional<DataAssetError> ParseDataAssetFile(DataAssetFile file, std::string_view text,
                                                 const std::string& fileLabel, DataAssets& into,
                                                 std::vector<std::string>* warnings) {
  JsonTextError jsonError;
  std::optional<nlohmann::json> parsed = ParseJsonText(text, &jsonError);
  if (!parsed) return DataAssetError{fileLabel, jsonError.Key, jsonError.Message};
  const nlohmann::json& json = *parsed;
  // Declared outside the try block because the notes gathered through root are still needed after
  // root is gone.
  std::vector<std::string> found;
  try {
    const DataValue root(json, "", &found);
    // Refuses a top level such as [] or 5 before the readers below look up fields by name.
    if (!json.is_object()) root.Fail("must hold one JSON object");
    switch (file) {
      case DataAssetFile::Tuning:
        // The assignment resets the asset and yields a reference to it, so the reader starts from
        // defaults and nothing from an earlier parse into the same object survives. The other
        // cases do the same.
        ReadTuning(root, into.TuningAsset = {});
        break;
      case DataAssetFile::CoalSpawn:
        ReadCoalSpawn(root, into.CoalSpawnAsset = {});
        break;
      case DataAssetFile::EnemySpawn:
        ReadEnemySpawn(root, into.EnemySpawnAsset = {});
        break;
      case DataAssetFile::Missions:
        ReadMissions(root, into.MissionAsset = {});
        break;
      case DataAssetFile::ShopItems:
        ReadShopItems(root, into.ShopItemAsset = {});
        break;
      case DataAssetFile::Audio:
        ReadAudio(root, into.AudioAsset = {});
        break;
      case DataAssetFile::Pools:
        ReadPools(root, into.PoolAsset = {});
        break;
      case DataAssetFile::Sprites:
        ReadSprites(root, into.SpriteAsset = {});
        break;
    }
    root.Finish();
  } catch (const DataFailure& f) {
    return DataAssetError{fileLabel, f.Key, f.Message};
  } catch (const std::exception& e) {
    // Not expected: every access is checked first. Still one clear line, never a crash.
    return DataAssetError{fileLabel, "", std::string("could not be read: ") + e.what()};
  }
  // Reached only on success, so notes from a file that failed are dropped. Each one is prefixed
  // with the file label because the caller's list gathers them across files.
  if (warnings)
    for (auto& w : found) warnings->push_back(fileLabel + ": " + w);
  return std::nullopt;
}

DataAssetLoader::DataAssetLoader(std::filesystem::path dataFolder)
    : folder_(std::move(dataFolder)) {}

bool DataAssetLoader::LoadNextStage() {
  // Once a stage has failed or all are done, further calls do nothing and return false; the failed
  // file is not tried again.
  if (error_ || next_ >= kDataAssetFileCount) return false;
  const auto file = static_cast<DataAssetFile>(next_);
  const std::filesystem::path path = folder_ / DataAssetFileName(file);
  std::string readError;
  auto text = engine::ReadTextFile(path, &readError, kMaxDataFileBytes);
  if (!text) {
    // The key stays empty because the file as a whole is at fault, not an entry in it.
    error_ = DataAssetError{path.string(), "", "cannot be read: " + readError};
    return false;
  }
  error_ = ParseDataAssetFile(file, *text, path.string(), assets_, &warnings_);
  if (error_) return false;
  // Advances only after a clean parse, so on failure StagesDone still counts just the files that
  // loaded.
  ++next_;
  // The call that loads the eighth file moves the counter from 7 to 8 and returns false, the same
  // result as a failure. Callers tell the two apart with Finished or Error.
  return next_ < kDataAssetFileCount;
}

}  // namespace game
