/*
 * Builds texture atlases from small art folders written to disk by each test, then checks sprite
 * placement, sizes, pivots, filters, page pixels, warnings and the on-disk cache. The fixture owns
 * the art folder and gathers warnings; Build and BuildWith run the atlas over that folder, and
 * SameAtlas compares two results in full. Many tests hold a plain build without a cache against
 * one that took another path, such as more threads, a cache hit or a rebuild after damage. A
 * derived fixture covers builds that leave most pages to worker threads. Caches sit beside the art
 * folder, not inside it.
 */
#include "engine/render/texture_atlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <libdeflate.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/atlas_cache.h"
#include "engine/render/camera.h"
#include "engine/render/page_codec.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/svgz.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test an art folder of its own and records every warning logged while the test runs,
// so a test can check both the atlas and what was said about it.
class TextureAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the folders of different tests apart. A later run can arrive at the
    // same name, so whatever is left there is removed before the folder is made.
    root = fs::temp_directory_path() /
           ("atlas_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // The callback writes into this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    listener = AddLogListener([this](const LogEntry& e) {
      if (e.level == LogLevel::Warning) warnings.emplace_back(e.message);
    });
  }
  void TearDown() override {
    RemoveLogListener(listener);
    fs::remove_all(root);
  }

  // Makes the folders named in the path first, since opening a file for writing does not create
  // them. The stream is a temporary, so the file is flushed and closed by the end of the statement
  // and can be read by a build straight after.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  // A solid rectangle of the given size and colour.
  void Svg(const std::string& rel, int w, int h, const char* fill = "#ff0000",
           const std::string& extra = "") {
    // The view box equals the stated size, so one drawing unit is one pixel at quality 1. The
    // extra text lands among the root element's attributes, which is how tests pass data-pivot and
    // data-border.
    Write(rel, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                   "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) +
                   " " + std::to_string(h) + "\" " + extra + "><rect x=\"0\" y=\"0\" width=\"" +
                   std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill +
                   "\"/></svg>");
  }
  // Sets just the quality and page size; threads, padding and cache stay at the defaults of
  // AtlasOptions.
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
  // The variant for tests about threads and caching. An empty cache path, the default, is how the
  // tests ask for a build without a cache.
  std::unique_ptr<TextureAtlas> BuildWith(int threads, const fs::path& cache = {},
                                          float quality = 1.f, int padding = 2) {
    AtlasOptions o;
    o.root = root;
    o.threads = threads;
    o.cache = atlas::FolderCache(cache);
    o.quality = quality;
    o.padding = padding;
    return TextureAtlas::Build(o);
  }
  // Binary mode, here and in WriteBytes, keeps line-end translation from altering compressed files
  // and cache pages.
  std::string Read(const fs::path& p) const {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }

  // Art of every kind the atlas meets: flat shapes, strokes, a gradient, pivots and borders,
  // a canvas folder, a broken file, a PNG and a settings file.
  void MixedFixture() {
    // Sizes grow with the index, from 30 x 20 to 107 x 75, and the pivot is the index put after
    // "0.", so shape3 gets 0.3 and shape10 gets 0.10. Even shapes are filled with #d9a23d; a cache
    // test edits that text in shape0, so the colour can't change here alone.
    for (int i = 0; i < 12; ++i) {
      const std::string n = std::to_string(i);
      Write("world/shape" + n + ".svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(30 + i * 7) +
                "\" height=\"" + std::to_string(20 + i * 5) + "\" data-pivot=\"0." + n +
                " 0.5\"><circle cx=\"15\" cy=\"10\" r=\"" + std::to_string(5 + i) + "\" fill=\"#" +
                (i % 2 ? "c0392b" : "d9a23d") +
                "\" stroke=\"#1e1815\" stroke-width=\"3\"/><path d=\"M2 2 L" +
                std::to_string(25 + i) + " 18 Q10 " + n + " 2 15 Z\" fill=\"#5aaeb0\"/></svg>");
    }
    Write("world/shadow.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" height=\"30\"><defs>"
          "<radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#000\" stop-opacity=\"0.6\"/>"
          "<stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"0\"/></radialGradient></defs>"
          "<ellipse cx=\"40\" cy=\"15\" rx=\"40\" ry=\"15\" fill=\"url(#g)\"/></svg>");
    Svg("ui/panel.svg", 200, 120, "#84c6bf", "data-border=\"20 20 20 20\"");
    Svg("background/odd.svg", 333, 77, "#a2d4c8");
    Write("world/broken.svg", "<svg nothing here");
    // Half-transparent, so the mixed art also holds a bitmap with partial alpha. The world folder
    // already exists thanks to the writes above, which saving the PNG depends on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 21, 13, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 128));
    IMG_SavePNG(s, (root / "world/leaf.png").string().c_str());
    SDL_FreeSurface(s);
    // Overrides the pivot of 0.3 0.5 written in shape3's own SVG, so a build that ignored the
    // settings file would show.
    Write("sprites.json", R"({"world/shape3": {"pivot": [0.25, 0]}})");
  }

  // A drawing big enough to be rasterised in bands: horizontal stripes 37 rows tall, each its
  // own colour. The empty groups raise the element count the raster cost is estimated from,
  // so it is cut into bands without hundreds of real shapes to draw.
  static constexpr int kBigWidth = 1800, kBigHeight = 1200, kStripe = 37;
  // The stripe's number is scaled into one 24-bit RGB value. Sums may carry from one channel into
  // the next, which does no harm because the drawing and the check both use the whole value. The
  // last stripe, 32, gives 0xb18110, so the result still fits in six hex digits.
  static std::uint32_t StripeColour(int i) {
    return 0x102030u + static_cast<std::uint32_t>(i) * 0x050b07u;
  }
  // Writes 33 stripes. The last starts at row 32 * 37 = 1184 and would end at 1221, so the
  // drawing's bottom edge at 1200 cuts it short.
  void BigStripes(const std::string& rel) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(kBigWidth) + "\" height=\"" + std::to_string(kBigHeight) +
                      "\" viewBox=\"0 0 " + std::to_string(kBigWidth) + " " +
                      std::to_string(kBigHeight) + "\">";
    for (int i = 0; i * kStripe < kBigHeight; ++i) {
      // Room for the hash sign, six hex digits and the terminating zero.
      char colour[8];
      std::snprintf(colour, sizeof colour, "#%06x", StripeColour(i));
      svg += "<rect x=\"0\" y=\"" + std::to_string(i * kStripe) + "\" width=\"" +
             std::to_string(kBigWidth) + "\" height=\"" + std::to_string(kStripe) + "\" fill=\"" +
             colour + "\"/>";
    }
    // A slanted, half-transparent shape that runs from top to bottom and so crosses every band. It
    // starts at x = 200, which leaves the columns at the left edge in pure stripe colours for the
    // row check.
    svg += "<polygon points=\"200,0 1800,1200 1700,1200\" fill=\"#ffffff\" fill-opacity=\"0.5\"/>";
    for (int i = 0; i < 700; ++i) svg += "<g/>";
    Write(rel, svg + "</svg>");
  }

  // The art folder that builds read. Cache paths are made by adding a suffix to this name, which
  // puts them next to it; TearDown removes just this folder, so each test clears its own cache.
  fs::path root;
  int listener = 0;
  // Messages in the order they were logged. Tests that count them clear the list first, since
  // every build adds its own.
  std::vector<std::string> warnings;
};

// Quality changes how many pixels a sprite gets but not its size in the scene. World and
// background art has 100 drawing pixels to a unit, so 45 becomes 0.45, while ui art keeps 360 as
// 360 canvas units.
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
      // One pixel of slack, because a scaled size need not be whole: 45 at quality 0.5 is 22.5.
      EXPECT_NEAR(s->rect.width, c.pixels.x * quality, 1.f) << c.name;
      EXPECT_FALSE(s->placeholder);
      EXPECT_EQ(s->pivot, Vec2(0.5f, 0.5f));
    }
  }
}

// Checks the packing as geometry: each rectangle keeps its padding inside the page, the texture
// coordinates agree with the rectangle, and no two rectangles on a page come closer than both
// their paddings.
TEST_F(TextureAtlasTest, PackedSpritesNeverOverlapAndStayOnTheirPage) {
  // Enough art of mixed shapes for several small pages.
  for (int i = 0; i < 40; ++i)
    Svg("world/s" + std::to_string(i) + ".svg", 20 + (i * 37) % 90, 15 + (i * 53) % 70);
  // Nearly as wide as the 256-pixel pages below, so it tests a sprite that leaves almost no room
  // beside it.
  Svg("world/wide.svg", 240, 10);
  auto atlas = Build(1.f, 256);
  // With a single page the test would say nothing about how sprites are divided among pages, so it
  // stops here.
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
      // Each sprite has padding on all its sides, so neighbours are two paddings apart. With a
      // padding of 2, a sprite ending at x = 50 lets the next one start at 54 at the earliest.
      // Being apart along one axis is enough.
      bool apart = a.rect.xMax() + 2 * pad <= b.rect.x || b.rect.xMax() + 2 * pad <= a.rect.x ||
                   a.rect.yMax() + 2 * pad <= b.rect.y || b.rect.yMax() + 2 * pad <= a.rect.y;
      EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
    }
}

// Walks all the sprites once, noting for each page which set uses it and how far right and down
// its sprites reach. The reach is then compared with the page's size to show that unused space was
// cut off.
TEST_F(TextureAtlasTest, EachSpriteSetHasPagesOfItsOwnCutToWhatItUses) {
  for (int i = 0; i < 30; ++i)
    Svg("world/s" + std::to_string(i) + ".svg", 20 + (i * 37) % 90, 15 + (i * 53) % 70);
  Svg("ui/button.svg", 120, 40);
  Svg("ui/icon.svg", 30, 30);
  Svg("background/strip.svg", 200, 50);
  auto atlas = Build(1.f, 256);
  std::vector<std::string> setOf(static_cast<std::size_t>(atlas->PageCount()));
  std::vector<float> right(setOf.size(), 0.f), bottom(setOf.size(), 0.f);
  int worldPages = 0;
  for (const auto& [name, s] : atlas->All()) {
    // A file that failed to load would share the placeholder's place on the built-in page and
    // break the rule that a page has one set. The two placeholders themselves are real built-ins
    // and stay in.
    if (s.placeholder && name != "placeholder" && name != "placeholder_ui") continue;
    // File sprites here all live in a folder, so a name without a slash belongs to a built-in.
    const bool builtIn = name.find('/') == std::string::npos;
    const std::string set = builtIn ? "(built in)" : name.substr(0, name.find('/'));
    const int page = TextureSlotOf(s.texture);  // without the sampling bit
    EXPECT_EQ(page == 0, builtIn) << name << ": the built-ins are alone on page 0";
    // The first sprite met on a page claims it for its set, and later ones must agree. The claim
    // is also the moment a world page is counted, so each is counted once.
    std::string& seen = setOf[page];
    if (seen.empty()) {
      seen = set;
      if (set == "world") ++worldPages;
    }
    EXPECT_EQ(seen, set) << name << " shares page " << page;
    right[page] = std::max(right[page], s.rect.xMax());
    bottom[page] = std::max(bottom[page], s.rect.yMax());
  }
  EXPECT_GT(worldPages, 1) << "a set larger than a page goes on to pages of its own";
  const float pad = static_cast<float>(atlas->Options().padding);
  for (int p = 0; p < atlas->PageCount(); ++p) {
    // The last shelf or column ends at the page's edge, padding included.
    EXPECT_LE(right[p] + pad, atlas->Page(p).width) << "page " << p;
    EXPECT_LE(bottom[p] + pad, atlas->Page(p).height) << "page " << p;
    // Together with the upper bound above, this allows less than one pixel of waste. If the
    // sprites end at 200 and the padding is 2, a width of 202 passes, while 203 fails because 203
    // is not greater than 203.
    EXPECT_GT(right[p] + pad + 1.f, atlas->Page(p).width) << "page " << p << " is cut";
    EXPECT_GT(bottom[p] + pad + 1.f, atlas->Page(p).height) << "page " << p << " is cut";
  }
}

// Padding holds copies of the nearest edge pixels, so linear filtering at a sprite's border blends
// its own colour and not a neighbour's or an empty one.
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
    // Three samples: the middle, the pixel just left of the first row, and the pixel diagonally
    // past the last corner. The maximum edges are exclusive, so the last one already lies in the
    // padding.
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
  // Quality 2 makes pixel values differ from the numbers in the files, so a border that was not
  // scaled would be caught.
  auto atlas = Build(2.f);
  EXPECT_EQ(atlas->Find("character/shovel")->pivot, Vec2(0.f, 0.5f));
  EXPECT_EQ(atlas->Find("enemies/arm")->pivot, Vec2(0.f, 0.5f));
  // The settings file wins; borders are in texture pixels, so they follow the quality.
  const Sprite* panel = atlas->Find("ui/panel");
  // The file lists left, bottom, right, top: 10, 20, 30, 40 doubled gives 20, 40, 60, 80. The
  // SVG's own border would give 80 on every side, so the left and bottom values prove which source
  // won.
  EXPECT_FLOAT_EQ(panel->borderLeft, 20.f);
  EXPECT_FLOAT_EQ(panel->borderBottom, 40.f);
  EXPECT_FLOAT_EQ(panel->borderTop, 80.f);
  EXPECT_TRUE(panel->HasBorder());
}

// Sampling is data: a set's filter, a sprite's own entry over it, linear by default; and a
// sprite read back from the cache samples as the one that was stored.
TEST_F(TextureAtlasTest, FiltersComeFromTheSetsAndSurviveTheCache) {
  // Four sprites cover the combinations: icon follows a nearest set, photo overrides it, coal
  // follows a linear set, and pixel overrides that.
  Svg("ui/icon.svg", 16, 16);
  Svg("ui/photo.svg", 16, 16);
  Svg("world/coal.svg", 16, 16);
  Svg("world/pixel.svg", 16, 16);
  Write("sprites.json", R"({"sets": {"ui": {"filter": "nearest"}, "world": {"filter": "linear"}},
                            "ui/photo": {"filter": "linear"},
                            "world/pixel": {"filter": "nearest"}})");
  const std::pair<const char*, TextureFilter> expected[] = {
      {"ui/icon", TextureFilter::Nearest},
      {"ui/photo", TextureFilter::Linear},
      {"world/coal", TextureFilter::Linear},
      {"world/pixel", TextureFilter::Nearest},
  };
  AtlasOptions o;
  o.root = root;
  const fs::path cache = root.string() + "_cache";  // beside the art, not among it
  o.cache = atlas::FolderCache(cache);
  // The same options are used twice. The first round fills the cache and the second has to be
  // answered from it.
  for (bool fromCache : {false, true}) {
    auto atlas = TextureAtlas::Build(o);
    EXPECT_EQ(atlas->BuildStats().fromCache, fromCache);
    for (auto [name, filter] : expected) {
      const Sprite* s = atlas->Find(name);
      ASSERT_NE(s, nullptr) << name;
      EXPECT_EQ(s->Filter(), filter) << name << (fromCache ? " from the cache" : "");
      // The sampling rides on the id; the page is the same either way.
      EXPECT_EQ(&atlas->Page(s->texture), &atlas->Page(TextureSlotOf(s->texture)));
    }
  }
  fs::remove_all(cache);
}

// One bad file of each kind, an SVG, a PNG and the settings file, must neither stop the build nor
// spoil the good sprite beside them.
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

  // Drops the build's own warnings, so the count below covers lookups alone.
  warnings.clear();
  // Find reports an unknown name as null and logs nothing. Get always hands out something
  // drawable, here the placeholder, and warns the first time a name is asked for.
  EXPECT_EQ(atlas->Find("world/nothing"), nullptr);
  const Sprite* missing = atlas->Get("world/nothing");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->placeholder);
  EXPECT_EQ(atlas->Get("world/nothing"), missing);
  EXPECT_EQ(warnings.size(), 1u) << "warned once per name";
  EXPECT_TRUE(Warned("world/nothing"));

  // Magenta it is.
  const AtlasPage& page = atlas->Page(missing->texture);
  // Two pixels in from the corner, on the placeholder itself and clear of its padding.
  const std::uint8_t* p = &page.rgba[(static_cast<std::size_t>(missing->rect.y + 2) * page.width +
                                      missing->rect.x + 2) *
                                     4];
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 255);
}

// With no art at all, page 0 with the built-ins still exists, so Get has a placeholder to hand
// out. The warning has to name the folder that was not found.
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
  // Saving a PNG does not create folders, and no Write call has made this one yet.
  fs::create_directories(root / "world");
  ASSERT_EQ(IMG_SavePNG(s, (root / "world/leaf.png").string().c_str()), 0);
  SDL_FreeSurface(s);
  // Quality 2 would double an SVG's pixels. A bitmap has no finer detail to draw, so it stays 50
  // wide and, at 100 pixels to a unit, half a unit in size.
  auto atlas = Build(2.f);
  const Sprite* leaf = atlas->Find("world/leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->rect.width, 50.f);
  EXPECT_NEAR(leaf->Size().x, 0.5f, 1e-5f);
}

// Everything a build hands out: pages byte for byte, every sprite field, the problems.
::testing::AssertionResult SameAtlas(const TextureAtlas& a, const TextureAtlas& b) {
  if (a.PageCount() != b.PageCount())
    return ::testing::AssertionFailure() << a.PageCount() << " pages vs " << b.PageCount();
  for (int p = 0; p < a.PageCount(); ++p) {
    // Page shows the pixels held in memory. Atlases that have let theirs go are compared through
    // PagePixels instead, as the tests on released and deferred pages do.
    const AtlasPage &x = a.Page(p), &y = b.Page(p);
    if (x.width != y.width || x.height != y.height)
      return ::testing::AssertionFailure() << "page " << p << " size differs";
    if (x.rgba != y.rgba) return ::testing::AssertionFailure() << "page " << p << " pixels differ";
  }
  // With equal counts, finding each of a's names in b also proves that b has no extra ones.
  if (a.All().size() != b.All().size())
    return ::testing::AssertionFailure() << a.All().size() << " sprites vs " << b.All().size();
  for (const auto& [name, s] : a.All()) {
    const Sprite* t = b.Find(name);
    if (!t) return ::testing::AssertionFailure() << name << " missing";
    // Exact comparison, even of the floats: builds of the same art must agree to the last bit. The
    // texture id carries the sampling as well as the page, so a changed filter shows up here too.
    if (s.texture != t->texture || !(s.rect == t->rect) || !(s.uvMin == t->uvMin) ||
        !(s.uvMax == t->uvMax) || !(s.pivot == t->pivot) || s.pixelsPerUnit != t->pixelsPerUnit ||
        s.borderLeft != t->borderLeft || s.borderBottom != t->borderBottom ||
        s.borderRight != t->borderRight || s.borderTop != t->borderTop ||
        s.placeholder != t->placeholder)
      return ::testing::AssertionFailure() << name << " differs";
  }
  if (a.Problems() != b.Problems()) return ::testing::AssertionFailure() << "problems differ";
  return ::testing::AssertionSuccess();
}

// The single-threaded build is the yardstick. Thread count may change who rasterises what and
// when, but not placement, pixels or the list of problems.
TEST_F(TextureAtlasTest, ParallelBuildsAreByteIdenticalToASerialOne) {
  MixedFixture();
  BigStripes("background/stripes.svg");
  auto serial = BuildWith(1);
  // Makes sure the large drawing really was cut into bands; without it the test would not cover
  // the way bands are put together.
  EXPECT_EQ(serial->BuildStats().bandedFiles, 1);
  EXPECT_TRUE(serial->Find("world/broken")->placeholder);
  for (int threads : {2, 3, 8}) {
    // The serial build has logged its warnings already, and each parallel build must be judged on
    // its own.
    warnings.clear();
    auto parallel = BuildWith(threads);
    EXPECT_TRUE(SameAtlas(*serial, *parallel)) << threads << " threads";
    // Warnings come in file order whatever finished first.
    ASSERT_EQ(warnings.size(), serial->Problems().size());
    for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_EQ(warnings[i], serial->Problems()[i]);
  }
}

// Packs text into a single gzip member. The buffer starts at the worst-case size and is then cut
// to the length written, so no zero bytes trail the member.
std::string Gzip(const std::string& text) {
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(
      libdeflate_alloc_compressor(9), libdeflate_free_compressor);
  std::string gz(libdeflate_gzip_compress_bound(c.get(), text.size()), '\0');
  gz.resize(libdeflate_gzip_compress(c.get(), text.data(), text.size(), gz.data(), gz.size()));
  return gz;
}

TEST_F(TextureAtlasTest, GzippedSvgsDrawExactlyAsTheirPlainFiles) {
  MixedFixture();
  // The comparison includes the problem lines, and the one for this file names it. Renamed to
  // .svgz, it could not give the same line, so the art here must load without problems.
  fs::remove(root / "world/broken.svg");
  BigStripes("background/stripes.svg");
  auto plain = BuildWith(1);
  ASSERT_TRUE(plain->Problems().empty());

  // The paths are gathered before anything is changed, because the loop below adds and removes
  // files in the folders being listed.
  std::vector<fs::path> svgs;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.path().extension() == ".svg") svgs.push_back(e.path());
  // Twelve shapes, the shadow, the panel, the odd-sized background and the stripes. Art added to
  // MixedFixture changes this number.
  ASSERT_EQ(svgs.size(), 16u);
  for (const fs::path& f : svgs) {
    fs::path z = f;
    // The extension is matched in any case, as ".svg" is.
    z.replace_extension(f.stem() == "shape0" ? ".SVGZ" : ".svgz");
    WriteBytes(z, Gzip(Read(f)));
    // Without this both files would be there, claiming the same sprite name.
    fs::remove(f);
  }
  auto packed = BuildWith(1);
  EXPECT_TRUE(SameAtlas(*plain, *packed));
  EXPECT_EQ(packed->BuildStats().bandedFiles, 1);
}

TEST_F(TextureAtlasTest, ADamagedOrOversizedSvgzGivesThePlaceholderAndAProblemLine) {
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" "
      "height=\"10\" fill=\"#00ff00\"/></svg>";
  const std::string good = Gzip(svg);
  // Inflates past the ceiling from a few kilobytes: a bomb, by its trailer or despite it.
  const std::string bomb = Gzip(svg + std::string(atlas::kMaxSvgTextBytes, ' '));
  std::string lying = bomb;
  // A gzip member ends with its unpacked length in four little-endian bytes. These say 64, so a
  // reader that believed them would not expect the real size. The explicit count of 4 keeps the
  // zero bytes in the string.
  lying.replace(lying.size() - 4, 4, std::string("\x40\0\0\0", 4));
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x55;
  // Each name is both the file's name and the sprite's. The truncated case loses six of the eight
  // trailer bytes, so the compressed data itself is whole but can't be checked; the plain text
  // case shows that the extension alone decides how a file is read.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"plain_text", svg},
      {"truncated", good.substr(0, good.size() - 6)},
      {"flipped_byte", flipped},
      {"bomb", bomb},
      {"bomb_with_small_trailer", lying},
  };
  ASSERT_LT(bomb.size(), 64u * 1024);
  for (const auto& [name, bytes] : cases) WriteBytes(root / (std::string(name) + ".svgz"), bytes);
  WriteBytes(root / "good.svgz", good);

  auto atlas = Build();
  EXPECT_FALSE(atlas->Find("good")->placeholder);
  for (const auto& [name, bytes] : cases) {
    const Sprite* s = atlas->Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_TRUE(s->placeholder) << name;
    EXPECT_TRUE(Warned((root / (std::string(name) + ".svgz")).string() + " can't be read")) << name;
  }
  // One line for each bad file, and none for the good one beside them.
  EXPECT_EQ(atlas->Problems().size(), cases.size());
}

// A band put at the wrong offset, or a row lost between two bands, shows up as a stripe of the
// wrong colour. The second quality makes stripe edges fall between pixel rows.
TEST_F(TextureAtlasTest, ADrawingRasterisedInBandsHasEveryRowInPlace) {
  BigStripes("background/stripes.svg");
  for (float quality : {1.f, 0.75f}) {
    auto atlas = BuildWith(4, {}, quality);
    ASSERT_EQ(atlas->BuildStats().bandedFiles, 1) << quality;
    const Sprite* s = atlas->Find("background/stripes");
    ASSERT_NE(s, nullptr);
    const AtlasPage& page = atlas->Page(s->texture);
    const int x0 = static_cast<int>(s->rect.x), y0 = static_cast<int>(s->rect.y);
    const int rows = static_cast<int>(kBigHeight * quality);
    // Left of the diagonal, every row is its stripe's colour (rows on a stripe's edge at odd
    // scales are a blend, so only rows wholly inside one stripe are checked).
    for (int y = 0; y < rows; ++y) {
      // The span of drawing rows that this pixel row covers. At quality 0.75, row 27 covers 36 to
      // 37.33 and so touches stripes 0 and 1.
      float top = y / quality, bottom = (y + 1) / quality;
      int stripe = static_cast<int>(top) / kStripe;
      // Skips rows that reach into the next stripe. For row 27 the last drawing row touched is 37,
      // which stripe 1 owns; row 26 ends at exactly 36, touches row 35 last, and is checked.
      if (static_cast<int>(std::ceil(bottom)) - 1 >= (stripe + 1) * kStripe) continue;
      // Samples one pixel in from the left edge, where the slanted shape never reaches.
      const std::uint8_t* p =
          &page.rgba[(static_cast<std::size_t>(y0 + y) * page.width + x0 + 1) * 4];
      std::uint32_t c = StripeColour(stripe);
      ASSERT_EQ(p[0], (c >> 16) & 0xff) << "row " << y << " at quality " << quality;
      ASSERT_EQ(p[1], (c >> 8) & 0xff) << "row " << y;
      ASSERT_EQ(p[2], c & 0xff) << "row " << y;
      ASSERT_EQ(p[3], 255) << "row " << y;
    }
  }
}

TEST_F(TextureAtlasTest, ASecondBuildReadsTheCacheAndMatchesTheFirst) {
  MixedFixture();
  const fs::path cache = root.string() + "_cache";
  auto first = BuildWith(4, cache);
  EXPECT_FALSE(first->BuildStats().fromCache);
  EXPECT_TRUE(first->BuildStats().cacheWritten);
  // The first build logged its problems too, so the list is emptied to see what the cached start
  // reports by itself.
  warnings.clear();
  auto second = BuildWith(4, cache);
  EXPECT_TRUE(second->BuildStats().fromCache);
  // No drawing was rasterised, so the pixels compared next must have come from the cache.
  EXPECT_EQ(second->BuildStats().rasterTasks, 0);
  EXPECT_TRUE(SameAtlas(*first, *second));
  EXPECT_EQ(second->Find("world/shape3")->pivot, Vec2(0.25f, 0.f));
  // The same file problems are reported at every start, cached or not.
  EXPECT_TRUE(Warned("broken.svg"));
  EXPECT_EQ(warnings.size(), first->Problems().size());
  fs::remove_all(cache);
}

// What a headless renderer over `atlas` shows of a few of its sprites side by side.
std::vector<std::uint8_t> Drawn(const TextureAtlas& atlas) {
  Runtime runtime({.headless = true});
  RenderSystemOptions ro;
  ro.atlas = &atlas;
  ro.width = 320;
  ro.height = 180;
  RenderSystem* render = runtime.AddSystem(std::make_unique<RenderSystem>(ro));
  GameObject* cam = runtime.CreateObject("Camera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  int i = 0;
  for (const auto& [name, sprite] : atlas.All()) {
    // Counts the sprites placed, not those looked at, since other names are skipped below. Six
    // sprites spaced 0.25 apart run from -0.6 to 0.65.
    if (i == 6) break;
    if (name.rfind("world/shape", 0) != 0) continue;
    GameObject* o = runtime.CreateObject(name);
    o->transform().SetPosition({-0.6f + 0.25f * i++, 0, 0});
    o->AddComponent<SpriteRenderer>(&sprite);
  }
  render->DrawFrame();
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  EXPECT_TRUE(render->ReadPixels(px, w, h));
  return px;
}

TEST_F(TextureAtlasTest, ARendererLoadsAPageTheFirstTimeItIsDrawn) {
  MixedFixture();
  const fs::path cache = root.string() + "_cache";
  fs::remove_all(cache);
  // Run just to fill the cache; the atlas it returns is dropped at once.
  BuildWith(2, cache);
  AtlasOptions o;
  o.root = root;
  o.cache = atlas::FolderCache(cache);
  // Takes the sprite table from the cache but leaves the page pixels there until something asks
  // for them.
  o.pixelsFromStore = true;
  auto atlas = TextureAtlas::Build(o);
  ASSERT_TRUE(atlas->BuildStats().fromCache);
  const Sprite* shape = atlas->Find("world/shape1");
  const Sprite* odd = atlas->Find("background/odd");
  // If both sprites were on one page, the second draw would load nothing new and the count of 2
  // would never be reached.
  ASSERT_NE(shape->texture, odd->texture);

  // Declared after the atlas, so it is destroyed first: its render system is given a bare pointer
  // to the atlas.
  Runtime runtime({.headless = true});
  RenderSystemOptions ro;
  ro.atlas = atlas.get();
  ro.width = 160;
  ro.height = 90;
  RenderSystem* render = runtime.AddSystem(std::make_unique<RenderSystem>(ro));
  GameObject* cam = runtime.CreateObject("Camera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  // Neither creating the renderer nor adding a camera may load a page; that takes a sprite being
  // drawn.
  EXPECT_EQ(render->AtlasPagesLoaded(), 0);
  runtime.CreateObject("Shape")->AddComponent<SpriteRenderer>(shape);
  render->DrawFrame();
  EXPECT_EQ(render->AtlasPagesLoaded(), 1);
  GameObject* second = runtime.CreateObject("Odd");
  second->AddComponent<SpriteRenderer>(odd);
  render->DrawFrame();
  EXPECT_EQ(render->AtlasPagesLoaded(), 2);
  // Loaded pages stay when nothing draws from them any more.
  second->SetActive(false);
  render->DrawFrame();
  EXPECT_EQ(render->AtlasPagesLoaded(), 2);
  fs::remove_all(cache);
}

TEST_F(TextureAtlasTest, PagesGivenBackOrLeftInTheCacheStillDrawTheSamePixels) {
  MixedFixture();
  const fs::path cache = root.string() + "_cache";
  fs::remove_all(cache);
  auto reference = BuildWith(4);
  // The expected picture is drawn once, from an atlas that still holds all its pixels.
  const std::vector<std::uint8_t> shown = Drawn(*reference);
  // A build that leaves its pixels in the cache, as opposed to BuildWith, whose result holds them
  // until they are released.
  auto lazily = [&] {
    AtlasOptions o;
    o.root = root;
    o.threads = 4;
    o.cache = atlas::FolderCache(cache);
    o.pixelsFromStore = true;
    return TextureAtlas::Build(o);
  };
  // Each case returns an atlas that no longer holds pixels, reached by a different road. The loop
  // below then asks the same of all of them.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TextureAtlas>()> make;
  };
  const std::vector<Case> cases = {
      {"released, read back from the cache",
       [&] {
         auto a = BuildWith(4, cache);
         EXPECT_TRUE(a->BuildStats().cacheWritten);
         a->ReleasePixels();
         return a;
       }},
      {"released with no cache: rasterised again",
       [&] {
         auto a = BuildWith(2);
         a->ReleasePixels();
         return a;
       }},
      {"left in the cache",
       [&] {
         BuildWith(4, cache);
         auto a = lazily();
         EXPECT_TRUE(a->BuildStats().fromCache);
         return a;
       }},
      {"left in the cache, which is damaged after",
       [&] {
         BuildWith(4, cache);
         auto a = lazily();
         EXPECT_TRUE(a->BuildStats().fromCache);
         for (const auto& e : fs::directory_iterator(cache))
           if (e.path().extension() == ".page") {
             std::string b = Read(e.path());
             // Damage is done after the build has accepted the cache, so it can be noticed no
             // earlier than when a page is read. The pixels must still come out right, which the
             // damaged file can't supply.
             b[b.size() / 2] ^= 0x20;
             WriteBytes(e.path(), b);
           }
         return a;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty cache, so no entry from the case before can answer for it.
    fs::remove_all(cache);
    auto atlas = c.make();
    EXPECT_FALSE(atlas->HoldsPixels());
    ASSERT_EQ(atlas->PageCount(), reference->PageCount());
    // PagePixels fetches a page from wherever it can be had, so this covers every page, including
    // those the picture below does not use.
    for (int p = 0; p < atlas->PageCount(); ++p)
      EXPECT_TRUE(atlas->PagePixels(p) == reference->Page(p).rgba) << "page " << p;
    EXPECT_TRUE(Drawn(*atlas) == shown);
  }
  fs::remove_all(cache);
}

TEST_F(TextureAtlasTest, AnyChangeToTheArtOrTheSettingsMissesTheCache) {
  // One change made between two builds. Cases that leave the files alone vary the build's quality
  // or padding instead, because those must count towards the cache key as well.
  struct Case {
    const char* what;
    std::function<void()> change;
    float quality = 1.f;
    int padding = 2;
  };
  const std::vector<Case> cases = {
      {"a file edited", [&] { Svg("world/shape0.svg", 30, 20, "#00ff00"); }},
      {"a file edited to the same size with its time set back",
       [&] {
         const fs::path f = root / "world/shape0.svg";
         // The time is read before the write and put back after it. As one letter replaces
         // another, size and time both stay as they were, and the content alone can give the edit
         // away.
         const auto when = fs::last_write_time(f);
         std::string b = Read(f);
         // Turns #d9a23d into #e9a23d. The search finds it because shape0 is one of the even
         // shapes, which use that fill.
         b[b.find("#d9a23d") + 1] = 'e';
         WriteBytes(f, b);
         fs::last_write_time(f, when);
       }},
      {"a file added", [&] { Svg("world/new.svg", 16, 16); }},
      {"a file removed", [&] { fs::remove(root / "world/shape5.svg"); }},
      {"a file renamed", [&] { fs::rename(root / "world/shape5.svg", root / "world/s5.svg"); }},
      {"settings edited", [&] { Write("sprites.json", R"({"world/shape3": {"pivot": [1, 1]}})"); }},
      {"the broken file fixed", [&] { Svg("world/broken.svg", 12, 12); }},
      {"another quality", [] {}, 0.5f},
      {"another padding", [] {}, 1.f, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases edit, rename and delete art, so the whole folder is written anew each time.
    fs::remove_all(root);
    fs::create_directories(root);
    MixedFixture();
    const fs::path cache = root.string() + "_cache";
    fs::remove_all(cache);
    BuildWith(4, cache);
    c.change();
    auto changed = BuildWith(4, cache, c.quality, c.padding);
    EXPECT_FALSE(changed->BuildStats().fromCache);
    // A miss is not enough: the new result must also match a build that never saw a cache, which
    // rules out parts taken over from the old entry.
    EXPECT_TRUE(SameAtlas(*changed, *BuildWith(4, {}, c.quality, c.padding)));
    // The rebuilt atlas was stored under its new key, so repeating the same build now hits.
    EXPECT_TRUE(BuildWith(4, cache, c.quality, c.padding)->BuildStats().fromCache);
    fs::remove_all(cache);
  }
}

// Each case spoils one thing in a freshly written cache. The next build must notice it, make the
// atlas from the art again and replace the bad entry.
TEST_F(TextureAtlasTest, ADamagedCacheIsIgnoredAndRebuilt) {
  MixedFixture();
  const fs::path cache = root.string() + "_cache";
  auto reference = BuildWith(4);
  // Finds a cache file by how its name ends, since the start depends on the entry. The dash in
  // "-1.page" keeps a name such as "-11.page" from matching.
  auto entryFile = [&](const std::string& suffix) {
    for (const auto& e : fs::directory_iterator(cache)) {
      std::string n = e.path().filename().string();
      if (n.size() >= suffix.size() &&
          n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        return e.path();
    }
    // Only a non-fatal failure can be raised here, because the fatal macros return without a value
    // and this has to return a path.
    ADD_FAILURE() << "no cache file ending in " << suffix;
    return fs::path();
  };
  // Rewrites the index as well-formed JSON, so the edited value is the one thing wrong with it and
  // a parse error can't be what gets it refused.
  auto editIndex = [&](const std::function<void(nlohmann::json&)>& edit) {
    fs::path index = entryFile(".json");
    nlohmann::json j = nlohmann::json::parse(Read(index));
    edit(j);
    WriteBytes(index, j.dump());
  };
  // The explicit return type matters: without it the lambda would return a copy, and the edits
  // would never reach the index.
  auto firstSprite = [](nlohmann::json& j) -> nlohmann::json& {
    for (nlohmann::json& s : j["sprites"])
      if (s["name"] == "world/shape0") return s;
    return j["sprites"][0];
  };
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const std::vector<Case> cases = {
      {"page cut short",
       [&] {
         fs::path p = entryFile("-1.page");
         WriteBytes(p, Read(p).substr(0, fs::file_size(p) / 2));
       }},
      {"a byte of a page flipped",
       [&] {
         fs::path p = entryFile("-1.page");
         std::string b = Read(p);
         b[b.size() / 2] ^= 0x20;
         WriteBytes(p, b);
       }},
      {"page missing", [&] { fs::remove(entryFile("-1.page")); }},
      {"page of another size",
       [&] {
         // A properly encoded page, so decoding succeeds and the mismatch with the size in the
         // index is what must be caught.
         std::vector<std::uint8_t> px(64 * 64 * 4, 0x80);
         WriteBytes(entryFile("-1.page"), atlas::EncodePage(64, 64, px.data()));
       }},
      {"index not JSON", [&] { WriteBytes(entryFile(".json"), "{ \"format\": 1, "); }},
      {"index empty", [&] { WriteBytes(entryFile(".json"), ""); }},
      {"index of another format", [&] { editIndex([](nlohmann::json& j) { j["format"] = 999; }); }},
      {"index of another key",
       [&] { editIndex([](nlohmann::json& j) { j["key"] = std::string(32, 'a'); }); }},
      {"page taller than the index says",
       [&] { editIndex([](nlohmann::json& j) { j["pages"][0][1] = 4096; }); }},
      {"sprite outside its page",
       [&]() { editIndex([&](nlohmann::json& j) { firstSprite(j)["rect"][0] = 2040; }); }},
      {"sprite's texture coordinates off its rectangle",
       [&] { editIndex([&](nlohmann::json& j) { firstSprite(j)["uv"][2] = 0.9; }); }},
      {"sprite on a page that does not exist",
       [&] { editIndex([&](nlohmann::json& j) { firstSprite(j)["page"] = 7; }); }},
      {"sprite field of the wrong type",
       [&] { editIndex([&](nlohmann::json& j) { firstSprite(j)["ppu"] = "lots"; }); }},
      {"sprite listed twice",
       [&] { editIndex([&](nlohmann::json& j) { j["sprites"].push_back(firstSprite(j)); }); }},
      {"built-in sprite missing",
       [&] {
         editIndex([](nlohmann::json& j) {
           auto& list = j["sprites"];
           for (auto it = list.begin(); it != list.end(); ++it)
             if ((*it)["name"] == "white") {
               // Erasing makes the iterator invalid, so the loop has to stop here.
               list.erase(it);
               break;
             }
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(cache);
    // Written anew for each case, so damage does not pile up. If nothing was stored there would be
    // nothing to damage, hence the hard stop.
    ASSERT_TRUE(BuildWith(4, cache)->BuildStats().cacheWritten);
    c.damage();
    auto rebuilt = BuildWith(4, cache);
    EXPECT_FALSE(rebuilt->BuildStats().fromCache);
    EXPECT_TRUE(rebuilt->BuildStats().cacheWritten);
    EXPECT_TRUE(SameAtlas(*reference, *rebuilt));
    EXPECT_TRUE(BuildWith(4, cache)->BuildStats().fromCache) << "rewritten after the damage";
  }
  fs::remove_all(cache);
}

// The cache is a convenience: when it can't be stored, the build must still return complete
// sprites, and no warning about the cache is expected.
TEST_F(TextureAtlasTest, WhenTheCacheCannotBeWrittenTheAtlasIsStillWhole) {
  MixedFixture();
  // A plain file stands where the first case needs a folder, so creating the cache folder below it
  // fails.
  const fs::path blocker = root.string() + "_file";
  WriteBytes(blocker, "a file where the cache folder's parent would be");
  const std::string latin1 = "world/caf\xe9";  // a name the index could not keep as it is
  Svg(latin1 + ".svg", 10, 10);
  struct Case {
    const char* what;
    fs::path cache;
  };
  for (const Case& c : {Case{"folder blocked by a file", blocker / "cache"},
                        Case{"a file name that is not UTF-8", root.string() + "_cache"}}) {
    SCOPED_TRACE(c.what);
    warnings.clear();
    auto atlas = BuildWith(2, c.cache);
    EXPECT_FALSE(atlas->BuildStats().cacheWritten);
    EXPECT_FALSE(atlas->Find("world/shape1")->placeholder);
    ASSERT_NE(atlas->Find(latin1), nullptr);
    EXPECT_FALSE(atlas->Find(latin1)->placeholder);
    EXPECT_EQ(warnings.size(), atlas->Problems().size()) << "nothing to warn about beyond the art";
    auto again = BuildWith(2, c.cache);
    // Nothing was stored the first time, so the second build has to start from the art again and
    // arrive at the same result.
    EXPECT_FALSE(again->BuildStats().fromCache);
    EXPECT_TRUE(SameAtlas(*atlas, *again));
    // The error code form does not throw, which matters where the cache path runs through a plain
    // file.
    std::error_code ec;
    fs::remove_all(c.cache, ec);
  }
  fs::remove(blocker);
}

// A first start with the logo's set marked first: that set and the built-ins are made before
// Build returns, the rest by worker threads once the atlas is first polled or read.
class DeferredAtlasTest : public TextureAtlasTest {
 protected:
  void SetUp() override {
    TextureAtlasTest::SetUp();
    MixedFixture();
    Svg("branding/logo.svg", 80, 40, "#d9a23d");
    // Replaces the settings that MixedFixture wrote, so shape3's pivot is repeated here.
    Write("sprites.json", R"({"sets": {"branding": {"first": true}},
                             "world/shape3": {"pivot": [0.25, 0]}})");
    cache = root.string() + "_cache";
    fs::remove_all(cache);
    // A complete build of the same art without a cache, made before each test as the expected
    // result.
    reference = BuildWith(2);
  }
  void TearDown() override {
    fs::remove_all(cache);
    TextureAtlasTest::TearDown();
  }
  // Without a cache the option is a null pointer, and the finished pages then have to stay in
  // memory, although reading pixels from the store is still asked for.
  std::unique_ptr<TextureAtlas> Deferred(bool withCache = true) {
    AtlasOptions o;
    o.root = root;
    o.threads = 2;
    o.cache = withCache ? atlas::FolderCache(cache) : nullptr;
    o.pixelsFromStore = true;
    o.deferRest = true;
    return TextureAtlas::Build(o);
  }
  // Strips the sampling from the texture id, leaving the plain page number that PageReady and
  // PagePixels are called with here.
  int PageOf(const TextureAtlas& a, const char* sprite) const {
    return TextureSlotOf(a.Find(sprite)->texture);
  }
  // What a headless renderer over `atlas` shows of one sprite, scaled to fill the view.
  std::vector<std::uint8_t> Shown(const TextureAtlas& atlas, const char* sprite) const {
    Runtime runtime({.headless = true});
    RenderSystemOptions ro;
    ro.atlas = &atlas;
    ro.width = 160;
    ro.height = 90;
    RenderSystem* render = runtime.AddSystem(std::make_unique<RenderSystem>(ro));
    GameObject* cam = runtime.CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    const Sprite* s = atlas.Find(sprite);
    GameObject* o = runtime.CreateObject(sprite);
    // Makes the longer side six units. World/shape1 is 0.37 x 0.25 units, so it is scaled by about
    // 16.2 to 6 x 4.05.
    const float scale = 6.f / std::max(s->Size().x, s->Size().y);
    o->transform().SetLocalScale({scale, scale, 1});
    o->AddComponent<SpriteRenderer>(s);
    render->DrawFrame();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(render->ReadPixels(px, w, h));
    return px;
  }

  fs::path cache;
  std::unique_ptr<TextureAtlas> reference;
};

TEST_F(DeferredAtlasTest, TheFirstFrameDrawsTheLogoFromPagesMadeBeforeBuildReturned) {
  auto atlas = Deferred();
  const int logoPage = PageOf(*atlas, "branding/logo");
  // Readiness is checked before any pixels are asked for, since reading the atlas sets the workers
  // going and the answers could then change.
  EXPECT_TRUE(atlas->PageReady(0)) << "the built-ins";
  EXPECT_TRUE(atlas->PageReady(logoPage));
  EXPECT_FALSE(atlas->PageReady(PageOf(*atlas, "world/shape1")));
  EXPECT_FALSE(atlas->Ready());
  // The two pages made up front are the built-ins' and the logo's; all others are counted as
  // deferred.
  EXPECT_EQ(atlas->BuildStats().deferredPages, atlas->PageCount() - 2);
  // The whole sprite table is there already, placed as a build of everything places it.
  ASSERT_EQ(atlas->All().size(), reference->All().size());
  for (const auto& [name, s] : reference->All()) {
    const Sprite* t = atlas->Find(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->texture == s.texture && t->rect == s.rect && t->uvMax == s.uvMax) << name;
  }
  EXPECT_TRUE(atlas->Page(logoPage).rgba == reference->Page(logoPage).rgba);
  EXPECT_TRUE(Shown(*atlas, "branding/logo") == Shown(*reference, "branding/logo"));
}

TEST_F(DeferredAtlasTest, ASpriteWhosePageIsNotMadeYetIsWaitedForNotDrawnHalfMade) {
  std::vector<std::string> infos;
  // The fixture records warnings alone, so the messages about waiting need a listener of their
  // own.
  const int listener = AddLogListener([&](const LogEntry& e) {
    if (e.level == LogLevel::Info) infos.emplace_back(e.message);
  });
  for (bool withCache : {true, false}) {
    SCOPED_TRACE(withCache ? "with a cache" : "with no cache: the pages stay in memory");
    fs::remove_all(cache);
    // Otherwise messages from the first round could satisfy the check in the second.
    infos.clear();
    auto atlas = Deferred(withCache);
    ASSERT_FALSE(atlas->PageReady(PageOf(*atlas, "world/shape1")));
    // Drawing has to wait for the page: a frame with the sprite missing or partly made would
    // differ from the reference picture.
    EXPECT_TRUE(Shown(*atlas, "world/shape1") == Shown(*reference, "world/shape1"));
    auto said = [&](const char* what) {
      return std::any_of(infos.begin(), infos.end(),
                         [&](const std::string& m) { return m.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(said("wanted before it was made"));
    EXPECT_FALSE(said("rasterising the art again")) << "the rest's own page, not a second build";
    atlas->WaitReady();
    for (int p = 0; p < atlas->PageCount(); ++p)
      EXPECT_TRUE(atlas->PagePixels(p) == reference->Page(p).rgba) << "page " << p;
  }
  // The callback refers to a local list, so it must go before the test returns.
  RemoveLogListener(listener);
}

TEST_F(DeferredAtlasTest, TheCacheWrittenByTheRestReloadsTheSamePagesAndIsFoundByItsStamp) {
  {
    // The inner block ends this atlas's life before the cache is read by others.
    auto atlas = Deferred();
    EXPECT_FALSE(atlas->BuildStats().cacheWritten) << "not before the rest is done";
    atlas->WaitReady();
    EXPECT_TRUE(atlas->BuildStats().cacheWritten);
    EXPECT_GT(atlas->BuildStats().restMs, 0.0);
    // Nothing is held: the rest went to the cache as each was made, the first pages once the
    // cache had them.
    EXPECT_FALSE(atlas->HoldsPixels());
  }
  auto again = BuildWith(2, cache);
  EXPECT_TRUE(again->BuildStats().fromCache);
  EXPECT_TRUE(again->BuildStats().fromStamp) << "unchanged files need not be read";
  EXPECT_TRUE(SameAtlas(*reference, *again));

  // Touched but unchanged: the stamp misses, the bytes still name the same entry.
  fs::last_write_time(root / "world/shape2.svg", fs::file_time_type::clock::now());
  auto touched = BuildWith(2, cache);
  EXPECT_TRUE(touched->BuildStats().fromCache);
  EXPECT_FALSE(touched->BuildStats().fromStamp);
  EXPECT_TRUE(BuildWith(2, cache)->BuildStats().fromStamp) << "the new stamp was kept";
}

// The pages made before the first frame go once the cache holds them, and come back whole
// when drawn or read; with no cache to give them back they stay.
TEST_F(DeferredAtlasTest, TheFirstPagesGoOnceStoredAndAreReadBackRightWhenDrawn) {
  for (bool withCache : {true, false}) {
    SCOPED_TRACE(withCache ? "with a cache" : "with no cache");
    fs::remove_all(cache);
    auto atlas = Deferred(withCache);
    const int logoPage = PageOf(*atlas, "branding/logo");
    ASSERT_FALSE(atlas->Page(logoPage).rgba.empty()) << "held for the first frame";
    atlas->WaitReady();
    // With a cache the memory must have been given up; without one there is nowhere to read the
    // page back from, so it must still be held.
    EXPECT_EQ(atlas->Page(logoPage).rgba.empty(), withCache);
    EXPECT_EQ(atlas->Page(0).rgba.empty(), withCache) << "the built-ins";
    EXPECT_EQ(atlas->HoldsPixels(), !withCache);
    EXPECT_TRUE(Shown(*atlas, "branding/logo") == Shown(*reference, "branding/logo"));
    for (int p : {0, logoPage})
      EXPECT_TRUE(atlas->PagePixels(p) == reference->Page(p).rgba) << "page " << p;
  }
}

// Destroying the atlas may interrupt the rest at any point. What that leaves in the cache must be
// either absent or whole, never something a later build accepts and gets wrong.
TEST_F(DeferredAtlasTest, AnAtlasLetGoBeforeItsRestIsDoneLeavesNoEntryHalfWritten) {
  for (int polls : {0, 1}) {
    SCOPED_TRACE(polls ? "let go while the workers run" : "let go before they started");
    fs::remove_all(cache);
    {
      // The atlas is destroyed at the end of this block: with no poll the workers have not been
      // started, and with one poll they have.
      auto atlas = Deferred();
      for (int i = 0; i < polls; ++i) atlas->Poll();
    }
    // Whatever the stop left, the next start gives the same atlas as a full build.
    auto next = BuildWith(2, cache);
    EXPECT_TRUE(SameAtlas(*reference, *next));
    // Whether the build above found a complete entry or had to write one, the cache is now good
    // for the next.
    EXPECT_TRUE(BuildWith(2, cache)->BuildStats().fromCache);
  }
}

}  // namespace
}  // namespace engine
