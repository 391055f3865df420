#pragma once
// The runtime's sprite atlas: the app's art, built once per runtime and kept in the per-user
// cache between starts.
#include <filesystem>
#include <string_view>

#include "engine/render/texture_atlas.h"

namespace engine {

// The current runtime's atlas over AssetPath("sprites"), built on first use (from the folder
// cache when it is up to date) and freed with the runtime.
namespace Sprites {
const TextureAtlas& Atlas();
const Sprite* Get(std::string_view name);   // placeholder when missing
const Sprite* Find(std::string_view name);  // null when missing
const Sprite& White();
// Before the first use in this runtime: the raster scale of every sprite (the quality setting).
void SetQuality(float quality);
// Before the first use in this runtime: where the built atlas is kept between starts (empty for
// nowhere). Until set, the per-user cache folder (atlas::DefaultCacheFolder()).
void SetCacheFolder(const std::filesystem::path& folder);
// Before the first use: a process with one renderer takes the pages straight from the cache
// into its textures, never holding them itself; and when the cache has no entry yet, only the
// first sets (sprites.json) are rasterised before the first frame, the rest on worker threads
// after it. Off by default, for processes (tests) that upload the atlas to many renderers.
void SetPixelsFromCache(bool on);
// Every page is made (true before the atlas is built, which this never does).
bool PagesReady();
// Waits until every page is made: a caller about to show the art of many sets does this
// rather than have each first draw wait for its page.
void WaitForPages();
// Once the renderer is made: gives back the pages' memory when the cache holds them. Pages are
// read back from it as they are first drawn; without a cache the atlas keeps them.
void ReleasePixels();
}  // namespace Sprites

}  // namespace engine
