#include "engine/render/texture_atlas.h"

#include <SDL.h>
#include "engine/render/image_library.h"

#if defined(__linux__)
#include <sys/stat.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/content_hash.h"
#include "engine/render/parallel_for.h"
#include "engine/render/pixel_buffer.h"
#include "engine/render/shelf_packer.h"
#include "engine/render/svg_bands.h"
#include "engine/render/svg_header.h"
#include "engine/render/svgz.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

using atlas::BandSvg;
using atlas::kBandCost;
using atlas::kMinBandRows;
using atlas::RasterCost;
using atlas::ReadSvgHeader;
using atlas::RootComesFirst;
using atlas::SvgHeader;
using Clock = std::chrono::steady_clock;

// Bumped whenever the way pixels are made changes, so older stored atlases miss.
constexpr int kPixelsVersion = 4;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// What the file system says about a file without reading it: enough to tell that it changed.
struct FileFacts {
  std::int64_t size = -1, modified = 0, changed = 0, inode = 0, mode = 0;
};

FileFacts FactsOf(const fs::path& p) {
  FileFacts f;
#if defined(__linux__)
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return f;
  f.size = static_cast<std::int64_t>(st.st_size);
  f.modified = st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec;
  f.changed = st.st_ctim.tv_sec * 1000000000ll + st.st_ctim.tv_nsec;
  f.inode = static_cast<std::int64_t>(st.st_ino);
  f.mode = static_cast<std::int64_t>(st.st_mode);
#else
  // Elsewhere only size and time: a stamp then trusts a file written back with its old time.
  std::error_code ec;
  f.size = static_cast<std::int64_t>(fs::file_size(p, ec));
  f.modified = fs::last_write_time(p, ec).time_since_epoch().count();
#endif
  return f;
}

// The magenta checker of a missing sprite, or flat white.
void Fill(std::vector<std::uint8_t>& rgba, int w, int h, bool checker) {
  rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
  if (!checker) return;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      bool dark = ((x * 2 / w) + (y * 2 / h)) % 2 == 1;
      p[0] = dark ? 40 : 255;
      p[1] = 0;
      p[2] = dark ? 40 : 255;
    }
}

// A sprite file as found in the folder.
struct Source {
  fs::path path;
  std::string name;  // "world/coal"
  bool svg = false;
  bool canvas = false;
  bool readable = false;
  std::string unreadable;  // why a file that was read can't be used, for its problem line
  FileFacts facts;
  std::string bytes;  // read only when the stamp does not name a stored entry
};

// A sprite's place on its page, planned from the size its file declares before any pixel is
// made, with what it takes to make its pixels.
struct Slot {
  std::string name;
  int source = -1;            // -1 for a built-in
  int width = 0, height = 0;  // raster pixels
  // The part the art covers (a fraction of a pixel less than the raster at odd scales).
  float usedWidth = 0.f, usedHeight = 0.f;
  float pixelsPerUnit = 100.f;
  Vec2 pivot{0.5f, 0.5f};
  float border[4] = {0, 0, 0, 0};
  bool placeholder = false;
  TextureFilter filter = TextureFilter::Linear;
  int page = -1, x = 0, y = 0;
  // Where the pixels come from: the built-ins' own, a PNG decoded while planning, or the SVG.
  std::vector<std::uint8_t> rgba;
  std::shared_ptr<SDL_Surface> surface;
  SvgHeader header;
  // Bands of rows, for a big drawing of many shapes.
  int bandRows = 0, bands = 0;
  float originX = 0.f, originY = 0.f, bandPixelsPerUnit = 1.f;
};

struct Task {
  int slot = 0;
  int band = -1;  // -1: the whole image
  double cost = 0.0;
};

// Writes rows [r0, r1) of a slot's image onto its page, with the padding rows above the first
// and below the last when those are among them; the outermost pixels are repeated into the
// padding, so filtering at the edges never picks up a neighbour. `row(y)` gives image row y
// (r0 <= y < r1), `srcWidth` pixels wide: a raster narrower than its slot repeats its last
// column, a wider one is cut.
template <typename RowOf>
void BlitRows(const Slot& s, int pad, AtlasPage& page, int r0, int r1, int srcWidth, RowOf row) {
  const int x0 = std::max(-pad, -s.x);
  const int x1 = std::min(s.width + pad, page.width - s.x);
  const int cols = std::min(srcWidth, s.width);
  if (x0 >= x1 || cols <= 0 || r0 >= r1) return;
  const int top = r0 == 0 ? -pad : r0;
  const int bottom = r1 == s.height ? s.height + pad : r1;
  for (int y = top; y < bottom; ++y) {
    const int ty = s.y + y;
    if (ty < 0 || ty >= page.height) continue;
    const std::uint8_t* src = row(std::clamp(y, r0, r1 - 1));
    std::uint8_t* dst = &page.rgba[(static_cast<std::size_t>(ty) * page.width + s.x) * 4];
    int x = x0;
    for (; x < std::min(0, x1); ++x) std::memcpy(dst + x * 4, src, 4);
    const int inner = std::min(cols, x1) - x;
    if (inner > 0) {
      std::memcpy(dst + x * 4, src + x * 4, static_cast<std::size_t>(inner) * 4);
      x += inner;
    }
    for (; x < x1; ++x) std::memcpy(dst + x * 4, src + (cols - 1) * 4, 4);
  }
}

// An SVG rasterised at a size, as SDL_image gives it; null with the reason when it can't be.
SDL_Surface* RasteriseSvg(const std::string& text, int width, int height, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  SDL_Surface* s = rw ? image::LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) {
    error = std::string("can't be decoded (") + IMG_GetError() + ")";
    return nullptr;
  }
  // SDL_image's rasteriser makes RGBA32; anything else would need SDL's blitters, which the
  // worker threads leave alone.
  if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(s)) {
    SDL_FreeSurface(s);
    error = "can't be decoded (an unexpected pixel format)";
    return nullptr;
  }
  return s;
}

void BlitSurfaceRows(const Slot& s, int pad, AtlasPage& page, int r0, int r1,
                     const SDL_Surface* src, int srcFirstRow) {
  const auto* px = static_cast<const std::uint8_t*>(src->pixels);
  const int last = src->h - 1;
  BlitRows(s, pad, page, r0, r1, src->w, [&](int y) {
    return px + static_cast<std::size_t>(std::min(y - srcFirstRow, last)) * src->pitch;
  });
}

// One task's pixels onto the page: touches only the rows of its own slot (its own band of
// them). Returns why it failed (its rows then show the magenta checker), empty when it didn't.
std::string RunTask(const Task& t, Slot& s, const Source* src, int pad, AtlasPage& page) {
  const int r0 = t.band < 0 ? 0 : t.band * s.bandRows;
  const int r1 = t.band < 0 ? s.height : std::min(s.height, r0 + s.bandRows);
  auto fromRgba = [&](const std::vector<std::uint8_t>& rgba) {
    BlitRows(s, pad, page, r0, r1, s.width,
             [&](int y) { return rgba.data() + static_cast<std::size_t>(y) * s.width * 4; });
  };
  if (!src) {
    fromRgba(s.rgba);
    return {};
  }
  if (s.surface) {
    BlitSurfaceRows(s, pad, page, r0, r1, s.surface.get(), 0);
    s.surface.reset();  // a PNG has one task: its pixels go as soon as they are placed
    return {};
  }
  std::string error;
  if (t.band >= 0) {
    std::string text = BandSvg(src->bytes, s.header, s.originX, s.originY, s.bandPixelsPerUnit,
                               s.width, r0, r1 - r0);
    if (SDL_Surface* band = RasteriseSvg(text, s.width, r1 - r0, error)) {
      const bool fits = band->w == s.width && band->h >= r1 - r0;
      if (fits) BlitSurfaceRows(s, pad, page, r0, r1, band, r0);
      SDL_FreeSurface(band);
      if (fits) return {};
    }
    // A band that did not come out is cut from the whole drawing, as it would have been.
  }
  if (SDL_Surface* whole = RasteriseSvg(src->bytes, s.width, s.height, error)) {
    BlitSurfaceRows(s, pad, page, r0, r1, whole, 0);
    SDL_FreeSurface(whole);
    return {};
  }
  std::vector<std::uint8_t> checker;
  Fill(checker, s.width, s.height, true);
  fromRgba(checker);
  return error;
}

}  // namespace

// The worker threads' part of a deferred build: the pages after the first sets, rasterised a
// page at a time and each written to the store and let go once done.
struct TextureAtlas::Rest {
  // Set up by the builder before the thread starts; the workers only read these (a task
  // writes its own slot's rows and, for a PNG, drops its surface).
  std::vector<Source> sources;
  std::vector<Slot> slots;
  std::vector<Task> tasks;       // the rest's, a page at a time
  std::vector<AtlasPage> pages;  // every page's size; the rest's pixels while they are made
  std::vector<char> mine;        // the page is the rest's
  const std::vector<AtlasPage>* firstPages = nullptr;  // the atlas's own, stored from here
  std::shared_ptr<AtlasStore> store;
  std::string key, stamp;
  int pageSize = 0, padding = 0, threads = 1;
  StoredAtlas entry;                   // the index, once the problems are known
  std::vector<std::string> problemOf;  // per slot, the first failure
  std::unique_ptr<SDL_PixelFormat, void (*)(SDL_PixelFormat*)> rgba32{nullptr, SDL_FreeFormat};
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> firstStored{false};  // the store holds the first pages, under `key`
  std::thread thread;

  // Handed to the main thread, under `m`.
  std::mutex m;
  std::condition_variable cv;
  std::vector<char> done, stored;
  std::vector<std::string> problems;  // the rest's, in file order
  bool indexWritten = false;
  std::string storeWhy;
  double ms = 0;
  int rasterTasks = 0;

  // Main thread only.
  bool launched = false;
  bool taken = false;
  bool firstReleased = false;
  std::vector<char> waitedFor;

  // Starts the worker threads, once.
  void Launch();
  void Run();
  void FinishPage(int page);
  std::atomic<bool> storeOk{false};
  std::string why;  // under `m`: the first reason the store refused
};

void TextureAtlas::Rest::Launch() {
  if (launched) return;
  launched = true;
  try {
    thread = std::thread([this] {
      Run();
      SDL_TLSCleanup();
    });
  } catch (const std::system_error&) {
    Run();  // no thread to be had: the rest is done here and now
  }
}

void TextureAtlas::Rest::FinishPage(int p) {
  bool kept = false;
  if (storeOk && !cancel) {
    std::string reason;
    kept = store->StorePage(key, p, pages[p], 1, &reason);
    if (!kept) {
      std::lock_guard<std::mutex> lock(m);
      if (storeOk.exchange(false)) why = reason;
    }
  }
  // Kept in the store: the page goes, to be read back when it is first drawn.
  if (kept) {
    std::vector<std::uint8_t>().swap(pages[p].rgba);
#if defined(__GLIBC__)
    // Once a big block was freed, malloc serves the next ones from its heaps, which keep
    // freed memory: hand it back, or the pages let go still count as resident.
    malloc_trim(0);
#endif
  }
  std::lock_guard<std::mutex> lock(m);
  done[p] = 1;
  stored[p] = kept ? 1 : 0;
  cv.notify_all();
}

void TextureAtlas::Rest::Run() {
  const auto start = Clock::now();
  storeOk = store != nullptr;
  try {
    // The first pages are done already; the store takes them first.
    for (std::size_t p = 0; p < pages.size() && storeOk && !cancel; ++p) {
      std::string reason;
      if (!mine[p] &&
          !store->StorePage(key, static_cast<int>(p), (*firstPages)[p], threads, &reason)) {
        std::lock_guard<std::mutex> lock(m);
        why = reason;
        storeOk = false;
      }
    }
    if (storeOk && !cancel) firstStored = true;

    std::vector<std::atomic<int>> remaining(pages.size());
    for (const Task& t : tasks) ++remaining[slots[t.slot].page];
    std::vector<std::string> taskProblem(tasks.size());
    // Pages being filled at once stay within the largest one and a megabyte: a thread
    // that would open a large page while another large one is still being finished waits
    // for it, which costs the tail of one task and keeps the peak of a cold start down.
    auto bytesOf = [&](int p) {
      return static_cast<std::size_t>(pages[p].width) * pages[p].height * 4;
    };
    std::size_t budget = 0, open = 0;
    for (std::size_t p = 0; p < pages.size(); ++p)
      if (mine[p]) budget = std::max(budget, bytesOf(static_cast<int>(p)));
    budget += std::size_t{1} << 20;
    std::vector<char> opened(pages.size(), 0);
    std::mutex sizing;
    std::condition_variable room;
    atlas::ParallelFor(static_cast<int>(tasks.size()), threads, [&](int i) {
      if (cancel) {
        // A page this skips never closes: whoever waits for room must hear of the stop.
        std::lock_guard<std::mutex> lock(sizing);
        room.notify_all();
        return;
      }
      const Task& t = tasks[i];
      Slot& s = slots[t.slot];
      AtlasPage& page = pages[s.page];
      {
        std::unique_lock<std::mutex> lock(sizing);
        if (!opened[s.page]) {
          room.wait(lock, [&] {
            return cancel || opened[s.page] || open == 0 || open + bytesOf(s.page) <= budget;
          });
          if (cancel) return;
        }
        if (!opened[s.page]) {
          opened[s.page] = 1;
          open += bytesOf(s.page);
          atlas::SizePixelBuffer(page.rgba, bytesOf(s.page));
        }
      }
      taskProblem[i] = RunTask(t, s, s.source >= 0 ? &sources[s.source] : nullptr, padding, page);
      if (--remaining[s.page] == 0) {
        FinishPage(s.page);
        std::lock_guard<std::mutex> lock(sizing);
        open -= bytesOf(s.page);
        room.notify_all();
      }
    });
    for (std::size_t i = 0; i < tasks.size(); ++i)
      if (!taskProblem[i].empty() && problemOf[tasks[i].slot].empty())
        problemOf[tasks[i].slot] = taskProblem[i];
    // The files' bytes and what planning decoded are not needed any more.
    std::vector<Source>().swap(sources);
    std::vector<std::string> found;
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (!problemOf[i].empty())
        found.push_back("Sprite file " + slots[i].name + " " + problemOf[i] +
                        "; it shows the magenta checker.");
    std::vector<Slot>().swap(slots);
#if defined(__GLIBC__)
    malloc_trim(0);  // what the rasters used on the worker threads goes back too
#endif
    bool written = false;
    std::string reason;
    if (storeOk && !cancel) {
      entry.problems.insert(entry.problems.end(), found.begin(), found.end());
      written = store->StoreIndex(key, pageSize, entry, &reason);
      if (written && !stamp.empty()) store->RememberKey(stamp, key);
    }
    std::lock_guard<std::mutex> lock(m);
    problems = std::move(found);
    indexWritten = written;
    storeWhy = !why.empty() ? why : reason;
    rasterTasks = static_cast<int>(tasks.size());
  } catch (const std::exception& e) {
    std::lock_guard<std::mutex> lock(m);
    storeWhy = std::string("the rest of the art could not be rasterised: ") + e.what();
  }
  // Whatever happened, nobody waits for ever: a page that is not done now is read back from
  // wherever it can be, or rasterised again.
  std::lock_guard<std::mutex> lock(m);
  for (std::size_t p = 0; p < done.size(); ++p) done[p] = 1;
  ms = MsSince(start);
  finished = true;
  cv.notify_all();
}

// Reads the files, packs them and fills the atlas.
class AtlasBuilder {
 public:
  AtlasBuilder(TextureAtlas& atlas) : atlas_(atlas), o_(atlas.options_) {}

  void Run() {
    const auto start = Clock::now();
    AtlasBuildStats& stats = atlas_.stats_;
    threads_ = o_.threads > 0 ? o_.threads : atlas::DefaultThreadCount();
    stats.threads = threads_;

    ListSources();
    stats.files = static_cast<int>(sources_.size());
    const bool cached = o_.cache && folderFound_;
    std::string stamp, key;
    if (cached) {
      // Unchanged files (same paths, sizes and times) name the entry without being read.
      stamp = StampKey();
      stats.readMs = MsSince(start);
      std::string known = o_.cache->KeyFor(stamp);
      if (!known.empty() && FromCache(known, true)) {
        stats.fromStamp = true;
        return Done(known, start);
      }
    }
    ReadBytes();
    if (cached) {
      key = CacheKey();
      stats.readMs = MsSince(start);
      if (FromCache(key, false)) {
        o_.cache->RememberKey(stamp, key);
        return Done(key, start);
      }
    }
    stats.readMs = MsSince(start);

    auto t = Clock::now();
    ReadMetadata();
    Plan();
    Pack();
    Publish();
    stats.packMs = MsSince(t);

    t = Clock::now();
    RasteriseFirstPages();
    stats.rasterMs = MsSince(t);
    if (!deferred_.empty()) {
      StartRest(key, stamp);
      stats.totalMs = MsSince(start);
      return;
    }
    for (const std::string& p : laterProblems_) Problem(p);
    // Placeholders made for want of SDL2_image are not the art: the next start tries again.
    if (!key.empty() && !image::Unavailable()) {
      t = Clock::now();
      std::string why;
      stats.cacheWritten = Store(key, &why);
      if (stats.cacheWritten) {
        atlas_.storeKey_ = key;
        o_.cache->RememberKey(stamp, key);
      } else {
        LogInfo("The sprite cache was not written (" + why + "); the art is rasterised again " +
                "at the next start.");
      }
      stats.cacheMs += MsSince(t);
    }
    stats.totalMs = MsSince(start);
  }

 private:
  void Done(const std::string& key, Clock::time_point start) {
    AtlasBuildStats& stats = atlas_.stats_;
    stats.fromCache = true;
    atlas_.storeKey_ = key;
    stats.totalMs = MsSince(start);
    stats.cacheMs = stats.totalMs - stats.readMs;
  }

  bool IsCanvas(const std::string& name) const {
    std::string first = name.substr(0, name.find('/'));
    return std::find(o_.canvasFolders.begin(), o_.canvasFolders.end(), first) !=
           o_.canvasFolders.end();
  }

  void Problem(const std::string& what) {
    LogWarning(what);
    atlas_.problems_.push_back(what);
  }

  void ListSources() {
    metaPath_ = o_.root / "sprites.json";
    std::error_code ec;
    hasMeta_ = fs::exists(metaPath_, ec);
    metaReadable_ = hasMeta_ && ReadFile(metaPath_, metaText_);

    if (!fs::is_directory(o_.root, ec)) {
      Problem("Sprite folder " + o_.root.string() + " not found; sprites will be placeholders.");
      return;
    }
    folderFound_ = true;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(o_.root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string ext = it->path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (ext == ".svg" || ext == ".svgz" || ext == ".png") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (fs::path& f : files) {
      Source s;
      fs::path rel = f.lexically_relative(o_.root);
      s.name = rel.replace_extension().generic_string();
      s.canvas = IsCanvas(s.name);
      std::string ext = f.extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      s.svg = ext == ".svg" || ext == ".svgz";
      s.path = std::move(f);
      sources_.push_back(std::move(s));
    }
  }

  void ReadBytes() {
    for (Source& s : sources_) {
      s.readable = ReadFile(s.path, s.bytes);
      // A damaged file keeps its raw bytes, so the cache key still follows its content.
      std::string text, why;
      if (s.readable && atlas::IsSvgz(s.path)) {
        s.readable = atlas::InflateGzip(s.bytes, atlas::kMaxSvgTextBytes, text, &why);
        if (s.readable)
          s.bytes.swap(text);
        else
          s.unreadable = " (" + why + ")";
      }
    }
  }

  // The settings every key starts from.
  void AddSettings(atlas::ContentHash& h) const {
    h.AddNumber(kPixelsVersion);
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version* image = image::BuiltVersion();
    for (int v : {int{sdl.major}, int{sdl.minor}, int{sdl.patch}, int{image->major},
                  int{image->minor}, int{image->patch}})
      h.AddNumber(v);
    h.AddField(o_.root.string());  // problem messages name files by path
    h.AddNumber(o_.quality);
    h.AddNumber(o_.pageSize);
    h.AddNumber(o_.padding);
    h.AddNumber(o_.worldPixelsPerUnit);
    h.AddNumber(static_cast<double>(o_.canvasFolders.size()));
    for (const std::string& c : o_.canvasFolders) h.AddField(c);
    h.AddNumber(hasMeta_ ? (metaReadable_ ? 1 : 2) : 0);
    h.AddField(metaText_);
    h.AddNumber(static_cast<double>(sources_.size()));
  }

  // Everything the pixels and the sprite table depend on.
  std::string CacheKey() const {
    atlas::ContentHash h;
    AddSettings(h);
    for (const Source& s : sources_) {
      h.AddField(s.path.lexically_relative(o_.root).generic_string());
      h.AddNumber(s.readable ? 1 : 0);
      h.AddField(s.bytes);
    }
    return h.Hex();
  }

  // The settings and what the file system says of each file: a file written again gets new
  // times (the change time can't be set back), so an unchanged stamp means unchanged bytes.
  std::string StampKey() const {
    atlas::ContentHash h;
    h.AddField("stamp");
    AddSettings(h);
    for (const Source& s : sources_) {
      h.AddField(s.path.lexically_relative(o_.root).generic_string());
      const FileFacts f = FactsOf(s.path);
      for (std::int64_t v : {f.size, f.modified, f.changed, f.inode, f.mode})
        h.Add(std::string_view(reinterpret_cast<const char*>(&v), sizeof v));
    }
    return h.Hex();
  }

  bool FromCache(const std::string& key, bool quiet) {
    StoredAtlas cached;
    std::string why;
    if (!o_.cache->Load(key, o_.pageSize, threads_, !o_.pixelsFromStore, cached, &why)) {
      // A stamp's entry that fails is simply looked up again by the files' bytes.
      if (!why.empty() && !quiet)
        LogInfo("The sprite cache in " + o_.cache->Where() + " was not used (" + why +
                "); rasterising the art.");
      return false;
    }
    atlas_.pages_ = std::move(cached.pages);
    for (Sprite& s : cached.sprites) {
      std::string name = s.name;
      atlas_.sprites_.emplace(std::move(name), std::move(s));
    }
    atlas_.placeholder_ = &atlas_.sprites_.at("placeholder");
    atlas_.placeholderCanvas_ = &atlas_.sprites_.at("placeholder_ui");
    atlas_.white_ = &atlas_.sprites_.at("white");
    // The same warnings as the build that made the entry.
    for (const std::string& p : cached.problems) Problem(p);
    return true;
  }

  void ReadMetadata() {
    if (!hasMeta_) return;
    if (!metaReadable_) return Problem("Sprite settings " + metaPath_.string() + " can't be read.");
    try {
      meta_ = nlohmann::json::parse(metaText_);
      if (!meta_.is_object()) throw std::runtime_error("not an object");
    } catch (const std::exception& e) {
      meta_ = nlohmann::json::object();
      Problem("Sprite settings " + metaPath_.string() + " are not valid JSON (" + e.what() + ").");
    }
  }

  // A set's entry under "sets" in the settings, or null.
  const nlohmann::json* SetSettings(std::string_view set) const {
    auto sets = meta_.find("sets");
    if (sets == meta_.end() || !sets->is_object()) return nullptr;
    auto it = sets->find(std::string(set));
    return it != sets->end() && it->is_object() ? &*it : nullptr;
  }

  bool FirstSet(std::string_view set) const {
    const nlohmann::json* s = SetSettings(set);
    if (!s) return false;
    auto first = s->find("first");
    return first != s->end() && first->is_boolean() && first->get<bool>();
  }

  // Sizes every file from what it declares (PNGs are decoded here, on this thread: SDL_image's
  // PNG path initialises itself on use, which is not safe on several threads, and they are few
  // and quick). A file that can't be used now gets the placeholder.
  void Plan() {
    Slot ph;
    ph.name = "placeholder";
    ph.width = ph.height = 64;
    Fill(ph.rgba, 64, 64, true);
    ph.pixelsPerUnit = o_.worldPixelsPerUnit;
    ph.placeholder = true;
    Slot phCanvas = ph;
    phCanvas.name = "placeholder_ui";
    phCanvas.pixelsPerUnit = 1.f;
    Slot white;
    white.name = "white";
    white.width = white.height = 8;
    Fill(white.rgba, 8, 8, false);
    white.pixelsPerUnit = 1.f;
    // Flat colour is mostly UI, which samples nearest: the white square batches with it.
    white.filter = TextureFilter::Nearest;
    slots_ = {std::move(ph), std::move(phCanvas), std::move(white)};
    builtins_ = static_cast<int>(slots_.size());

    const int maxSide = o_.pageSize - 2 * o_.padding;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      const Source& src = sources_[i];
      Slot s;
      s.name = src.name;
      s.source = static_cast<int>(i);
      if (!src.readable) {
        Missing(src, "can't be read" + src.unreadable);
        continue;
      }
      float rasterScale = 1.f;
      if (!src.svg) {
        SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
        SDL_Surface* decoded = image::Load_RW(rw, 1);
        if (decoded &&
            (decoded->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(decoded))) {
          SDL_Surface* conv = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
          SDL_FreeSurface(decoded);
          decoded = conv;
        }
        if (!decoded) {
          Missing(src, std::string("can't be decoded (") + IMG_GetError() + ")");
          continue;
        }
        s.surface.reset(decoded, SDL_FreeSurface);
        s.width = decoded->w;
        s.height = decoded->h;
        if (s.width > maxSide || s.height > maxSide) {
          Missing(src, "is larger than an atlas page");
          continue;
        }
      } else {
        SvgHeader& h = s.header;
        h = ReadSvgHeader(src.bytes);
        if (h.width <= 0 || h.height <= 0) {
          Missing(src, "has no width and height");
          continue;
        }
        float scale = o_.quality;
        // Never larger than a page: shrink the raster, the size in units stays.
        float fit = std::min(maxSide / (h.width * scale), maxSide / (h.height * scale));
        if (fit < 1.f) scale *= fit;
        // What is asked of the rasteriser; it scales uniformly (the smaller of the two fits)
        // from the top-left, so the art covers exactly declared size x that scale and the
        // raster is that, rounded up, as SDL_image works it out.
        const int askW = std::max(1, static_cast<int>(std::ceil(h.width * scale - 1e-3f)));
        const int askH = std::max(1, static_cast<int>(std::ceil(h.height * scale - 1e-3f)));
        rasterScale = std::min(askW / h.width, askH / h.height);
        s.width = std::clamp(static_cast<int>(std::ceil(h.width * rasterScale)), 1, askW);
        s.height = std::clamp(static_cast<int>(std::ceil(h.height * rasterScale)), 1, askH);
        s.usedWidth = std::min<float>(s.width, h.width * rasterScale);
        s.usedHeight = std::min<float>(s.height, h.height * rasterScale);
        if (h.hasPivot) s.pivot = h.pivot;
        if (h.hasBorder) std::copy(h.border, h.border + 4, s.border);
        PlanBands(src, s);
      }
      s.pixelsPerUnit = (src.canvas ? 1.f : o_.worldPixelsPerUnit) * rasterScale;
      for (float& b : s.border) b *= rasterScale;
      ApplyMetadata(s, rasterScale);
      slots_.push_back(std::move(s));
    }
  }

  // Splits a costly drawing into bands when its root element can be rewritten safely: plain
  // pixel sizes and a viewBox of the same shape, so only the rows shown change.
  void PlanBands(const Source& src, Slot& s) const {
    const SvgHeader& h = s.header;
    if (!h.plainTag || !h.wholeNumberSize || !RootComesFirst(src.bytes, h.tagStart)) return;
    float vx = 0.f, vy = 0.f, vw = h.width, vh = h.height;
    if (h.hasViewBox) {
      vx = h.viewBox[0];
      vy = h.viewBox[1];
      vw = h.viewBox[2];
      vh = h.viewBox[3];
      if (vw <= 0.f || vh <= 0.f || std::abs(vw * h.height - vh * h.width) > 1e-6f * vw * h.height)
        return;
    }
    double cost = RasterCost(src.bytes, s.width, s.height);
    int bands = std::min(static_cast<int>(std::ceil(cost / kBandCost)), s.height / kMinBandRows);
    if (bands < 2) return;
    const float scale = std::min(s.width / h.width, s.height / h.height);
    s.originX = vx;
    s.originY = vy;
    s.bandPixelsPerUnit = scale * std::min(h.width / vw, h.height / vh);
    s.bandRows = (s.height + bands - 1) / bands;
    s.bands = (s.height + s.bandRows - 1) / s.bandRows;
  }

  // "nearest" or "linear"; anything else leaves `filter` as it is.
  static void ReadFilter(const nlohmann::json& settings, TextureFilter& filter) {
    auto f = settings.find("filter");
    if (f == settings.end() || !f->is_string()) return;
    if (*f == "nearest") filter = TextureFilter::Nearest;
    if (*f == "linear") filter = TextureFilter::Linear;
  }

  void ApplyMetadata(Slot& s, float rasterScale) {
    // A set (the sprite's first folder) may give its filter; the sprite's own entry wins.
    if (const nlohmann::json* set = SetSettings(SetOf(s))) ReadFilter(*set, s.filter);
    auto it = meta_.find(s.name);
    if (it == meta_.end() || !it->is_object()) return;
    ReadFilter(*it, s.filter);
    auto pivot = it->find("pivot");
    if (pivot != it->end() && pivot->is_array() && pivot->size() == 2 && (*pivot)[0].is_number() &&
        (*pivot)[1].is_number())
      s.pivot = {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
    auto border = it->find("border");
    if (border != it->end() && border->is_array() && border->size() == 4)
      for (int i = 0; i < 4; ++i)
        if ((*border)[i].is_number()) s.border[i] = (*border)[i].get<float>() * rasterScale;
  }

  // A file that could not be used: its name gets the placeholder.
  void Missing(const Source& src, const std::string& why) {
    Problem("Sprite file " + src.path.string() + " " + why + "; using a placeholder.");
    aliases_.emplace_back(src.name, src.canvas ? 1 : 0);
  }

  // The top folder a sprite belongs to ("ui" for "ui/button").
  static std::string_view SetOf(const Slot& s) {
    std::string_view n = s.name;
    return n.substr(0, n.find('/'));
  }

  void Pack() {
    atlas::ShelfPacker packer(o_.pageSize, o_.padding);
    auto place = [&](Slot& s) {
      atlas::ShelfPlacement at = packer.Place(s.width, s.height);
      s.page = at.page;
      s.x = at.x;
      s.y = at.y;
    };
    for (int i = 0; i < builtins_; ++i) place(slots_[i]);
    // Set by set (their pages are loaded as they are first drawn); within a set tallest first
    // keeps the shelves full; ties by name, so every build packs alike.
    std::vector<Slot*> order;
    for (std::size_t i = builtins_; i < slots_.size(); ++i) order.push_back(&slots_[i]);
    std::stable_sort(order.begin(), order.end(), [](const Slot* a, const Slot* b) {
      if (SetOf(*a) != SetOf(*b)) return SetOf(*a) < SetOf(*b);
      return a->height > b->height;
    });
    std::string_view set;
    for (Slot* s : order) {
      if (s == order.front() || SetOf(*s) != set) packer.StartNewPage();
      set = SetOf(*s);
      place(*s);
    }
    const std::vector<int>& pageUsed = packer.PageHeights();
    const std::vector<int> pageWidths = packer.PageWidths();
    atlas_.pages_.resize(pageUsed.size());
    for (std::size_t p = 0; p < pageUsed.size(); ++p) {
      // Only as wide and as tall as it is used.
      atlas_.pages_[p].width = std::max(1, pageWidths[p]);
      atlas_.pages_[p].height = std::max(1, pageUsed[p]);
    }
  }

  Sprite ToSprite(const Slot& slot) const {
    const AtlasPage& page = atlas_.pages_[slot.page];
    Sprite s;
    s.name = slot.name;
    s.texture = WithFilter(slot.page, slot.filter);
    float w = slot.usedWidth > 0.f ? slot.usedWidth : static_cast<float>(slot.width);
    float h = slot.usedHeight > 0.f ? slot.usedHeight : static_cast<float>(slot.height);
    s.rect = {static_cast<float>(slot.x), static_cast<float>(slot.y), w, h};
    s.uvMin = {slot.x / static_cast<float>(page.width), slot.y / static_cast<float>(page.height)};
    s.uvMax = {(slot.x + w) / static_cast<float>(page.width),
               (slot.y + h) / static_cast<float>(page.height)};
    s.pivot = slot.pivot;
    s.pixelsPerUnit = slot.pixelsPerUnit;
    s.borderLeft = slot.border[0];
    s.borderBottom = slot.border[1];
    s.borderRight = slot.border[2];
    s.borderTop = slot.border[3];
    s.placeholder = slot.placeholder;
    return s;
  }

  void Publish() {
    auto& map = atlas_.sprites_;
    for (const Slot& s : slots_) map.emplace(s.name, ToSprite(s));
    atlas_.placeholder_ = &map.at("placeholder");
    atlas_.placeholderCanvas_ = &map.at("placeholder_ui");
    atlas_.white_ = &map.at("white");
    for (auto& [name, canvas] : aliases_) {
      Sprite s = canvas ? *atlas_.placeholderCanvas_ : *atlas_.placeholder_;
      s.name = name;
      map.emplace(name, std::move(s));
    }
  }

  // Every task of a page, page after page; within a page the longest first, so no thread is
  // left with a big file at the end of it.
  std::vector<Task> TasksOf(const std::vector<int>& pages) const {
    std::vector<int> rank(atlas_.pages_.size(), -1);
    for (std::size_t i = 0; i < pages.size(); ++i) rank[pages[i]] = static_cast<int>(i);
    std::vector<Task> tasks;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const Slot& s = slots_[i];
      if (rank[s.page] < 0) continue;
      const std::string* bytes = s.source >= 0 ? &sources_[s.source].bytes : nullptr;
      if (s.bands > 0) {
        for (int b = 0; b < s.bands; ++b)
          tasks.push_back({static_cast<int>(i), b, RasterCost(*bytes, s.width, s.bandRows)});
      } else {
        const bool svg = bytes && !s.surface;
        tasks.push_back({static_cast<int>(i), -1,
                         svg ? RasterCost(*bytes, s.width, s.height)
                             : static_cast<double>(s.width) * s.height});
      }
    }
    std::stable_sort(tasks.begin(), tasks.end(), [&](const Task& a, const Task& b) {
      const int pa = rank[slots_[a.slot].page], pb = rank[slots_[b.slot].page];
      return pa != pb ? pa < pb : a.cost > b.cost;
    });
    return tasks;
  }

  // The pages the first frame may draw (the built-ins' and the first sets') are rasterised
  // now; without a deferred rest, every page is.
  void RasteriseFirstPages() {
    const int count = static_cast<int>(atlas_.pages_.size());
    std::vector<char> first(count, o_.deferRest ? 0 : 1);
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (static_cast<int>(i) < builtins_ || FirstSet(SetOf(slots_[i]))) first[slots_[i].page] = 1;
    std::vector<int> now;
    for (int p = 0; p < count; ++p) (first[p] ? now : deferred_).push_back(p);

    // SDL works out the CPU's SIMD alignment on first use without a lock, and every surface
    // allocation reads it: settle it here before any worker allocates. And surfaces share
    // their pixel format from a list SDL keeps: holding RGBA32's while workers run means they
    // only take references to one this thread made, never create or free it.
    SDL_SIMDGetAlignment();
    rgba32_.reset(SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32));

    // Pages are made side by side: each is megabytes of fresh memory, and the sprites on one
    // never touch another.
    atlas::ParallelFor(static_cast<int>(now.size()), threads_, [&](int i) {
      AtlasPage& page = atlas_.pages_[now[i]];
      atlas::SizePixelBuffer(page.rgba, static_cast<std::size_t>(page.width) * page.height * 4);
    });
    const std::vector<Task> tasks = TasksOf(now);
    std::vector<std::string> problem(tasks.size());
    atlas::ParallelFor(static_cast<int>(tasks.size()), threads_, [&](int i) {
      Slot& s = slots_[tasks[i].slot];
      problem[i] = RunTask(tasks[i], s, s.source >= 0 ? &sources_[s.source] : nullptr, o_.padding,
                           atlas_.pages_[s.page]);
    });
    std::vector<std::string> problemOf(slots_.size());
    for (std::size_t i = 0; i < tasks.size(); ++i)
      if (!problem[i].empty() && problemOf[tasks[i].slot].empty())
        problemOf[tasks[i].slot] = problem[i];
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (!problemOf[i].empty())
        laterProblems_.push_back("Sprite file " + sources_[slots_[i].source].path.string() + " " +
                                 problemOf[i] + "; it shows the magenta checker.");
    for (const Slot& s : slots_)
      if (s.bands > 0 && first[s.page]) ++atlas_.stats_.bandedFiles;
    atlas_.stats_.rasterTasks = static_cast<int>(tasks.size());
    atlas_.stats_.deferredPages = static_cast<int>(deferred_.size());
  }

  // Pages first, the index last, so a reader never sees half an entry.
  bool Store(const std::string& key, std::string* why) {
    const int count = atlas_.PageCount();
    std::vector<std::string> failed(count);
    const int perPage = std::max(1, threads_ / std::max(1, count));
    atlas::ParallelFor(count, threads_, [&](int i) {
      o_.cache->StorePage(key, i, atlas_.pages_[i], perPage, &failed[i]);
    });
    for (const std::string& f : failed)
      if (!f.empty()) {
        *why = f;
        return false;
      }
    return o_.cache->StoreIndex(key, o_.pageSize, Entry(), why);
  }

  // The index of the entry: the pages' sizes, every sprite and the problems.
  StoredAtlas Entry() const {
    StoredAtlas e;
    for (const AtlasPage& p : atlas_.pages_) e.pages.push_back({p.width, p.height, {}});
    for (const auto& [name, s] : atlas_.sprites_) e.sprites.push_back(s);
    e.problems = atlas_.problems_;
    return e;
  }

  void StartRest(const std::string& key, const std::string& stamp) {
    for (const std::string& p : laterProblems_) Problem(p);
    auto rest = std::make_unique<TextureAtlas::Rest>();
    TextureAtlas::Rest& r = *rest;
    const int count = atlas_.PageCount();
    r.mine.assign(count, 0);
    for (int p : deferred_) r.mine[p] = 1;
    r.tasks = TasksOf(RestOrder());
    for (const AtlasPage& p : atlas_.pages_) r.pages.push_back({p.width, p.height, {}});
    r.firstPages = &atlas_.pages_;
    r.store = key.empty() || image::Unavailable() ? nullptr : o_.cache;
    r.key = key;
    r.stamp = stamp;
    r.pageSize = o_.pageSize;
    r.padding = o_.padding;
    r.threads = threads_;
    r.entry = Entry();
    r.problemOf.assign(slots_.size(), {});
    for (std::size_t i = builtins_; i < slots_.size(); ++i)
      if (r.mine[slots_[i].page] && slots_[i].bands > 0) ++atlas_.stats_.bandedFiles;
    // Problem lines name files by path, as the ones made now do.
    for (Slot& s : slots_)
      if (s.source >= 0) s.name = sources_[s.source].path.string();
    r.sources = std::move(sources_);
    r.slots = std::move(slots_);
    r.rgba32 = std::move(rgba32_);
    r.done.assign(count, 0);
    r.stored.assign(count, 0);
    r.waitedFor.assign(count, 0);
    for (int p = 0; p < count; ++p)
      if (!r.mine[p]) r.done[p] = 1;
    atlas_.rest_ = std::move(rest);
  }

  // The rest's pages in the order they are made. A page is held from its first task to its
  // last, and the next one opens while the other threads finish it, so the largest pages take
  // turns with the smallest: two large ones are never held at once.
  std::vector<int> RestOrder() const {
    std::vector<int> bySize = deferred_;
    auto area = [&](int p) {
      return static_cast<std::int64_t>(atlas_.pages_[p].width) * atlas_.pages_[p].height;
    };
    std::stable_sort(bySize.begin(), bySize.end(), [&](int a, int b) { return area(a) > area(b); });
    std::vector<int> order;
    for (std::size_t lo = 0, hi = bySize.size(); lo < hi;) {
      order.push_back(bySize[lo++]);
      if (lo < hi) order.push_back(bySize[--hi]);
    }
    return order;
  }

  TextureAtlas& atlas_;
  const AtlasOptions& o_;
  int threads_ = 1;
  fs::path metaPath_;
  bool hasMeta_ = false, metaReadable_ = false, folderFound_ = false;
  std::string metaText_;
  nlohmann::json meta_ = nlohmann::json::object();
  std::vector<Source> sources_;
  std::vector<Slot> slots_;
  int builtins_ = 0;
  std::vector<int> deferred_;
  std::vector<std::string> laterProblems_;
  std::vector<std::pair<std::string, int>> aliases_;
  std::unique_ptr<SDL_PixelFormat, void (*)(SDL_PixelFormat*)> rgba32_{nullptr, SDL_FreeFormat};
};

TextureAtlas::TextureAtlas() = default;

TextureAtlas::~TextureAtlas() {
  if (rest_ && rest_->thread.joinable()) {
    rest_->cancel = true;
    rest_->thread.join();
  }
}

std::unique_ptr<TextureAtlas> TextureAtlas::Build(const AtlasOptions& options) {
  std::unique_ptr<TextureAtlas> atlas(new TextureAtlas());
  atlas->options_ = options;
  atlas->options_.quality = std::clamp(options.quality, 0.05f, 8.f);
  atlas->options_.pageSize = std::max(options.pageSize, 128);
  atlas->options_.padding = std::clamp(options.padding, 0, 16);
  atlas->options_.threads = std::clamp(options.threads, 0, 64);
  AtlasBuilder(*atlas).Run();
  return atlas;
}

bool TextureAtlas::Ready() const {
  return !rest_ || rest_->finished;
}

bool TextureAtlas::PageReady(int index) const {
  if (index < 0 || index >= PageCount()) return false;
  if (!rest_ || rest_->finished) return true;
  std::lock_guard<std::mutex> lock(rest_->m);
  return rest_->done[index] != 0;
}

void TextureAtlas::Poll() const {
  if (!rest_ || rest_->taken) return;
  rest_->Launch();
  // The pages made before the first frame (the logo's among them) are in the store as soon as
  // the rest begins: a process that reads its pages from there lets them go now, as it does the
  // rest's, rather than hold them through the rasters and then the whole run. Here, on the
  // main thread, since ReadPages copies from them.
  if (options_.pixelsFromStore && rest_->firstStored && !rest_->firstReleased) {
    rest_->firstReleased = true;
    bool freed = false;
    for (std::size_t p = 0; p < pages_.size(); ++p) {
      if (rest_->mine[p] || pages_[p].rgba.empty()) continue;
      std::vector<std::uint8_t>().swap(pages_[p].rgba);
      freed = true;
    }
#if defined(__GLIBC__)
    if (freed) malloc_trim(0);
#endif
  }
  if (!rest_->finished) return;
  Rest& r = *rest_;
  if (r.thread.joinable()) r.thread.join();
  r.taken = true;
  std::lock_guard<std::mutex> lock(r.m);
  for (const std::string& p : r.problems) {
    LogWarning(p);
    problems_.push_back(p);
  }
  stats_.rasterTasks += r.rasterTasks;
  stats_.rasterMs += r.ms;
  stats_.restMs = r.ms;
  stats_.cacheWritten = r.indexWritten;
  if (r.indexWritten) storeKey_ = r.key;
  if (!r.indexWritten && !r.storeWhy.empty())
    LogInfo("The sprite cache was not written (" + r.storeWhy +
            "); the art is rasterised again at the next start.");
}

void TextureAtlas::WaitReady() const {
  if (!rest_) return;
  rest_->Launch();
  {
    std::unique_lock<std::mutex> lock(rest_->m);
    rest_->cv.wait(lock, [&] { return rest_->finished.load(); });
  }
  Poll();
}

const Sprite* TextureAtlas::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

const Sprite* TextureAtlas::Get(std::string_view name) const {
  if (const Sprite* s = Find(name)) return s;
  std::string key(name);
  if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
    warned_.push_back(key);
    LogWarning("Sprite '" + key + "' not found (no " + (options_.root / key).string() +
               ".svg, .svgz or .png); using a placeholder.");
  }
  std::string first = key.substr(0, key.find('/'));
  bool canvas = std::find(options_.canvasFolders.begin(), options_.canvasFolders.end(), first) !=
                options_.canvasFolders.end();
  return &Placeholder(canvas);
}

bool TextureAtlas::ReadPage(int index, std::uint8_t* dst, int pitch) const {
  if (index < 0 || index >= PageCount()) return false;
  std::vector<PageTarget> targets(pages_.size());
  targets[index] = {dst, pitch};
  return ReadPages(targets);
}

bool TextureAtlas::ReadPages(const std::vector<PageTarget>& targets) const {
  if (targets.size() > pages_.size()) return false;
  const int count = static_cast<int>(targets.size());
  // A page the rest has not made yet is waited for: half made, it would draw as garbage.
  if (rest_ && !rest_->finished) {
    rest_->Launch();
    for (int i = 0; i < count; ++i) {
      if (!targets[i].dst || !rest_->mine[i]) continue;
      std::unique_lock<std::mutex> lock(rest_->m);
      if (rest_->done[i]) continue;
      const auto start = Clock::now();
      rest_->cv.wait(lock, [&] { return rest_->done[i] != 0; });
      lock.unlock();
      if (!rest_->waitedFor[i]) {
        rest_->waitedFor[i] = 1;
        LogInfo("Sprite page " + std::to_string(i) + " was wanted before it was made; waited " +
                std::to_string(static_cast<int>(MsSince(start))) + " ms for it.");
      }
    }
  }
  Poll();
  auto fits = [&](int i) {
    const PageTarget& t = targets[i];
    return t.dst && t.pitch >= pages_[i].width * 4;
  };
  auto full = [&](const AtlasPage& p) {
    return p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * 4;
  };
  auto copyRows = [&](int i, const std::vector<std::uint8_t>& rgba) {
    const std::size_t rowBytes = static_cast<std::size_t>(pages_[i].width) * 4;
    for (int y = 0; y < pages_[i].height; ++y)
      std::memcpy(targets[i].dst + static_cast<std::size_t>(y) * targets[i].pitch,
                  rgba.data() + y * rowBytes, rowBytes);
  };
  // Held pages are copied and stored ones decoded side by side; what fails is redone below.
  // A page of the rest is done by now, and its worker never touches it again.
  std::vector<std::string> failed(targets.size());
  std::vector<char> done(targets.size(), 0);
  const int threads = options_.threads > 0 ? options_.threads : atlas::DefaultThreadCount();
  const int asked = static_cast<int>(
      std::count_if(targets.begin(), targets.end(), [](const PageTarget& t) { return t.dst; }));
  const int perPage = std::max(1, threads / std::max(1, asked));
  atlas::ParallelFor(count, asked > 1 ? threads : 1, [&](int i) {
    if (!targets[i].dst) return;
    if (!fits(i)) {
      failed[i] = "no room";
      return;
    }
    const AtlasPage& page = pages_[i];
    const bool restPage = rest_ && rest_->mine[i];
    if (full(page)) {
      copyRows(i, page.rgba);
      done[i] = 1;
    } else if (restPage && full(rest_->pages[i])) {
      copyRows(i, rest_->pages[i].rgba);
      done[i] = 1;
    } else if ((restPage && rest_->stored[i]) || (!restPage && rest_ && rest_->firstStored)) {
      if (options_.cache->LoadPage(rest_->key, i, page.width, page.height, targets[i].dst,
                                   targets[i].pitch, perPage, &failed[i]))
        done[i] = 1;
    } else if (!options_.cache || storeKey_.empty()) {
      failed[i] = "not kept anywhere";
    } else if (options_.cache->LoadPage(storeKey_, i, page.width, page.height, targets[i].dst,
                                        targets[i].pitch, perPage, &failed[i])) {
      done[i] = 1;
    }
  });
  std::unique_ptr<TextureAtlas> rebuilt;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    if (!targets[i].dst || done[i]) continue;
    if (!fits(i)) {
      ok = false;
      continue;
    }
    LogInfo("Sprite page " + std::to_string(i) + " could not be read back (" + failed[i] +
            "); rasterising the art again.");
    if (!rebuilt) {
      // Same files and settings, so the same layout: only the pixels are wanted.
      AtlasOptions again = options_;
      again.cache = nullptr;
      again.deferRest = false;
      rebuilt = Build(again);
    }
    if (rebuilt->PageCount() != PageCount() || rebuilt->Page(i).width != pages_[i].width ||
        rebuilt->Page(i).height != pages_[i].height) {
      LogError("Sprite page " + std::to_string(i) +
               " is lost: the art changed since the atlas was built.");
      ok = false;
      continue;
    }
    copyRows(i, rebuilt->Page(i).rgba);
  }
  return ok;
}

std::vector<std::uint8_t> TextureAtlas::PagePixels(int index) const {
  std::vector<std::uint8_t> out;
  if (index < 0 || index >= PageCount()) return out;
  const AtlasPage& page = pages_[index];
  out.resize(static_cast<std::size_t>(page.width) * page.height * 4);
  if (!ReadPage(index, out.data(), page.width * 4)) out.clear();
  return out;
}

void TextureAtlas::ReleasePixels() {
  WaitReady();
  for (AtlasPage& p : pages_) std::vector<std::uint8_t>().swap(p.rgba);
  if (rest_)
    for (AtlasPage& p : rest_->pages) std::vector<std::uint8_t>().swap(p.rgba);
}

bool TextureAtlas::HoldsPixels() const {
  auto holds = [](const std::vector<AtlasPage>& pages) {
    return std::any_of(pages.begin(), pages.end(),
                       [](const AtlasPage& p) { return !p.rgba.empty(); });
  };
  if (holds(pages_)) return true;
  if (!rest_) return false;
  std::lock_guard<std::mutex> lock(rest_->m);
  for (std::size_t i = 0; i < rest_->pages.size(); ++i)
    if (rest_->done[i] && !rest_->pages[i].rgba.empty()) return true;
  return false;
}

const Sprite& TextureAtlas::Placeholder(bool canvasUnits) const {
  return canvasUnits ? *placeholderCanvas_ : *placeholder_;
}

}  // namespace engine
