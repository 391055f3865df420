#include "engine/render/texture_atlas.h"

#include <SDL.h>
#include "engine/render/image_library.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/content_hash.h"
#include "engine/render/parallel_for.h"
#include "engine/render/pixel_buffer.h"
#include "engine/render/shelf_packer.h"
#include "engine/render/svg_bands.h"
#include "engine/render/svg_header.h"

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

// Bumped whenever the way pixels are made changes, so older stored atlases miss.
constexpr int kPixelsVersion = 3;

bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// A rasterised image waiting to be packed. Its pixels are its own rows, or the rasteriser's
// surface as it came (RGBA32), which saves copying tens of megabytes.
struct Image {
  std::string name;
  int width = 0, height = 0;
  // The part the art covers (a fraction of a pixel less than the raster at odd scales).
  float usedWidth = 0.f, usedHeight = 0.f;
  std::vector<std::uint8_t> rgba;
  std::shared_ptr<SDL_Surface> surface;
  float pixelsPerUnit = 100.f;
  Vec2 pivot{0.5f, 0.5f};
  float border[4] = {0, 0, 0, 0};
  bool placeholder = false;
  TextureFilter filter = TextureFilter::Linear;
  // Placement.
  int page = -1, x = 0, y = 0;

  const std::uint8_t* Row(int row) const {
    if (surface) return static_cast<const std::uint8_t*>(surface->pixels) + row * surface->pitch;
    return &rgba[static_cast<std::size_t>(row) * width * 4];
  }
};

// Keeps an RGBA32 surface as the image's pixels.
void Adopt(SDL_Surface* s, Image& img) {
  img.width = s->w;
  img.height = s->h;
  img.surface.reset(s, SDL_FreeSurface);
}

// Copies `rows` rows of an RGBA32 surface into tightly packed rows.
void CopyRows(const SDL_Surface* s, int rows, std::uint8_t* dst) {
  const std::size_t rowBytes = static_cast<std::size_t>(s->w) * 4;
  for (int row = 0; row < rows; ++row)
    std::memcpy(dst + row * rowBytes, static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch,
                rowBytes);
}

// Takes the surface. Converting pixel formats goes through SDL's blitters, so only the main
// thread calls this for surfaces that are not RGBA32 already.
bool FromSurface(SDL_Surface* s, Image& img) {
  if (!s) return false;
  if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(s)) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return false;
    s = conv;
  }
  Adopt(s, img);
  return true;
}

void Fill(Image& img, int w, int h, bool checker) {
  img.width = w;
  img.height = h;
  img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      if (!checker) continue;
      bool dark = ((x * 2 / w) + (y * 2 / h)) % 2 == 1;
      p[0] = dark ? 40 : 255;
      p[1] = 0;
      p[2] = dark ? 40 : 255;
      p[3] = 255;
    }
}

}  // namespace

// Reads the files, packs them and fills the atlas.
class AtlasBuilder {
 public:
  AtlasBuilder(TextureAtlas& atlas) : atlas_(atlas), o_(atlas.options_) {}

  void Run() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto since = [](Clock::time_point t) {
      return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    AtlasBuildStats& stats = atlas_.stats_;
    threads_ = o_.threads > 0 ? o_.threads : atlas::DefaultThreadCount();
    stats.threads = threads_;
    // Built-ins first, so they sit on page 0 with the first sprites.
    Image ph;
    ph.name = "placeholder";
    Fill(ph, 64, 64, true);
    ph.pixelsPerUnit = o_.worldPixelsPerUnit;
    ph.placeholder = true;
    Image phCanvas = ph;
    phCanvas.name = "placeholder_ui";
    phCanvas.pixelsPerUnit = 1.f;
    Image white;
    white.name = "white";
    Fill(white, 8, 8, false);
    white.pixelsPerUnit = 1.f;
    // Flat colour is mostly UI, which samples nearest: the white square batches with it.
    white.filter = TextureFilter::Nearest;
    builtins_ = {std::move(ph), std::move(phCanvas), std::move(white)};

    ReadSources();
    stats.files = static_cast<int>(sources_.size());
    std::string key;
    if (o_.cache && folderFound_) key = CacheKey();
    stats.readMs = since(start);
    if (!key.empty()) {
      auto t = Clock::now();
      stats.fromCache = FromCache(key);
      stats.cacheMs = since(t);
      if (stats.fromCache) {
        atlas_.storeKey_ = key;
        stats.totalMs = since(start);
        return;
      }
    }
    auto t = Clock::now();
    ReadMetadata();
    Rasterise();
    stats.rasterMs = since(t);
    t = Clock::now();
    Pack();
    Publish();
    images_.clear();  // the rasters' memory goes back before the pages are written out
    stats.packMs = since(t);
    // Placeholders made for want of SDL2_image are not the art: the next start tries again.
    if (!key.empty() && !image::Unavailable()) {
      t = Clock::now();
      std::string why;
      stats.cacheWritten = o_.cache->Store(key, atlas_, threads_, &why);
      if (stats.cacheWritten) atlas_.storeKey_ = key;
      if (!stats.cacheWritten)
        LogInfo("The sprite cache was not written (" + why + "); the art is rasterised again " +
                "at the next start.");
      stats.cacheMs += since(t);
    }
    stats.totalMs = since(start);
  }

 private:
  // A sprite file as read from the folder.
  struct Source {
    fs::path path;
    std::string name;  // "world/coal"
    bool svg = false;
    bool canvas = false;
    bool readable = false;
    std::string bytes;
  };

  // One file's raster on its way: the header, the sizes asked for and what came back.
  struct Raster {
    SvgHeader header;
    int width = 0, height = 0;  // asked of the rasteriser
    float scale = 1.f;          // raster pixels per declared pixel
    Image img;
    SDL_Surface* unconverted = nullptr;  // not RGBA32: converted on the main thread
    std::string error;                   // why it failed, when it did
    // Bands: the image is allocated up front and each band fills its rows.
    float originX = 0.f, originY = 0.f, pixelsPerUnit = 1.f;
    int bandRows = 0;
    std::vector<char> bandFailed;
  };

  struct Task {
    int file = 0;
    int band = -1;  // -1: the whole file
    double cost = 0.0;
  };

  bool IsCanvas(const std::string& name) const {
    std::string first = name.substr(0, name.find('/'));
    return std::find(o_.canvasFolders.begin(), o_.canvasFolders.end(), first) !=
           o_.canvasFolders.end();
  }

  void Problem(const std::string& what) {
    LogWarning(what);
    atlas_.problems_.push_back(what);
  }

  void ReadSources() {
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
      if (ext == ".svg" || ext == ".png") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (fs::path& f : files) {
      Source s;
      fs::path rel = f.lexically_relative(o_.root);
      s.name = rel.replace_extension().generic_string();
      s.canvas = IsCanvas(s.name);
      std::string ext = f.extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      s.svg = ext == ".svg";
      s.readable = ReadFile(f, s.bytes);
      s.path = std::move(f);
      sources_.push_back(std::move(s));
    }
  }

  // Everything the pixels and the sprite table depend on.
  std::string CacheKey() const {
    atlas::ContentHash h;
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
    for (const Source& s : sources_) {
      h.AddField(s.path.lexically_relative(o_.root).generic_string());
      h.AddNumber(s.readable ? 1 : 0);
      h.AddField(s.bytes);
    }
    return h.Hex();
  }

  bool FromCache(const std::string& key) {
    StoredAtlas cached;
    std::string why;
    if (!o_.cache->Load(key, o_.pageSize, threads_, !o_.pixelsFromStore, cached, &why)) {
      if (!why.empty())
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

  // Sizes every file, rasterises them on the worker threads, then takes the results in file
  // order on this thread, so the atlas and its warnings never depend on the threads.
  void Rasterise() {
    std::vector<Raster> rasters(sources_.size());
    std::vector<Task> tasks;
    const int maxSide = o_.pageSize - 2 * o_.padding;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      const Source& src = sources_[i];
      Raster& r = rasters[i];
      r.img.name = src.name;
      if (!src.readable) {
        r.error = "can't be read";
        continue;
      }
      if (!src.svg) {
        // SDL_image's PNG path initialises itself on use, which is not safe on several
        // threads; PNGs are few and quick, so they decode here.
        SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
        if (!FromSurface(image::Load_RW(rw, 1), r.img))
          r.error = std::string("can't be decoded (") + IMG_GetError() + ")";
        continue;
      }
      SvgHeader& h = r.header;
      h = ReadSvgHeader(src.bytes);
      if (h.width <= 0 || h.height <= 0) {
        r.error = "has no width and height";
        continue;
      }
      float rasterScale = o_.quality;
      // Never larger than a page: shrink the raster, the size in units stays.
      float fit = std::min(maxSide / (h.width * rasterScale), maxSide / (h.height * rasterScale));
      if (fit < 1.f) rasterScale *= fit;
      // The rasteriser scales uniformly (the smaller of the two fits) from the top-left, so
      // the art covers exactly declared size x that scale; the rect keeps the fraction.
      r.width = std::max(1, static_cast<int>(std::ceil(h.width * rasterScale - 1e-3f)));
      r.height = std::max(1, static_cast<int>(std::ceil(h.height * rasterScale - 1e-3f)));
      r.scale = std::min(r.width / h.width, r.height / h.height);
      PlanBands(src, r);
      if (r.bandRows > 0) {
        ++atlas_.stats_.bandedFiles;
        int bands = static_cast<int>(r.bandFailed.size());
        for (int b = 0; b < bands; ++b)
          tasks.push_back({static_cast<int>(i), b, RasterCost(src.bytes, r.img.width, r.bandRows)});
      } else {
        tasks.push_back({static_cast<int>(i), -1, RasterCost(src.bytes, r.width, r.height)});
      }
    }

    // SDL works out the CPU's SIMD alignment on first use without a lock, and every surface
    // allocation reads it: settle it here before the workers allocate theirs. And surfaces
    // share their pixel format from a list SDL keeps: holding RGBA32's for the whole pass
    // means workers only take references to one this thread made, never create or free it.
    SDL_SIMDGetAlignment();
    std::unique_ptr<SDL_PixelFormat, void (*)(SDL_PixelFormat*)> rgba32(
        SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32), SDL_FreeFormat);
    // Longest first, so no thread is left with a big file at the end.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const Task& a, const Task& b) { return a.cost > b.cost; });
    atlas::ParallelFor(static_cast<int>(tasks.size()), threads_,
                       [&](int t) { RunTask(tasks[t], rasters[tasks[t].file]); });

    // A drawing whose bands did not all come out is done whole, as it would have been.
    std::vector<Task> retries;
    for (std::size_t i = 0; i < rasters.size(); ++i) {
      Raster& r = rasters[i];
      if (r.bandRows > 0 &&
          std::find(r.bandFailed.begin(), r.bandFailed.end(), 1) != r.bandFailed.end()) {
        r.bandRows = 0;
        r.img.rgba.clear();
        retries.push_back({static_cast<int>(i), -1, 0.0});
      }
    }
    atlas::ParallelFor(static_cast<int>(retries.size()), threads_,
                       [&](int t) { RunTask(retries[t], rasters[retries[t].file]); });
    atlas_.stats_.rasterTasks = static_cast<int>(tasks.size() + retries.size());

    for (std::size_t i = 0; i < rasters.size(); ++i) Finish(sources_[i], rasters[i], maxSide);
  }

  // Splits a costly drawing into bands when its root element can be rewritten safely: plain
  // pixel sizes and a viewBox of the same shape, so only the rows shown change.
  void PlanBands(const Source& src, Raster& r) const {
    const SvgHeader& h = r.header;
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
    // The raster size exactly as SDL_image works it out for the whole file.
    float s =
        std::min(static_cast<float>(r.width) / h.width, static_cast<float>(r.height) / h.height);
    int sw = static_cast<int>(std::ceil(h.width * s));
    int sh = static_cast<int>(std::ceil(h.height * s));
    double cost = RasterCost(src.bytes, sw, sh);
    int bands = std::min(static_cast<int>(std::ceil(cost / kBandCost)), sh / kMinBandRows);
    if (bands < 2) return;
    r.originX = vx;
    r.originY = vy;
    r.pixelsPerUnit = s * std::min(h.width / vw, h.height / vh);
    r.bandRows = (sh + bands - 1) / bands;
    r.bandFailed.assign(static_cast<std::size_t>((sh + r.bandRows - 1) / r.bandRows), 0);
    r.img.width = sw;
    r.img.height = sh;
    atlas::SizePixelBuffer(r.img.rgba, static_cast<std::size_t>(sw) * sh * 4);
  }

  // On a worker thread: touches only its own raster (its own rows of it, for a band).
  void RunTask(const Task& t, Raster& r) const {
    const Source& src = sources_[t.file];
    if (t.band < 0) {
      SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
      SDL_Surface* s = rw ? image::LoadSizedSVG_RW(rw, r.width, r.height) : nullptr;
      if (rw) SDL_RWclose(rw);
      if (!s) {
        r.error = std::string("can't be decoded (") + IMG_GetError() + ")";
      } else if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(s)) {
        r.unconverted = s;
      } else {
        Adopt(s, r.img);
      }
      return;
    }
    const int y0 = t.band * r.bandRows;
    const int rows = std::min(r.bandRows, r.img.height - y0);
    std::string text =
        BandSvg(src.bytes, r.header, r.originX, r.originY, r.pixelsPerUnit, r.img.width, y0, rows);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = rw ? image::LoadSizedSVG_RW(rw, r.img.width, rows) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s || s->w != r.img.width || s->h < rows || s->format->format != SDL_PIXELFORMAT_RGBA32 ||
        SDL_MUSTLOCK(s)) {
      r.bandFailed[t.band] = 1;
    } else {
      CopyRows(s, rows, &r.img.rgba[static_cast<std::size_t>(y0) * r.img.width * 4]);
    }
    if (s) SDL_FreeSurface(s);
  }

  void Finish(const Source& src, Raster& r, int maxSide) {
    Image& img = r.img;
    if (r.unconverted && !FromSurface(r.unconverted, img))
      r.error = std::string("can't be decoded (") + SDL_GetError() + ")";
    if (!r.error.empty()) return Missing(img, src, r.error);
    float rasterScale = 1.f;
    if (src.svg) {
      rasterScale = r.scale;
      img.usedWidth = std::min<float>(img.width, r.header.width * rasterScale);
      img.usedHeight = std::min<float>(img.height, r.header.height * rasterScale);
      if (r.header.hasPivot) img.pivot = r.header.pivot;
      if (r.header.hasBorder) std::copy(r.header.border, r.header.border + 4, img.border);
    } else if (img.width > maxSide || img.height > maxSide) {
      return Missing(img, src, "is larger than an atlas page");
    }
    img.pixelsPerUnit = (src.canvas ? 1.f : o_.worldPixelsPerUnit) * rasterScale;
    for (float& b : img.border) b *= rasterScale;
    ApplyMetadata(img, rasterScale);
    images_.push_back(std::move(img));
  }

  // "nearest" or "linear"; anything else leaves `filter` as it is.
  static void ReadFilter(const nlohmann::json& settings, TextureFilter& filter) {
    auto f = settings.find("filter");
    if (f == settings.end() || !f->is_string()) return;
    if (*f == "nearest") filter = TextureFilter::Nearest;
    if (*f == "linear") filter = TextureFilter::Linear;
  }

  void ApplyMetadata(Image& img, float rasterScale) {
    // A set (the sprite's first folder) may give its filter; the sprite's own entry wins.
    auto sets = meta_.find("sets");
    if (sets != meta_.end() && sets->is_object()) {
      auto set = sets->find(img.name.substr(0, img.name.find('/')));
      if (set != sets->end() && set->is_object()) ReadFilter(*set, img.filter);
    }
    auto it = meta_.find(img.name);
    if (it == meta_.end() || !it->is_object()) return;
    ReadFilter(*it, img.filter);
    auto pivot = it->find("pivot");
    if (pivot != it->end() && pivot->is_array() && pivot->size() == 2 && (*pivot)[0].is_number() &&
        (*pivot)[1].is_number())
      img.pivot = {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
    auto border = it->find("border");
    if (border != it->end() && border->is_array() && border->size() == 4)
      for (int i = 0; i < 4; ++i)
        if ((*border)[i].is_number()) img.border[i] = (*border)[i].get<float>() * rasterScale;
  }

  // A file that could not be used: its name gets the placeholder.
  void Missing(const Image& img, const Source& src, const std::string& why) {
    Problem("Sprite file " + src.path.string() + " " + why + "; using a placeholder.");
    aliases_.emplace_back(img.name, src.canvas ? 1 : 0);
  }

  // The top folder a sprite belongs to ("ui" for "ui/button").
  static std::string_view SetOf(const Image& img) {
    std::string_view n = img.name;
    return n.substr(0, n.find('/'));
  }

  void Pack() {
    atlas::ShelfPacker packer(o_.pageSize, o_.padding);
    auto place = [&](Image& img) {
      atlas::ShelfPlacement at = packer.Place(img.width, img.height);
      img.page = at.page;
      img.x = at.x;
      img.y = at.y;
    };
    for (Image& b : builtins_) place(b);
    // Set by set (their pages are loaded as they are first drawn); within a set tallest first
    // keeps the shelves full; ties by name, so every build packs alike.
    std::vector<Image*> order;
    for (Image& i : images_) order.push_back(&i);
    std::stable_sort(order.begin(), order.end(), [](const Image* a, const Image* b) {
      if (SetOf(*a) != SetOf(*b)) return SetOf(*a) < SetOf(*b);
      return a->height > b->height;
    });
    std::string_view set;
    for (Image* i : order) {
      if (i == order.front() || SetOf(*i) != set) packer.StartNewPage();
      set = SetOf(*i);
      place(*i);
    }
    const std::vector<int>& pageUsed = packer.PageHeights();
    const std::vector<int> pageWidths = packer.PageWidths();

    atlas_.pages_.resize(pageUsed.size());
    std::vector<std::vector<Image*>> onPage(pageUsed.size());
    for (Image& b : builtins_) onPage[b.page].push_back(&b);
    for (Image& i : images_) onPage[i.page].push_back(&i);
    // Pages are filled side by side: each is megabytes of fresh memory, and the sprites on one
    // never touch another.
    atlas::ParallelFor(static_cast<int>(pageUsed.size()), threads_, [&](int p) {
      AtlasPage& page = atlas_.pages_[p];
      // Only as wide and as tall as it is used.
      page.width = std::max(1, pageWidths[p]);
      page.height = std::max(1, pageUsed[p]);
      atlas::SizePixelBuffer(page.rgba, static_cast<std::size_t>(page.width) * page.height * 4);
      for (Image* img : onPage[p]) {
        Blit(*img, page);
        // Each image is on one page only: its raster goes as soon as it is copied, so the
        // pages grow while the rasters shrink rather than both being held at once.
        std::vector<std::uint8_t>().swap(img->rgba);
        img->surface.reset();
      }
    });
  }

  // Copies an image to its page and repeats its outermost pixels into the padding, so
  // filtering at the edges never picks up a neighbour.
  void Blit(const Image& img, AtlasPage& page) const {
    const int pad = o_.padding;
    // The columns that land on the page: [x0, x1) in image coordinates, padding included.
    const int x0 = std::max(-pad, -img.x);
    const int x1 = std::min(img.width + pad, page.width - img.x);
    if (x0 >= x1) return;
    for (int y = -pad; y < img.height + pad; ++y) {
      int ty = img.y + y;
      if (ty < 0 || ty >= page.height) continue;
      const std::uint8_t* src = img.Row(std::clamp(y, 0, img.height - 1));
      std::uint8_t* dst = &page.rgba[(static_cast<std::size_t>(ty) * page.width + img.x) * 4];
      int x = x0;
      for (; x < std::min(0, x1); ++x) std::memcpy(dst + x * 4, src, 4);
      int inner = std::min(img.width, x1) - x;
      if (inner > 0) {
        std::memcpy(dst + x * 4, src + x * 4, static_cast<std::size_t>(inner) * 4);
        x += inner;
      }
      for (; x < x1; ++x) std::memcpy(dst + x * 4, src + (img.width - 1) * 4, 4);
    }
  }

  Sprite ToSprite(const Image& img) const {
    const AtlasPage& page = atlas_.pages_[img.page];
    Sprite s;
    s.name = img.name;
    s.texture = WithFilter(img.page, img.filter);
    float w = img.usedWidth > 0.f ? img.usedWidth : static_cast<float>(img.width);
    float h = img.usedHeight > 0.f ? img.usedHeight : static_cast<float>(img.height);
    s.rect = {static_cast<float>(img.x), static_cast<float>(img.y), w, h};
    s.uvMin = {img.x / static_cast<float>(page.width), img.y / static_cast<float>(page.height)};
    s.uvMax = {(img.x + w) / static_cast<float>(page.width),
               (img.y + h) / static_cast<float>(page.height)};
    s.pivot = img.pivot;
    s.pixelsPerUnit = img.pixelsPerUnit;
    s.borderLeft = img.border[0];
    s.borderBottom = img.border[1];
    s.borderRight = img.border[2];
    s.borderTop = img.border[3];
    s.placeholder = img.placeholder;
    return s;
  }

  void Publish() {
    auto& map = atlas_.sprites_;
    for (const Image& b : builtins_) map.emplace(b.name, ToSprite(b));
    for (const Image& i : images_) map.emplace(i.name, ToSprite(i));
    atlas_.placeholder_ = &map.at("placeholder");
    atlas_.placeholderCanvas_ = &map.at("placeholder_ui");
    atlas_.white_ = &map.at("white");
    for (auto& [name, canvas] : aliases_) {
      Sprite s = canvas ? *atlas_.placeholderCanvas_ : *atlas_.placeholder_;
      s.name = name;
      map.emplace(name, std::move(s));
    }
  }

  TextureAtlas& atlas_;
  const AtlasOptions& o_;
  int threads_ = 1;
  fs::path metaPath_;
  bool hasMeta_ = false, metaReadable_ = false, folderFound_ = false;
  std::string metaText_;
  nlohmann::json meta_ = nlohmann::json::object();
  std::vector<Source> sources_;
  std::vector<Image> builtins_;
  std::vector<Image> images_;
  std::vector<std::pair<std::string, int>> aliases_;
};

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
               ".svg or .png); using a placeholder.");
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
  auto fits = [&](int i) {
    const PageTarget& t = targets[i];
    return t.dst && t.pitch >= pages_[i].width * 4;
  };
  auto copyRows = [&](int i, const std::vector<std::uint8_t>& rgba) {
    const std::size_t rowBytes = static_cast<std::size_t>(pages_[i].width) * 4;
    for (int y = 0; y < pages_[i].height; ++y)
      std::memcpy(targets[i].dst + static_cast<std::size_t>(y) * targets[i].pitch,
                  rgba.data() + y * rowBytes, rowBytes);
  };
  // Held pages are copied and stored ones decoded side by side; what fails is redone below.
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
    if (page.rgba.size() == static_cast<std::size_t>(page.width) * page.height * 4) {
      copyRows(i, page.rgba);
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
  for (AtlasPage& p : pages_) std::vector<std::uint8_t>().swap(p.rgba);
}

bool TextureAtlas::HoldsPixels() const {
  return std::any_of(pages_.begin(), pages_.end(),
                     [](const AtlasPage& p) { return !p.rgba.empty(); });
}

const Sprite& TextureAtlas::Placeholder(bool canvasUnits) const {
  return canvasUnits ? *placeholderCanvas_ : *placeholder_;
}

}  // namespace engine
