#include "engine/render/texture_atlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TextureAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("atlas_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    listener = AddLogListener([this](const LogEntry& e) {
      if (e.level == LogLevel::Warning) warnings.emplace_back(e.message);
    });
  }
  void TearDown() override {
    RemoveLogListener(listener);
    fs::remove_all(root);
  }

  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  // A solid rectangle of the given size and colour.
  void Svg(const std::string& rel, int w, int h, const char* fill = "#ff0000",
           const std::string& extra = "") {
    Write(rel, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                   "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) +
                   " " + std::to_string(h) + "\" " + extra + "><rect x=\"0\" y=\"0\" width=\"" +
                   std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill +
                   "\"/></svg>");
  }
  std::unique_ptr<TextureAtlas> Build(float quality = 1.f, int pageSize = 2048) {
    AtlasOptions o;
    o.root = root;
    o.quality = quality;
    o.pageSize = pageSize;
    return TextureAtlas::Build(o);
  }
  bool Warned(const std::string& part) const {
    for (const std::string& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path root;
  int listener = 0;
  std::vector<std::string> warnings;
};

TEST_F(TextureAtlasTest, SpritesAreNamedByPathAndSizedInTheirUnits) {
  Svg("world/coal.svg", 45, 40);
  Svg("ui/button.svg", 360, 110);
  Svg("background/strip.svg", 300, 100);
  for (float quality : {1.f, 2.f, 0.5f}) {
    auto atlas = Build(quality);
    struct Case {
      const char* name;
      Vec2 units;
      Vec2 pixels;  // at quality 1
    };
    for (const Case& c :
         {Case{"world/coal", {0.45f, 0.4f}, {45, 40}}, Case{"ui/button", {360, 110}, {360, 110}},
          Case{"background/strip", {3, 1}, {300, 100}}}) {
      const Sprite* s = atlas->Find(c.name);
      ASSERT_NE(s, nullptr) << c.name;
      EXPECT_NEAR(s->Size().x, c.units.x, c.units.x * 1e-4f) << c.name << " at " << quality;
      EXPECT_NEAR(s->Size().y, c.units.y, c.units.y * 1e-4f) << c.name << " at " << quality;
      EXPECT_NEAR(s->rect.width, c.pixels.x * quality, 1.f) << c.name;
      EXPECT_FALSE(s->placeholder);
      EXPECT_EQ(s->pivot, Vec2(0.5f, 0.5f));
    }
  }
}

TEST_F(TextureAtlasTest, PackedSpritesNeverOverlapAndStayOnTheirPage) {
  // Enough art of mixed shapes for several small pages.
  for (int i = 0; i < 40; ++i)
    Svg("world/s" + std::to_string(i) + ".svg", 20 + (i * 37) % 90, 15 + (i * 53) % 70);
  Svg("world/wide.svg", 240, 10);
  auto atlas = Build(1.f, 256);
  ASSERT_GT(atlas->PageCount(), 1);
  std::vector<const Sprite*> all;
  for (const auto& [name, s] : atlas->All()) all.push_back(&s);
  const float pad = static_cast<float>(atlas->Options().padding);
  for (const Sprite* s : all) {
    const AtlasPage& page = atlas->Page(s->texture);
    EXPECT_GE(s->rect.x, pad) << s->name;
    EXPECT_GE(s->rect.y, pad) << s->name;
    EXPECT_LE(s->rect.xMax() + pad, page.width) << s->name;
    EXPECT_LE(s->rect.yMax() + pad, page.height) << s->name;
    EXPECT_NEAR(s->uvMax.x, s->rect.xMax() / page.width, 1e-6f);
    EXPECT_NEAR(s->uvMin.y, s->rect.y / page.height, 1e-6f);
  }
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const Sprite& a = *all[i];
      const Sprite& b = *all[j];
      if (a.texture != b.texture || a.rect == b.rect) continue;  // placeholders share a rect
      bool apart = a.rect.xMax() + 2 * pad <= b.rect.x || b.rect.xMax() + 2 * pad <= a.rect.x ||
                   a.rect.yMax() + 2 * pad <= b.rect.y || b.rect.yMax() + 2 * pad <= a.rect.y;
      EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
    }
}

TEST_F(TextureAtlasTest, PixelsLandInTheSpritesRectWithEdgesRepeatedIntoThePadding) {
  Svg("world/red.svg", 30, 20, "#ff0000");
  Svg("world/blue.svg", 30, 20, "#0000ff");
  auto atlas = Build();
  for (auto [name, r, b] : {std::tuple{"world/red", 255, 0}, std::tuple{"world/blue", 0, 255}}) {
    const Sprite* s = atlas->Find(name);
    ASSERT_NE(s, nullptr);
    const AtlasPage& page = atlas->Page(s->texture);
    auto px = [&](int x, int y) {
      return &page.rgba[(static_cast<std::size_t>(y) * page.width + x) * 4];
    };
    for (auto [x, y] :
         {std::pair{s->rect.x + 15, s->rect.y + 10}, std::pair{s->rect.x - 1, s->rect.y},
          std::pair{s->rect.xMax(), s->rect.yMax()}}) {
      const std::uint8_t* p = px(static_cast<int>(x), static_cast<int>(y));
      EXPECT_EQ(p[0], r) << name << " at " << x << "," << y;
      EXPECT_EQ(p[2], b) << name;
      EXPECT_EQ(p[3], 255) << name;
    }
  }
}

TEST_F(TextureAtlasTest, PivotsAndBordersComeFromTheSvgOrTheSettingsFile) {
  Svg("character/shovel.svg", 100, 30, "#ff0000", "data-pivot=\"0 0.5\"");
  Svg("ui/panel.svg", 600, 400, "#ff0000", "data-border=\"40 40 40 40\"");
  Svg("enemies/arm.svg", 64, 28);
  Write("sprites.json",
        R"({"enemies/arm": {"pivot": [0, 0.5]}, "ui/panel": {"border": [10, 20, 30, 40]}})");
  auto atlas = Build(2.f);
  EXPECT_EQ(atlas->Find("character/shovel")->pivot, Vec2(0.f, 0.5f));
  EXPECT_EQ(atlas->Find("enemies/arm")->pivot, Vec2(0.f, 0.5f));
  // The settings file wins; borders are in texture pixels, so they follow the quality.
  const Sprite* panel = atlas->Find("ui/panel");
  EXPECT_FLOAT_EQ(panel->borderLeft, 20.f);
  EXPECT_FLOAT_EQ(panel->borderBottom, 40.f);
  EXPECT_FLOAT_EQ(panel->borderTop, 80.f);
  EXPECT_TRUE(panel->HasBorder());
}

TEST_F(TextureAtlasTest, BrokenAndMissingFilesGiveTheMagentaPlaceholderAndAWarning) {
  Svg("world/good.svg", 10, 10);
  Write("world/broken.svg", "<svg this is not svg");
  Write("ui/bad.png", "not a png");
  Write("sprites.json", "{ nope");
  auto atlas = Build();
  EXPECT_FALSE(atlas->Find("world/good")->placeholder);
  const Sprite* broken = atlas->Find("world/broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(broken->placeholder);
  EXPECT_TRUE(Warned("broken.svg"));
  EXPECT_TRUE(Warned("bad.png"));
  EXPECT_TRUE(Warned("sprites.json"));
  // A canvas-folder placeholder is sized in canvas units.
  EXPECT_GT(atlas->Find("ui/bad")->Size().x, 10.f);
  EXPECT_LT(broken->Size().x, 1.f);

  warnings.clear();
  EXPECT_EQ(atlas->Find("world/nothing"), nullptr);
  const Sprite* missing = atlas->Get("world/nothing");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->placeholder);
  EXPECT_EQ(atlas->Get("world/nothing"), missing);
  EXPECT_EQ(warnings.size(), 1u) << "warned once per name";
  EXPECT_TRUE(Warned("world/nothing"));

  // Magenta it is.
  const AtlasPage& page = atlas->Page(missing->texture);
  const std::uint8_t* p = &page.rgba[(static_cast<std::size_t>(missing->rect.y + 2) * page.width +
                                      missing->rect.x + 2) *
                                     4];
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 255);
}

TEST_F(TextureAtlasTest, AMissingFolderStillGivesTheBuiltInSprites) {
  fs::remove_all(root);
  auto atlas = Build();
  EXPECT_EQ(atlas->PageCount(), 1);
  EXPECT_TRUE(atlas->Get("world/coal")->placeholder);
  EXPECT_FALSE(atlas->White().placeholder);
  EXPECT_TRUE(Warned(root.string()));
}

TEST_F(TextureAtlasTest, PngFilesKeepTheirPixelSize) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 50, 20, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
  fs::create_directories(root / "world");
  ASSERT_EQ(IMG_SavePNG(s, (root / "world/leaf.png").string().c_str()), 0);
  SDL_FreeSurface(s);
  auto atlas = Build(2.f);
  const Sprite* leaf = atlas->Find("world/leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->rect.width, 50.f);
  EXPECT_NEAR(leaf->Size().x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
