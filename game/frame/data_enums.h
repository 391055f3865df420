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
struct EnumNames;  // made by STOKER_DATA_ENUM: kTypeName, and kNames[value] is the member's name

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

// One table per enumeration: each member is named once, in a list macro
//   #define STOKER_FOO_TYPES(X) X(First) X(Second)
// from which STOKER_DATA_ENUM makes both the enum (values 0..N-1 in list order) and its
// names, so the two can never drift apart.
#define STOKER_ENUM_MEMBER(name) name,
#define STOKER_ENUM_NAME(name) #name,
#define STOKER_DATA_ENUM(Type, LIST)                                                          \
  enum class Type : std::int32_t { LIST(STOKER_ENUM_MEMBER) };                                \
  template <>                                                                                 \
  struct EnumNames<Type> {                                                                    \
    static constexpr std::string_view kTypeName = #Type;                                      \
    static constexpr auto kNames = std::to_array<std::string_view>({LIST(STOKER_ENUM_NAME)}); \
  };

// UIPrivacyController's age ranges; saved as SaveGameData.AgeRangeType.
#define STOKER_AGE_RANGE_TYPES(X) \
  X(None)                         \
  X(YoungerThanThirteen)          \
  X(ThirteenToSeventeen)          \
  X(EighteenAndOlder)
STOKER_DATA_ENUM(AgeRangeType, STOKER_AGE_RANGE_TYPES)

// MissionController's missions; the value indexes the save arrays and the mission list.
#define STOKER_MISSION_TYPES(X) \
  X(Mission1)                   \
  X(Mission2)                   \
  X(Mission3)                   \
  X(Mission4)                   \
  X(Mission5)                   \
  X(Mission6)                   \
  X(Mission7)                   \
  X(Mission8)                   \
  X(Mission9)                   \
  X(Mission10)                  \
  X(Mission11)                  \
  X(Mission12)                  \
  X(Mission13)                  \
  X(Mission14)                  \
  X(Mission15)                  \
  X(Mission16)                  \
  X(Mission17)                  \
  X(Mission18)                  \
  X(Mission19)                  \
  X(Mission20)                  \
  X(Mission21)                  \
  X(Mission22)                  \
  X(Mission23)                  \
  X(Mission24)                  \
  X(Mission25)                  \
  X(Mission26)                  \
  X(Mission27)                  \
  X(Mission28)                  \
  X(Mission29)                  \
  X(Mission30)                  \
  X(Mission31)                  \
  X(Mission32)                  \
  X(Mission33)                  \
  X(Mission34)                  \
  X(Mission35)                  \
  X(Mission36)                  \
  X(Mission37)                  \
  X(Mission38)                  \
  X(Mission39)                  \
  X(Mission40)                  \
  X(Mission41)                  \
  X(Mission42)                  \
  X(Mission43)                  \
  X(Mission44)                  \
  X(Mission45)                  \
  X(Mission46)                  \
  X(Mission47)                  \
  X(Mission48)                  \
  X(Mission49)                  \
  X(Mission50)
STOKER_DATA_ENUM(MissionType, STOKER_MISSION_TYPES)

// UIShop's items; the value indexes OwnShopItemArray and the shop rows.
#define STOKER_SHOP_ITEM_TYPES(X) \
  X(ShopItem1)                    \
  X(ShopItem2)                    \
  X(ShopItem3)                    \
  X(ShopItem4)                    \
  X(ShopItem5)                    \
  X(ShopItem6)                    \
  X(ShopItem7)                    \
  X(ShopItem8)                    \
  X(ShopItem9)                    \
  X(ShopItem10)                   \
  X(ShopItem11)                   \
  X(ShopItem12)                   \
  X(ShopItem13)                   \
  X(ShopItem14)                   \
  X(ShopItem15)                   \
  X(ShopItem16)                   \
  X(ShopItem17)                   \
  X(ShopItem18)                   \
  X(ShopItem19)                   \
  X(ShopItem20)                   \
  X(ShopItem21)                   \
  X(ShopItem22)                   \
  X(ShopItem23)                   \
  X(ShopItem24)                   \
  X(ShopItem25)                   \
  X(ShopItem26)                   \
  X(ShopItem27)                   \
  X(ShopItem28)                   \
  X(ShopItem29)                   \
  X(ShopItem30)                   \
  X(ShopItem31)                   \
  X(ShopItem32)                   \
  X(ShopItem33)                   \
  X(ShopItem34)                   \
  X(ShopItem35)                   \
  X(ShopItem36)                   \
  X(ShopItem37)                   \
  X(ShopItem38)                   \
  X(ShopItem39)                   \
  X(ShopItem40)                   \
  X(ShopItem41)                   \
  X(ShopItem42)                   \
  X(ShopItem43)                   \
  X(ShopItem44)                   \
  X(ShopItem45)                   \
  X(ShopItem46)                   \
  X(ShopItem47)                   \
  X(ShopItem48)                   \
  X(ShopItem49)                   \
  X(ShopItem50)
STOKER_DATA_ENUM(ShopItemType, STOKER_SHOP_ITEM_TYPES)

// How UIShop shows an item: its sprite on the row, or a scene object in the world.
#define STOKER_SHOP_ITEM_DISPLAY_TYPES(X) \
  X(Default)                              \
  X(Custom)
STOKER_DATA_ENUM(ShopItemDisplayType, STOKER_SHOP_ITEM_DISPLAY_TYPES)

// WorldController's coal spawn patterns.
#define STOKER_COAL_PATTERN_TYPES(X) \
  X(TwoLeft)                         \
  X(TwoRight)                        \
  X(Diagonal1)                       \
  X(Diagonal2)
STOKER_DATA_ENUM(CoalPatternType, STOKER_COAL_PATTERN_TYPES)

// WorldController's enemy spawn patterns (the last one's lower-case s is its real name).
#define STOKER_ENEMY_PATTERN_TYPES(X) \
  X(TwoDiagonal1)                     \
  X(TwoDiagonal2)                     \
  X(TwoDiagonal3)                     \
  X(TwoDiagonal4)                     \
  X(ThreeVShape1)                     \
  X(ThreeVShape2)                     \
  X(ThreeAShape1)                     \
  X(ThreeAshape2)
STOKER_DATA_ENUM(EnemyPatternType, STOKER_ENEMY_PATTERN_TYPES)

// Which enemy kinds one slot of an enemy pattern may produce.
#define STOKER_ENEMY_COMBINATION_TYPES(X) \
  X(Regular)                              \
  X(Speedy)                               \
  X(Tanky)                                \
  X(RegularSpeedy)                        \
  X(RegularTanky)                         \
  X(SpeedyTanky)                          \
  X(All)
STOKER_DATA_ENUM(EnemyCombinationType, STOKER_ENEMY_COMBINATION_TYPES)

// Enemy's kinds.
#define STOKER_ENEMY_TYPES(X) \
  X(Regular)                  \
  X(Speedy)                   \
  X(Tanky)
STOKER_DATA_ENUM(EnemyType, STOKER_ENEMY_TYPES)

// Barrier's kinds.
#define STOKER_BARRIER_TYPES(X) \
  X(Small)                      \
  X(Large)
STOKER_DATA_ENUM(BarrierType, STOKER_BARRIER_TYPES)

// AudioController's music tracks, played in this order.
#define STOKER_BACKGROUND_MUSIC_TYPES(X) \
  X(BackgroundMusic1)                    \
  X(BackgroundMusic2)
STOKER_DATA_ENUM(BackgroundMusicType, STOKER_BACKGROUND_MUSIC_TYPES)

// AudioController's sound effects.
#define STOKER_SOUND_EFFECT_TYPES(X) \
  X(ButtonClick)                     \
  X(MissionComplete)                 \
  X(MissionClaim)                    \
  X(CollectGear)                     \
  X(CoalInBucket)                    \
  X(HitTrain)                        \
  X(HitEnemy)                        \
  X(Whoosh)
STOKER_DATA_ENUM(SoundEffectType, STOKER_SOUND_EFFECT_TYPES)

// PoolController's object pools.
#define STOKER_POOL_TYPES(X) \
  X(UIMissionCoin)           \
  X(WorldUIProgressBar)      \
  X(WorldUIImageAndText)     \
  X(WorldUIObject)           \
  X(Coal)                    \
  X(SmallBarrier)            \
  X(BigBarrier)              \
  X(RegularEnemy)            \
  X(SpeedyEnemy)             \
  X(TankyEnemy)              \
  X(Gear)
STOKER_DATA_ENUM(PoolType, STOKER_POOL_TYPES)

// PoolController's particle pools.
#define STOKER_POOL_PARTICLE_TYPES(X) \
  X(CoalParticle)                     \
  X(HitParticle)                      \
  X(GearParticle)                     \
  X(DeathParticle)
STOKER_DATA_ENUM(PoolParticleType, STOKER_POOL_PARTICLE_TYPES)

}  // namespace game
