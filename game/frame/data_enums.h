#pragma once
// The enumerations that key the game's saved record and designer data, with their member
// names. Data files name members ("Mission3", "TwoLeft"); code uses the values. The
// controllers that own an enumeration nest it by alias, e.g.
//   class WorldController { public: using CoalPatternType = game::CoalPatternType; };
// so both spellings name the same type. Every enumeration here runs 0..N-1 without gaps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

template <class E>
struct EnumNames;  // specialised below: kTypeName, and kNames[value] is the member's name

template <class E>
constexpr std::size_t EnumCount() {
  return EnumNames<E>::kNames.size();
}

// The member's name, or "" for a value outside the enumeration.
template <class E>
constexpr std::string_view EnumName(E value) {
  auto i = static_cast<std::size_t>(static_cast<std::int64_t>(value));
  return i < EnumCount<E>() ? EnumNames<E>::kNames[i] : std::string_view{};
}

template <class E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
  for (std::size_t i = 0; i < EnumCount<E>(); ++i)
    if (EnumNames<E>::kNames[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

template <class E>
constexpr std::optional<E> EnumFromValue(std::int64_t value) {
  if (value < 0 || value >= static_cast<std::int64_t>(EnumCount<E>())) return std::nullopt;
  return static_cast<E>(value);
}

// Every member in value order, for loops over a whole enumeration.
template <class E>
constexpr std::array<E, EnumNames<E>::kNames.size()> EnumValues() {
  std::array<E, EnumNames<E>::kNames.size()> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<E>(i);
  return all;
}

// UIPrivacyController's age ranges; saved as SaveGameData.AgeRangeType.
enum class AgeRangeType : std::int32_t {
  None = 0,
  YoungerThanThirteen = 1,
  ThirteenToSeventeen = 2,
  EighteenAndOlder = 3,
};
template <>
struct EnumNames<AgeRangeType> {
  static constexpr std::string_view kTypeName = "AgeRangeType";
  static constexpr std::array<std::string_view, 4> kNames = {
      "None", "YoungerThanThirteen", "ThirteenToSeventeen", "EighteenAndOlder"};
};

// MissionController's missions; the value indexes the save arrays and the mission list.
enum class MissionType : std::int32_t {
  Mission1 = 0,
  Mission2 = 1,
  Mission3 = 2,
  Mission4 = 3,
  Mission5 = 4,
  Mission6 = 5,
  Mission7 = 6,
  Mission8 = 7,
  Mission9 = 8,
  Mission10 = 9,
  Mission11 = 10,
  Mission12 = 11,
  Mission13 = 12,
  Mission14 = 13,
  Mission15 = 14,
  Mission16 = 15,
  Mission17 = 16,
  Mission18 = 17,
  Mission19 = 18,
  Mission20 = 19,
  Mission21 = 20,
  Mission22 = 21,
  Mission23 = 22,
  Mission24 = 23,
  Mission25 = 24,
  Mission26 = 25,
  Mission27 = 26,
  Mission28 = 27,
  Mission29 = 28,
  Mission30 = 29,
  Mission31 = 30,
  Mission32 = 31,
  Mission33 = 32,
  Mission34 = 33,
  Mission35 = 34,
  Mission36 = 35,
  Mission37 = 36,
  Mission38 = 37,
  Mission39 = 38,
  Mission40 = 39,
  Mission41 = 40,
  Mission42 = 41,
  Mission43 = 42,
  Mission44 = 43,
  Mission45 = 44,
  Mission46 = 45,
  Mission47 = 46,
  Mission48 = 47,
  Mission49 = 48,
  Mission50 = 49,
};
template <>
struct EnumNames<MissionType> {
  static constexpr std::string_view kTypeName = "MissionType";
  static constexpr std::array<std::string_view, 50> kNames = {
      "Mission1",  "Mission2",  "Mission3",  "Mission4",  "Mission5",  "Mission6",  "Mission7",
      "Mission8",  "Mission9",  "Mission10", "Mission11", "Mission12", "Mission13", "Mission14",
      "Mission15", "Mission16", "Mission17", "Mission18", "Mission19", "Mission20", "Mission21",
      "Mission22", "Mission23", "Mission24", "Mission25", "Mission26", "Mission27", "Mission28",
      "Mission29", "Mission30", "Mission31", "Mission32", "Mission33", "Mission34", "Mission35",
      "Mission36", "Mission37", "Mission38", "Mission39", "Mission40", "Mission41", "Mission42",
      "Mission43", "Mission44", "Mission45", "Mission46", "Mission47", "Mission48", "Mission49",
      "Mission50"};
};

// UIShop's items; the value indexes OwnShopItemArray and the shop rows.
enum class ShopItemType : std::int32_t {
  ShopItem1 = 0,
  ShopItem2 = 1,
  ShopItem3 = 2,
  ShopItem4 = 3,
  ShopItem5 = 4,
  ShopItem6 = 5,
  ShopItem7 = 6,
  ShopItem8 = 7,
  ShopItem9 = 8,
  ShopItem10 = 9,
  ShopItem11 = 10,
  ShopItem12 = 11,
  ShopItem13 = 12,
  ShopItem14 = 13,
  ShopItem15 = 14,
  ShopItem16 = 15,
  ShopItem17 = 16,
  ShopItem18 = 17,
  ShopItem19 = 18,
  ShopItem20 = 19,
  ShopItem21 = 20,
  ShopItem22 = 21,
  ShopItem23 = 22,
  ShopItem24 = 23,
  ShopItem25 = 24,
  ShopItem26 = 25,
  ShopItem27 = 26,
  ShopItem28 = 27,
  ShopItem29 = 28,
  ShopItem30 = 29,
  ShopItem31 = 30,
  ShopItem32 = 31,
  ShopItem33 = 32,
  ShopItem34 = 33,
  ShopItem35 = 34,
  ShopItem36 = 35,
  ShopItem37 = 36,
  ShopItem38 = 37,
  ShopItem39 = 38,
  ShopItem40 = 39,
  ShopItem41 = 40,
  ShopItem42 = 41,
  ShopItem43 = 42,
  ShopItem44 = 43,
  ShopItem45 = 44,
  ShopItem46 = 45,
  ShopItem47 = 46,
  ShopItem48 = 47,
  ShopItem49 = 48,
  ShopItem50 = 49,
};
template <>
struct EnumNames<ShopItemType> {
  static constexpr std::string_view kTypeName = "ShopItemType";
  static constexpr std::array<std::string_view, 50> kNames = {
      "ShopItem1",  "ShopItem2",  "ShopItem3",  "ShopItem4",  "ShopItem5",  "ShopItem6",
      "ShopItem7",  "ShopItem8",  "ShopItem9",  "ShopItem10", "ShopItem11", "ShopItem12",
      "ShopItem13", "ShopItem14", "ShopItem15", "ShopItem16", "ShopItem17", "ShopItem18",
      "ShopItem19", "ShopItem20", "ShopItem21", "ShopItem22", "ShopItem23", "ShopItem24",
      "ShopItem25", "ShopItem26", "ShopItem27", "ShopItem28", "ShopItem29", "ShopItem30",
      "ShopItem31", "ShopItem32", "ShopItem33", "ShopItem34", "ShopItem35", "ShopItem36",
      "ShopItem37", "ShopItem38", "ShopItem39", "ShopItem40", "ShopItem41", "ShopItem42",
      "ShopItem43", "ShopItem44", "ShopItem45", "ShopItem46", "ShopItem47", "ShopItem48",
      "ShopItem49", "ShopItem50"};
};

// How UIShop shows an item: its sprite on the row, or a scene object in the world.
enum class ShopItemDisplayType : std::int32_t {
  Default = 0,
  Custom = 1,
};
template <>
struct EnumNames<ShopItemDisplayType> {
  static constexpr std::string_view kTypeName = "ShopItemDisplayType";
  static constexpr std::array<std::string_view, 2> kNames = {"Default", "Custom"};
};

// WorldController's coal spawn patterns.
enum class CoalPatternType : std::int32_t {
  TwoLeft = 0,
  TwoRight = 1,
  Diagonal1 = 2,
  Diagonal2 = 3,
};
template <>
struct EnumNames<CoalPatternType> {
  static constexpr std::string_view kTypeName = "CoalPatternType";
  static constexpr std::array<std::string_view, 4> kNames = {"TwoLeft", "TwoRight", "Diagonal1",
                                                             "Diagonal2"};
};

// WorldController's enemy spawn patterns (the last one's lower-case s is its real name).
enum class EnemyPatternType : std::int32_t {
  TwoDiagonal1 = 0,
  TwoDiagonal2 = 1,
  TwoDiagonal3 = 2,
  TwoDiagonal4 = 3,
  ThreeVShape1 = 4,
  ThreeVShape2 = 5,
  ThreeAShape1 = 6,
  ThreeAshape2 = 7,
};
template <>
struct EnumNames<EnemyPatternType> {
  static constexpr std::string_view kTypeName = "EnemyPatternType";
  static constexpr std::array<std::string_view, 8> kNames = {
      "TwoDiagonal1", "TwoDiagonal2", "TwoDiagonal3", "TwoDiagonal4",
      "ThreeVShape1", "ThreeVShape2", "ThreeAShape1", "ThreeAshape2"};
};

// Which enemy kinds one slot of an enemy pattern may produce.
enum class EnemyCombinationType : std::int32_t {
  Regular = 0,
  Speedy = 1,
  Tanky = 2,
  RegularSpeedy = 3,
  RegularTanky = 4,
  SpeedyTanky = 5,
  All = 6,
};
template <>
struct EnumNames<EnemyCombinationType> {
  static constexpr std::string_view kTypeName = "EnemyCombinationType";
  static constexpr std::array<std::string_view, 7> kNames = {
      "Regular", "Speedy", "Tanky", "RegularSpeedy", "RegularTanky", "SpeedyTanky", "All"};
};

// Enemy's kinds.
enum class EnemyType : std::int32_t {
  Regular = 0,
  Speedy = 1,
  Tanky = 2,
};
template <>
struct EnumNames<EnemyType> {
  static constexpr std::string_view kTypeName = "EnemyType";
  static constexpr std::array<std::string_view, 3> kNames = {"Regular", "Speedy", "Tanky"};
};

// Barrier's kinds.
enum class BarrierType : std::int32_t {
  Small = 0,
  Large = 1,
};
template <>
struct EnumNames<BarrierType> {
  static constexpr std::string_view kTypeName = "BarrierType";
  static constexpr std::array<std::string_view, 2> kNames = {"Small", "Large"};
};

// AudioController's music tracks, played in this order.
enum class BackgroundMusicType : std::int32_t {
  BackgroundMusic1 = 0,
  BackgroundMusic2 = 1,
};
template <>
struct EnumNames<BackgroundMusicType> {
  static constexpr std::string_view kTypeName = "BackgroundMusicType";
  static constexpr std::array<std::string_view, 2> kNames = {"BackgroundMusic1",
                                                             "BackgroundMusic2"};
};

// AudioController's sound effects.
enum class SoundEffectType : std::int32_t {
  ButtonClick = 0,
  MissionComplete = 1,
  MissionClaim = 2,
  CollectGear = 3,
  CoalInBucket = 4,
  HitTrain = 5,
  HitEnemy = 6,
  Whoosh = 7,
};
template <>
struct EnumNames<SoundEffectType> {
  static constexpr std::string_view kTypeName = "SoundEffectType";
  static constexpr std::array<std::string_view, 8> kNames = {
      "ButtonClick",  "MissionComplete", "MissionClaim", "CollectGear",
      "CoalInBucket", "HitTrain",        "HitEnemy",     "Whoosh"};
};

// PoolController's object pools.
enum class PoolType : std::int32_t {
  UIMissionCoin = 0,
  WorldUIProgressBar = 1,
  WorldUIImageAndText = 2,
  WorldUIObject = 3,
  Coal = 4,
  SmallBarrier = 5,
  BigBarrier = 6,
  RegularEnemy = 7,
  SpeedyEnemy = 8,
  TankyEnemy = 9,
  Gear = 10,
};
template <>
struct EnumNames<PoolType> {
  static constexpr std::string_view kTypeName = "PoolType";
  static constexpr std::array<std::string_view, 11> kNames = {
      "UIMissionCoin", "WorldUIProgressBar", "WorldUIImageAndText", "WorldUIObject", "Coal",
      "SmallBarrier",  "BigBarrier",         "RegularEnemy",        "SpeedyEnemy",   "TankyEnemy",
      "Gear"};
};

// PoolController's particle pools.
enum class PoolParticleType : std::int32_t {
  CoalParticle = 0,
  HitParticle = 1,
  GearParticle = 2,
  DeathParticle = 3,
};
template <>
struct EnumNames<PoolParticleType> {
  static constexpr std::string_view kTypeName = "PoolParticleType";
  static constexpr std::array<std::string_view, 4> kNames = {"CoalParticle", "HitParticle",
                                                             "GearParticle", "DeathParticle"};
};

}  // namespace game
