#include "engine/render/sprites.h"

#include <memory>
#include <optional>

#include "engine/core/asset_path.h"
#include "engine/core/log.h"
#include "engine/render/atlas_cache.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
float g_quality = 1.f;
std::optional<fs::path> g_cacheFolder;
bool g_pixelsFromCache = false;
std::unique_ptr<TextureAtlas>& SharedAtlas() {
  static std::unique_ptr<TextureAtlas> atlas;
  return atlas;
}
}  // namespace

namespace Sprites {

const TextureAtlas& Atlas() {
  auto& atlas = SharedAtlas();
  if (!atlas) {
    AtlasOptions o;
    o.root = AssetPath("sprites");
    o.quality = g_quality;
    o.cache = atlas::FolderCache(g_cacheFolder ? *g_cacheFolder : atlas::DefaultCacheFolder());
    o.pixelsFromStore = g_pixelsFromCache;
    atlas = TextureAtlas::Build(o);
  }
  return *atlas;
}

const Sprite* Get(std::string_view name) {
  return Atlas().Get(name);
}
const Sprite* Find(std::string_view name) {
  return Atlas().Find(name);
}
const Sprite& White() {
  return Atlas().White();
}

void SetQuality(float quality) {
  if (SharedAtlas() && quality != g_quality)
    LogWarning("Sprite quality changed after the atlas was built; it applies on the next start.");
  g_quality = quality;
}

void SetCacheFolder(const fs::path& folder) {
  g_cacheFolder = folder;
}

void SetPixelsFromCache(bool on) {
  g_pixelsFromCache = on;
}

void ReleasePixels() {
  if (auto& atlas = SharedAtlas()) atlas->ReleasePixels();
}

}  // namespace Sprites

}  // namespace engine
