#include "engine/core/asset_path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(AssetPathTest, TheBuiltInRootHoldsTheSprites) {
  EXPECT_TRUE(fs::is_directory(AssetPath("sprites")));
  EXPECT_TRUE(fs::exists(AssetPath("sprites/world/coal.svg")));
}

TEST(AssetPathTest, PathsStayInsideTheRoot) {
  SetAssetRoot("/opt/stoker/assets");
  struct Case {
    const char* relative;
    const char* expected;  // empty: refused
  };
  for (const Case& c :
       {Case{"sprites/world/coal.svg", "/opt/stoker/assets/sprites/world/coal.svg"},
        Case{"data/./tuning.json", "/opt/stoker/assets/data/tuning.json"},
        Case{"data/../sprites/a.svg", "/opt/stoker/assets/sprites/a.svg"}, Case{"../secret", ""},
        Case{"data/../../secret", ""}, Case{"/etc/passwd", ""}})
    EXPECT_EQ(AssetPath(c.relative), fs::path(c.expected)) << c.relative;
  SetAssetRoot({});
  EXPECT_NE(AssetRoot(), fs::path("/opt/stoker/assets"));
}

}  // namespace
}  // namespace engine
