#pragma once
// The sprite atlas: every SVG and PNG under the sprite folder, rasterised once at load and
// shelf-packed into a few large pages, so a frame's sprites share a handful of textures.
// A sprite is named by its path under the folder without the extension ("world/coal").
// An SVG may be gzipped (.svgz, as the installed game ships them): same name, same pixels.
// Art in the canvas folders ("ui", "branding") is measured in canvas units (1 px per unit);
// everything else in world units (100 px per unit). Files are rasterised at the size their
// SVG declares times the quality scale, and the pixels-per-unit scale with it, so a sprite
// keeps its size in units whatever the quality.
// An SVG may carry data-pivot="x y" (normalised, y up) and data-border="l b r t" (nine-slice
// borders in the SVG's own pixels) on its root element. The folder's sprites.json may set
// "pivot", "border" and "filter" ("nearest" or "linear", the default) per sprite, and a
// filter for a whole set under "sets" ({"ui": {"filter": "nearest"}}).
// A file that can't be read logs a warning naming it and is replaced by a magenta square; one
// that reads but won't rasterise shows the magenta checker in the place its size gave it.
// Build rasterises on a few threads at once, and the result does not depend on how many. A big
// drawing of many shapes is rasterised as bands of rows; along its anti-aliased edges a band
// can differ from a whole-file raster by a few levels. Sprites are placed from the sizes their
// files declare before any pixel is made, so the whole sprite table is there at once, and each
// raster goes straight onto its page.
// A build may leave all but the first sets for later (AtlasOptions::deferRest): those are
// rasterised on worker threads from the first Poll on (the renderer polls after each frame, so
// they never hold up the first one), a page at a time, each page written to the store and let
// go once done. Until a page is ready, anything that reads it waits for it (starting the
// workers if no Poll has).
// Each top folder (a sprite set: "ui", "train", ...) starts pages of its own, after the
// built-in sprites' small page 0, so a renderer that loads pages as they are first drawn holds
// only the sets on screen.
// A built atlas can be kept in a store (atlas_cache.h has the folder one), keyed by the bytes
// of every file and the settings, so a start with unchanged art only reads the pages back.
// The store also remembers that key for the files' stamp (paths, sizes, times, inodes), so a
// start whose files were not touched finds the entry without reading and hashing them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprite.h"

namespace engine {

class AtlasStore;

struct AtlasOptions {
  std::filesystem::path root;  // the sprite folder
  float quality = 1.f;         // raster scale over the art's declared size
  int pageSize = 2048;
  int padding = 2;  // between sprites; the outermost pixels are repeated into it
  float worldPixelsPerUnit = 100.f;
  std::vector<std::string> canvasFolders = {"ui", "branding"};
  // Where built atlases are kept between starts; null for nowhere.
  std::shared_ptr<AtlasStore> cache;
  // Threads for the raster work, the caller's included: 0 picks a few from the cores the
  // process may use, 1 builds on the calling thread alone.
  int threads = 0;
  // With a usable store entry, leave the pages' pixels in the store: ReadPage decodes them
  // straight into their textures, and a page that fails its checks then is rasterised again.
  bool pixelsFromStore = false;
  // Rasterise only the built-ins and the sets that sprites.json marks {"first": true} before
  // Build returns; the rest follows on worker threads. Off: every page before Build returns.
  bool deferRest = false;
};

// One page: RGBA bytes (non-premultiplied), rows top to bottom. Each page is cut to the
// width and height it uses.
struct AtlasPage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// What a build did, and how long each part took on the wall clock.
struct AtlasBuildStats {
  int files = 0;          // sprite files found
  int threads = 0;        // threads the raster work ran on
  int rasterTasks = 0;    // files and bands rasterised (0 when the cache was used)
  int bandedFiles = 0;    // large drawings rasterised as bands of rows
  int deferredPages = 0;  // pages left to the worker threads after Build returned
  bool fromCache = false;
  bool fromStamp = false;  // the entry was found by the files' stamp, without hashing them
  bool cacheWritten = false;
  // Build's own time; a deferred rest adds its wall time to rasterMs and restMs once done.
  double readMs = 0, rasterMs = 0, packMs = 0, cacheMs = 0, totalMs = 0, restMs = 0;
};

class TextureAtlas;

// A built atlas as a store hands it back.
struct StoredAtlas {
  std::vector<AtlasPage> pages;
  std::vector<Sprite> sprites;  // the built-in ones among them
  std::vector<std::string> problems;
};

// Keeps built atlases between starts under the key the build makes of everything that shapes
// them. `threads` is what the caller may use. StorePage may be called for different pages at
// once, and a deferred build calls it and StoreIndex from its worker threads; everything else
// comes from the thread that builds or draws.
class AtlasStore {
 public:
  virtual ~AtlasStore() = default;
  // False when there is no usable entry, with the reason in `why` (empty when there simply
  // is none yet). Without `pixels`, only the pages' sizes are read and their rgba stay empty.
  virtual bool Load(const std::string& key, int pageSize, int threads, bool pixels,
                    StoredAtlas& out, std::string* why) = 0;
  // Keeps one page of the entry `key`; false, with the reason, when it could not.
  virtual bool StorePage(const std::string& key, int index, const AtlasPage& page, int threads,
                         std::string* why) = 0;
  // Completes the entry once every page is kept: `entry` has the pages' sizes (no pixels),
  // every sprite and the problems. False, with the reason, when it could not be kept.
  virtual bool StoreIndex(const std::string& key, int pageSize, const StoredAtlas& entry,
                          std::string* why) = 0;
  // The key remembered for a stamp of the files (their paths, sizes and times), or empty.
  virtual std::string KeyFor(const std::string& stamp) = 0;
  virtual void RememberKey(const std::string& stamp, const std::string& key) = 0;
  // Where the entries are, for messages.
  virtual std::string Where() const = 0;
  // Decodes page `index` of the entry `key` straight into `dst` (rows `pitch` bytes apart), on
  // up to `threads` threads. False, with the reason, when it can't be read or fails a check.
  virtual bool LoadPage(const std::string& key, int index, int width, int height, std::uint8_t* dst,
                        int pitch, int threads, std::string* why) = 0;
};

class TextureAtlas {
 public:
  // Reads and packs every sprite under options.root (a missing folder gives an atlas with
  // just the built-in sprites and a warning).
  static std::unique_ptr<TextureAtlas> Build(const AtlasOptions& options);
  // Stops a deferred rest where it is (the store then has no entry) and waits for its threads.
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // Every page's pixels are made (always, unless the rest of a deferred build is under way).
  bool Ready() const;
  bool PageReady(int index) const;
  // Main thread, once a frame: starts a deferred rest's worker threads on the first call, and
  // takes over what they finished. When the rest is done, its problems are logged (in file
  // order) and the build's figures completed.
  void Poll() const;
  // Waits until every page is made, then polls.
  void WaitReady() const;

  // Null when there is no such sprite.
  const Sprite* Find(std::string_view name) const;
  // Never null: a missing sprite logs a warning (once per name) and gives the placeholder.
  const Sprite* Get(std::string_view name) const;

  // Built-in sprites, alone on page 0: a magenta square in world units and one in canvas
  // units, and a small white square for flat colour (UI images without a sprite).
  const Sprite& Placeholder(bool canvasUnits = false) const;
  const Sprite& White() const { return *white_; }

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // A page's size, and its pixels while the atlas holds them (empty after ReleasePixels).
  // A sprite's texture names its page (its sampling bit aside).
  const AtlasPage& Page(int index) const { return pages_.at(TextureSlotOf(index)); }
  // Copies page `index` into `dst` (rows `pitch` bytes apart): from memory while held, else
  // read back from the store that holds the entry, else rasterised again. False, with an
  // error logged, only when none of those works.
  bool ReadPage(int index, std::uint8_t* dst, int pitch) const;
  // Where ReadPages puts a page; a null `dst` skips it.
  struct PageTarget {
    std::uint8_t* dst = nullptr;
    int pitch = 0;
  };
  // ReadPage for several pages at once (one target per page from the first), decoded side by
  // side on the atlas's threads. True when every page asked for was written.
  bool ReadPages(const std::vector<PageTarget>& targets) const;
  // ReadPage and ReadPages wait for a page that is not ready yet.
  // The page's pixels as RGBA rows (empty when it can't be had).
  std::vector<std::uint8_t> PagePixels(int index) const;
  // Gives back the pages' memory once they are in textures (a deferred rest is finished first);
  // ReadPage still works after.
  void ReleasePixels();
  bool HoldsPixels() const;
  // The store holds the pages: giving them back costs a read, not a raster.
  bool Stored() const { return !storeKey_.empty(); }
  const std::map<std::string, Sprite, std::less<>>& All() const { return sprites_; }
  const AtlasOptions& Options() const { return options_; }
  // Files that could not be read, with the reason.
  const std::vector<std::string>& Problems() const { return problems_; }
  const AtlasBuildStats& BuildStats() const { return stats_; }

 private:
  TextureAtlas();
  friend class AtlasBuilder;
  struct Rest;  // the worker threads' part of a deferred build

  AtlasOptions options_;
  // Mutable: the poll that finds a deferred build stored lets go of the first pages' pixels.
  mutable std::vector<AtlasPage> pages_;
  std::map<std::string, Sprite, std::less<>> sprites_;
  const Sprite* placeholder_ = nullptr;
  const Sprite* placeholderCanvas_ = nullptr;
  const Sprite* white_ = nullptr;
  // A deferred rest completes these when Poll finds it done.
  mutable std::vector<std::string> problems_;
  mutable AtlasBuildStats stats_;
  mutable std::string storeKey_;  // the store's entry for these pages, once it holds them
  std::unique_ptr<Rest> rest_;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
