// The saved record and the data files name and number members exactly as they always have.
#include "game/frame/data_enums.h"

#include <gtest/gtest.h>

#include "game/world/world_controller.h"

namespace {

// Ties a member, its number and its name together in both directions. The lookups return an
// optional, so an entry missing from the table compares unequal and fails here instead of being
// read.
template <class E>
void ExpectMember(E value, std::int64_t number, std::string_view name) {
  EXPECT_EQ(static_cast<std::int64_t>(value), number) << name;
  EXPECT_EQ(game::EnumName(value), name);
  EXPECT_EQ(game::EnumFromName<E>(name), value) << name;
  EXPECT_EQ(game::EnumFromValue<E>(number), value) << name;
}

// Many of the members are the last of their enum. Numbers start at 0, so Mission50 is 49, and
// inserting a member before it would shift it and fail. The counts catch additions at the end:
// Gear is 10, so PoolType has 11.
TEST(DataEnumsTest, MembersKeepTheirNumbersAndNames) {
  using namespace game;
  ExpectMember(AgeRangeType::EighteenAndOlder, 3, "EighteenAndOlder");
  ExpectMember(MissionType::Mission1, 0, "Mission1");
  ExpectMember(MissionType::Mission50, 49, "Mission50");
  ExpectMember(ShopItemType::ShopItem50, 49, "ShopItem50");
  ExpectMember(ShopItemDisplayType::Custom, 1, "Custom");
  ExpectMember(CoalPatternType::Diagonal2, 3, "Diagonal2");
  ExpectMember(EnemyPatternType::ThreeAshape2, 7, "ThreeAshape2");
  ExpectMember(EnemyCombinationType::All, 6, "All");
  ExpectMember(EnemyType::Tanky, 2, "Tanky");
  ExpectMember(BarrierType::Large, 1, "Large");
  ExpectMember(BackgroundMusicType::BackgroundMusic2, 1, "BackgroundMusic2");
  ExpectMember(SoundEffectType::Whoosh, 7, "Whoosh");
  ExpectMember(PoolType::Gear, 10, "Gear");
  ExpectMember(PoolParticleType::DeathParticle, 3, "DeathParticle");
  EXPECT_EQ(EnumCount<MissionType>(), 50u);
  EXPECT_EQ(EnumCount<PoolType>(), 11u);
  EXPECT_EQ(EnumNames<SoundEffectType>::kTypeName, "SoundEffectType");
}

// Tries values just outside the range: Large is 1, so 2 is refused, as is -1. A failed lookup
// gives nullopt, while the name of an unlisted value is an empty string.
TEST(DataEnumsTest, NamesOutsideTheTableAreRefused) {
  using namespace game;
  EXPECT_EQ(EnumFromName<EnemyPatternType>("ThreeAShape2"), std::nullopt);  // case matters
  EXPECT_EQ(EnumFromName<MissionType>("Mission51"), std::nullopt);
  EXPECT_EQ(EnumFromValue<BarrierType>(2), std::nullopt);
  EXPECT_EQ(EnumFromValue<BarrierType>(-1), std::nullopt);
  EXPECT_EQ(EnumName(static_cast<PoolType>(11)), "");
}

// Samples states from the first, 0, to GameOver, 8. The value after that, 9, is named "Unknown",
// unlike EnumName, which gives an empty string.
TEST(DataEnumsTest, GameStatesAreNamedInOrder) {
  using State = game::WorldController::GameStateType;
  struct Case {
    State state;
    int number;
    const char* name;
  } cases[] = {{State::GameNotPlaying, 0, "GameNotPlaying"},
               {State::GamePlaying, 3, "GamePlaying"},
               {State::GameContinuePlaying, 6, "GameContinuePlaying"},
               {State::GameOver, 8, "GameOver"}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.state), c.number) << c.name;
    EXPECT_STREQ(game::GameStateName(c.state), c.name);
  }
  EXPECT_STREQ(game::GameStateName(static_cast<State>(9)), "Unknown");
}

}  // namespace
