#include "engine/render/sprites.h"

#include <memory>
#include <optional>

#include "engine/core/asset_path.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/atlas_cache.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Each runtime has its own atlas and settings, so a test's runtime starts clean; the folder
// cache keeps rebuilding cheap. The app builds its atlas before its runtime exists (on the
// worker threads, while the window opens): the first runtime takes that atlas over instead
// of building a second one.
struct SpriteState {
  float quality = 1.f;
  std::optional<fs::path> cacheFolder;
  bool pixelsFromCache = false;
  std::unique_ptr<TextureAtlas> atlas;
};

SpriteState& State() {
  static SpriteState outside;  // callers with no runtime (the app's start, tools, benchmarks)
  Runtime* runtime = Runtime::Current();
  if (!runtime) return outside;
  if (SpriteState* mine = runtime->FindService<SpriteState>()) return *mine;
  SpriteState& mine = runtime->Service<SpriteState>();
  mine = std::move(outside);
  outside = SpriteState{};
  return mine;
}

}  // namespace

namespace Sprites {

const TextureAtlas& Atlas() {
  SpriteState& state = State();
  if (!state.atlas) {
    AtlasOptions o;
    o.root = AssetPath("sprites");
    o.quality = state.quality;
    o.cache =
        atlas::FolderCache(state.cacheFolder ? *state.cacheFolder : atlas::DefaultCacheFolder());
    o.pixelsFromStore = state.pixelsFromCache;
    // Such a process reads every page through ReadPage, which waits for one not made yet.
    o.deferRest = state.pixelsFromCache;
    state.atlas = TextureAtlas::Build(o);
  }
  return *state.atlas;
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
  SpriteState& state = State();
  if (state.atlas && quality != state.quality)
    LogWarning("Sprite quality changed after the atlas was built; it applies on the next start.");
  state.quality = quality;
}

void SetCacheFolder(const fs::path& folder) {
  State().cacheFolder = folder;
}

void SetPixelsFromCache(bool on) {
  State().pixelsFromCache = on;
}

bool PagesReady() {
  const auto& atlas = State().atlas;
  return !atlas || atlas->Ready();
}

void WaitForPages() {
  if (const auto& atlas = State().atlas) atlas->WaitReady();
}

void ReleasePixels() {
  // Pages are loaded as they are first drawn: only those the cache can give back go.
  if (auto& atlas = State().atlas; atlas && atlas->Stored()) atlas->ReleasePixels();
}

}  // namespace Sprites

}  // namespace engine
