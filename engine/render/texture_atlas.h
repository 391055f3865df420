#pragma once
// The sprite atlas: every SVG and PNG under the sprite folder, rasterised once at load and
// shelf-packed into a few large pages, so a frame's sprites share a handful of textures.
// A sprite is named by its path under the folder without the extension ("world/coal").
// Art in the canvas folders ("ui", "branding") is measured in canvas units (1 px per unit);
// everything else in world units (100 px per unit). Files are rasterised at the size their
// SVG declares times the quality scale, and the pixels-per-unit scale with it, so a sprite
// keeps its size in units whatever the quality.
// An SVG may carry data-pivot="x y" (normalised, y up) and data-border="l b r t" (nine-slice
// borders in the SVG's own pixels) on its root element.
// A file that can't be read logs a warning naming it and is replaced by a magenta square.
// Build rasterises on a few threads at once, all joined before it returns, and the result does
// not depend on how many. A big drawing of many shapes is rasterised as bands of rows; along
// its anti-aliased edges a band can differ from a whole-file raster by a few levels.
// A built atlas can be kept in a cache folder, keyed by the bytes of every file and the
// settings, so a start with unchanged art only reads the pages back.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprite.h"

namespace engine {

struct AtlasOptions {
  std::filesystem::path root;  // the sprite folder
  float quality = 1.f;         // raster scale over the art's declared size
  int pageSize = 2048;
  int padding = 2;  // between sprites; the outermost pixels are repeated into it
  float worldPixelsPerUnit = 100.f;
  std::vector<std::string> canvasFolders = {"ui", "branding"};
  // Where built atlases are kept between starts; empty for none.
  std::filesystem::path cacheFolder;
  // Threads for the raster work, the caller's included: 0 picks a few from the machine,
  // 1 builds on the calling thread alone.
  int threads = 0;
};

// One page: RGBA bytes (non-premultiplied), rows top to bottom. The last page is cut to
// the height it uses.
struct AtlasPage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// What a build did, and how long each part took on the wall clock.
struct AtlasBuildStats {
  int files = 0;        // sprite files found
  int threads = 0;      // threads the raster work ran on
  int rasterTasks = 0;  // files and bands rasterised (0 when the cache was used)
  int bandedFiles = 0;  // large drawings rasterised as bands of rows
  bool fromCache = false;
  bool cacheWritten = false;
  double readMs = 0, rasterMs = 0, packMs = 0, cacheMs = 0, totalMs = 0;
};

class TextureAtlas {
 public:
  // Reads and packs every sprite under options.root (a missing folder gives an atlas with
  // just the built-in sprites and a warning).
  static std::unique_ptr<TextureAtlas> Build(const AtlasOptions& options);

  // Null when there is no such sprite.
  const Sprite* Find(std::string_view name) const;
  // Never null: a missing sprite logs a warning (once per name) and gives the placeholder.
  const Sprite* Get(std::string_view name) const;

  // Built-in sprites on page 0: a magenta square in world units and one in canvas units,
  // and a small white square for flat colour (UI images without a sprite).
  const Sprite& Placeholder(bool canvasUnits = false) const;
  const Sprite& White() const { return *white_; }

  int PageCount() const { return static_cast<int>(pages_.size()); }
  const AtlasPage& Page(int index) const { return pages_.at(index); }
  const std::map<std::string, Sprite, std::less<>>& All() const { return sprites_; }
  const AtlasOptions& Options() const { return options_; }
  // Files that could not be read, with the reason.
  const std::vector<std::string>& Problems() const { return problems_; }
  const AtlasBuildStats& BuildStats() const { return stats_; }

 private:
  TextureAtlas() = default;
  friend class AtlasBuilder;

  AtlasOptions options_;
  std::vector<AtlasPage> pages_;
  std::map<std::string, Sprite, std::less<>> sprites_;
  const Sprite* placeholder_ = nullptr;
  const Sprite* placeholderCanvas_ = nullptr;
  const Sprite* white_ = nullptr;
  std::vector<std::string> problems_;
  AtlasBuildStats stats_;
  mutable std::vector<std::string> warned_;
};

// The process-wide atlas over AssetPath("sprites"), built on first use and shared by every
// runtime (tests build many runtimes; the art is rasterised once).
namespace Sprites {
const TextureAtlas& Atlas();
const Sprite* Get(std::string_view name);   // placeholder when missing
const Sprite* Find(std::string_view name);  // null when missing
const Sprite& White();
// Before the first use: the raster scale of every sprite (the quality setting).
void SetQuality(float quality);
// Before the first use: where the built atlas is kept between starts (empty for nowhere).
// Until set, the per-user cache folder (STOKER_ATLAS_CACHE, "off" for none; else the XDG
// cache folder).
void SetCacheFolder(const std::filesystem::path& folder);
}  // namespace Sprites

}  // namespace engine
