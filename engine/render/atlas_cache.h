#pragma once
// What makes the sprite atlas quick to build at start-up: a few worker threads for the raster
// work, a content hash for the cache key, a PNG writer and reader for the atlas's own pages,
// and the disk cache of a built atlas (PNG pages beside a small JSON index). A cache entry is
// named by a hash of everything that shapes its pixels, so a changed file or setting simply
// misses; a damaged or foreign entry is refused after checking, never trusted.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/texture_atlas.h"

namespace engine::atlas {

// Threads for start-up work when the caller leaves it to the machine: a few, never all.
int DefaultThreadCount();

// Runs task(i) for every i in [0, count) on up to `threads` threads, the calling one among
// them, and returns when all are done. Tasks are taken in index order, so put the longest
// first. The first exception a task throws is rethrown here once every thread has stopped.
// Threads other than the caller's release SDL's per-thread state before they end.
void ParallelFor(int count, int threads, const std::function<void(int)>& task);

// Sizes a pixel buffer of `bytes` bytes, zeroed. Big buffers are first marked for huge pages
// where the system offers them (Linux): faulting in tens of megabytes 4 KiB at a time is a
// large part of building the atlas on some machines.
void SizePixelBuffer(std::vector<std::uint8_t>& buffer, std::size_t bytes);

// A 128-bit hash of a byte stream (two independent 64-bit lanes). Not cryptographic: it names
// cache entries, where a chance collision is the only risk.
class ContentHash {
 public:
  void Add(std::string_view bytes);
  // Length-prefixed, so ("ab", "c") and ("a", "bc") differ.
  void AddField(std::string_view bytes);
  void AddNumber(double value);
  std::string Hex() const;  // 32 lowercase hex digits

 private:
  std::uint64_t a_ = 0xcbf29ce484222325ull;  // FNV-1a
  std::uint64_t b_ = 0x9e3779b97f4a7c15ull;  // multiply-rotate over the same bytes
  std::uint64_t length_ = 0;
};

// An 8-bit RGBA PNG of the pixels (rows top to bottom, no padding). Quick rather than small:
// rows are filtered and the runs that flat art and padding make are coded as deflate matches.
std::string EncodePng(int width, int height, const std::uint8_t* rgba);

// Reads a PNG as EncodePng writes it: 8-bit RGBA, not interlaced, fixed-code deflate, every
// CRC and the Adler-32 correct, and exactly the expected size. Anything else is refused with
// the reason in `error`; `rgba` is then unspecified.
bool DecodePng(std::string_view png, int expectedWidth, int expectedHeight,
               std::vector<std::uint8_t>& rgba, std::string* error = nullptr);

// A built atlas as the cache keeps it.
struct CachedAtlas {
  std::vector<AtlasPage> pages;
  std::vector<Sprite> sprites;
  std::vector<std::string> problems;
};

// Reads the entry named `key` from `folder`. False when there is none (an empty reason) or
// when it fails any check (format, key, page sizes, sprite rectangles within their pages,
// PNGs), with the reason.
bool LoadCache(const std::filesystem::path& folder, const std::string& key, int pageSize,
               int threads, CachedAtlas& out, std::string* why = nullptr);

// Writes the atlas as the entry `key` (pages first, the index last, each file written aside
// and renamed into place, so a reader never sees half an entry) and drops all but the few
// newest other entries. False, with the reason, if it could not be written.
bool StoreCache(const std::filesystem::path& folder, const std::string& key,
                const TextureAtlas& atlas, int threads, std::string* why = nullptr);

// The per-user cache folder: STOKER_ATLAS_CACHE if set ("off" for none), else
// $XDG_CACHE_HOME/stoker/atlas, else ~/.cache/stoker/atlas; empty when none of them is known.
std::filesystem::path DefaultCacheFolder();

// Bumped whenever the cache layout or the way pixels are made changes.
inline constexpr int kCacheFormat = 1;

}  // namespace engine::atlas
