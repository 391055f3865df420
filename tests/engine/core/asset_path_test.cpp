#include "engine/core/asset_path.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(AssetPathTest, TheBuiltInRootHoldsTheSprites) {
  EXPECT_TRUE(fs::is_directory(AssetPath("sprites")));
  EXPECT_TRUE(fs::exists(AssetPath("sprites/world/coal.svg")));
}

TEST(AssetPathTest, PathsStayInsideTheRoot) {
  // A root made up under a fresh folder, so it can never be where the checkout really is.
  std::string made = (fs::temp_directory_path() / "stoker-assets-XXXXXX").string();
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const fs::path root = fs::path(made) / "assets";
  SetAssetRoot(root);
  struct Case {
    const char* relative;
    const char* expected;  // under the root; empty: refused
  };
  for (const Case& c : {Case{"sprites/world/coal.svg", "sprites/world/coal.svg"},
                        Case{"data/./tuning.json", "data/tuning.json"},
                        Case{"data/../sprites/a.svg", "sprites/a.svg"}, Case{"../secret", ""},
                        Case{"data/../../secret", ""}, Case{"/etc/passwd", ""}})
    EXPECT_EQ(AssetPath(c.relative), *c.expected ? root / c.expected : fs::path()) << c.relative;
  SetAssetRoot({});
  EXPECT_NE(AssetRoot(), root);
  fs::remove(made);
}

}  // namespace
}  // namespace engine
