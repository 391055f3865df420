#pragma once
// The disk cache of built atlases: page files (page_codec.h) beside a small JSON index, in a
// per-user folder.
// An entry is named by the key the atlas makes of everything that shapes its pixels, so a
// changed file or setting simply misses; a damaged or foreign entry is refused after
// checking, never trusted. Only the few newest entries are kept. Beside them, small stamp
// files name the entry last seen for a set of file paths, sizes and times, so an unchanged
// start need not read and hash every file.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/texture_atlas.h"

namespace engine::atlas {

// A store that keeps entries in `folder` (null for an empty folder: no cache).
std::shared_ptr<AtlasStore> FolderCache(const std::filesystem::path& folder);

// Reads the entry named `key` from `folder`. False when there is none (an empty reason) or
// when it fails any check (format, key, page sizes, sprite rectangles within their pages,
// page files), with the reason.
// Without `pixels`, the pages are only checked to be page files of their sizes, not decoded.
bool LoadCache(const std::filesystem::path& folder, const std::string& key, int pageSize,
               int threads, StoredAtlas& out, std::string* why = nullptr, bool pixels = true);

// Decodes page `index` of the entry `key` straight into `dst` (rows `pitch` bytes apart) on up
// to `threads` threads, with the same checks as LoadCache.
bool LoadCachePage(const std::filesystem::path& folder, const std::string& key, int index,
                   int width, int height, std::uint8_t* dst, int pitch, int threads = 1,
                   std::string* why = nullptr);

// Writes page `index` of the entry `key` (aside, then renamed into place), compressed on up to
// `threads` threads. False, with the reason, if it could not be written.
bool StoreCachePage(const std::filesystem::path& folder, const std::string& key, int index,
                    const AtlasPage& page, int threads, std::string* why = nullptr);

// Writes the index of the entry `key` once its pages are in (so a reader never sees half an
// entry): the pages' sizes, every sprite and the problems. Then drops all but the few newest
// other entries. False, with the reason, if it could not be written.
bool StoreCacheIndex(const std::filesystem::path& folder, const std::string& key, int pageSize,
                     const StoredAtlas& entry, std::string* why = nullptr);

// The entry key remembered for a stamp of the sprite files (their paths, sizes and times), or
// empty; RememberCacheKey keeps one. A stamp only ever saves hashing the files' bytes: the
// entry it names is checked as any other.
std::string CacheKeyFor(const std::filesystem::path& folder, const std::string& stamp);
void RememberCacheKey(const std::filesystem::path& folder, const std::string& stamp,
                      const std::string& key);

// The per-user cache folder: <prefix>_ATLAS_CACHE if set ("off" for none), else
// $XDG_CACHE_HOME/<cache folder name>/atlas, else ~/.cache/<cache folder name>/atlas (names
// from the app identity); empty when none of them is known.
std::filesystem::path DefaultCacheFolder();

// Bumped whenever the cache's layout changes.
inline constexpr int kCacheFormat = 3;

}  // namespace engine::atlas
