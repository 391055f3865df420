#include "engine/render/texture_atlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/asset_path.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// What the root <svg> element says about itself.
struct SvgHeader {
  float width = 0.f, height = 0.f;
  bool hasPivot = false;
  Vec2 pivot{0.5f, 0.5f};
  bool hasBorder = false;
  float border[4] = {0, 0, 0, 0};
};

// Numbers of an attribute value ("100", "45.5px", "0 0.5").
std::vector<float> Numbers(const std::string& text) {
  std::vector<float> out;
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    float v = std::strtof(p, &end);
    if (end == p) {
      ++p;
      continue;
    }
    out.push_back(v);
    p = end;
    while (*p && (std::isalpha(static_cast<unsigned char>(*p)) || *p == '%')) ++p;  // units
  }
  return out;
}

SvgHeader ReadSvgHeader(const std::string& text) {
  SvgHeader h;
  std::size_t start = text.find("<svg");
  if (start == std::string::npos) return h;
  std::size_t end = text.find('>', start);
  if (end == std::string::npos) return h;
  std::string tag = text.substr(start + 4, end - start - 4);
  std::size_t i = 0;
  std::vector<float> viewBox;
  while (i < tag.size()) {
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    std::size_t nameStart = i;
    while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i])))
      ++i;
    std::string name = tag.substr(nameStart, i - nameStart);
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') {
      ++i;
      continue;
    }
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    char quote = tag[i++];
    std::size_t valueEnd = tag.find(quote, i);
    if (valueEnd == std::string::npos) break;
    std::string value = tag.substr(i, valueEnd - i);
    i = valueEnd + 1;
    std::vector<float> n = Numbers(value);
    if (name == "width" && n.size() == 1) h.width = n[0];
    if (name == "height" && n.size() == 1) h.height = n[0];
    if (name == "viewBox") viewBox = n;
    if (name == "data-pivot" && n.size() == 2) {
      h.hasPivot = true;
      h.pivot = {n[0], n[1]};
    }
    if (name == "data-border" && n.size() == 4) {
      h.hasBorder = true;
      std::copy(n.begin(), n.end(), h.border);
    }
  }
  if ((h.width <= 0 || h.height <= 0) && viewBox.size() == 4) {
    h.width = viewBox[2];
    h.height = viewBox[3];
  }
  return h;
}

bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// A rasterised image waiting to be packed.
struct Image {
  std::string name;
  int width = 0, height = 0;
  // The part the art covers (a fraction of a pixel less than the raster at odd scales).
  float usedWidth = 0.f, usedHeight = 0.f;
  std::vector<std::uint8_t> rgba;
  float pixelsPerUnit = 100.f;
  Vec2 pivot{0.5f, 0.5f};
  float border[4] = {0, 0, 0, 0};
  bool placeholder = false;
  // Placement.
  int page = -1, x = 0, y = 0;
};

bool FromSurface(SDL_Surface* s, Image& img) {
  if (!s) return false;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!conv) return false;
  img.width = conv->w;
  img.height = conv->h;
  img.rgba.resize(static_cast<std::size_t>(conv->w) * conv->h * 4);
  SDL_LockSurface(conv);
  for (int row = 0; row < conv->h; ++row)
    std::memcpy(img.rgba.data() + static_cast<std::size_t>(row) * conv->w * 4,
                static_cast<const std::uint8_t*>(conv->pixels) + row * conv->pitch,
                static_cast<std::size_t>(conv->w) * 4);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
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
    builtins_ = {std::move(ph), std::move(phCanvas), std::move(white)};

    ReadMetadata();
    std::vector<fs::path> files = ListFiles();
    for (const fs::path& f : files) Load(f);
    Pack();
    Publish();
  }

 private:
  bool IsCanvas(const std::string& name) const {
    std::string first = name.substr(0, name.find('/'));
    return std::find(o_.canvasFolders.begin(), o_.canvasFolders.end(), first) !=
           o_.canvasFolders.end();
  }

  void Problem(const std::string& what) {
    LogWarning(what);
    atlas_.problems_.push_back(what);
  }

  void ReadMetadata() {
    fs::path p = o_.root / "sprites.json";
    std::error_code ec;
    if (!fs::exists(p, ec)) return;
    std::string text;
    if (!ReadFile(p, text)) return Problem("Sprite settings " + p.string() + " can't be read.");
    try {
      meta_ = nlohmann::json::parse(text);
      if (!meta_.is_object()) throw std::runtime_error("not an object");
    } catch (const std::exception& e) {
      meta_ = nlohmann::json::object();
      Problem("Sprite settings " + p.string() + " are not valid JSON (" + e.what() + ").");
    }
  }

  std::vector<fs::path> ListFiles() {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(o_.root, ec)) {
      Problem("Sprite folder " + o_.root.string() + " not found; sprites will be placeholders.");
      return out;
    }
    for (auto it = fs::recursive_directory_iterator(o_.root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string ext = it->path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (ext == ".svg" || ext == ".png") out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  void Load(const fs::path& file) {
    Image img;
    fs::path rel = file.lexically_relative(o_.root);
    img.name = rel.replace_extension().generic_string();
    bool canvas = IsCanvas(img.name);
    float basePpu = canvas ? 1.f : o_.worldPixelsPerUnit;
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    float rasterScale = 1.f;
    bool ok = false;
    const int maxSide = o_.pageSize - 2 * o_.padding;
    if (ext == ".svg") {
      std::string text;
      if (!ReadFile(file, text)) return Missing(img, file, "can't be read", canvas);
      SvgHeader h = ReadSvgHeader(text);
      if (h.width <= 0 || h.height <= 0)
        return Missing(img, file, "has no width and height", canvas);
      rasterScale = o_.quality;
      // Never larger than a page: shrink the raster, the size in units stays.
      float fit = std::min(maxSide / (h.width * rasterScale), maxSide / (h.height * rasterScale));
      if (fit < 1.f) rasterScale *= fit;
      // The rasteriser scales uniformly (the smaller of the two fits) from the top-left, so
      // the art covers exactly declared size x that scale; the rect keeps the fraction.
      int w = std::max(1, static_cast<int>(std::ceil(h.width * rasterScale - 1e-3f)));
      int hh = std::max(1, static_cast<int>(std::ceil(h.height * rasterScale - 1e-3f)));
      rasterScale = std::min(w / h.width, hh / h.height);
      SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
      ok = FromSurface(IMG_LoadSizedSVG_RW(rw, w, hh), img);
      SDL_RWclose(rw);
      if (ok) {
        img.usedWidth = std::min<float>(img.width, h.width * rasterScale);
        img.usedHeight = std::min<float>(img.height, h.height * rasterScale);
        if (h.hasPivot) img.pivot = h.pivot;
        if (h.hasBorder) std::copy(h.border, h.border + 4, img.border);
      }
    } else {
      ok = FromSurface(IMG_Load(file.string().c_str()), img);
      if (ok && (img.width > maxSide || img.height > maxSide)) {
        return Missing(img, file, "is larger than an atlas page", canvas);
      }
    }
    if (!ok)
      return Missing(img, file, std::string("can't be decoded (") + IMG_GetError() + ")", canvas);
    img.pixelsPerUnit = basePpu * rasterScale;
    for (float& b : img.border) b *= rasterScale;
    ApplyMetadata(img, rasterScale);
    images_.push_back(std::move(img));
  }

  void ApplyMetadata(Image& img, float rasterScale) {
    auto it = meta_.find(img.name);
    if (it == meta_.end() || !it->is_object()) return;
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
  void Missing(Image& img, const fs::path& file, const std::string& why, bool canvas) {
    Problem("Sprite file " + file.string() + " " + why + "; using a placeholder.");
    aliases_.emplace_back(img.name, canvas ? 1 : 0);
  }

  void Pack() {
    struct Shelf {
      int page, y, height, x;
    };
    std::vector<Shelf> shelves;
    std::vector<int> pageUsed;  // the next free y of each page
    const int pad = o_.padding;
    const int size = o_.pageSize;
    auto place = [&](Image& img) {
      int w = img.width + 2 * pad, h = img.height + 2 * pad;
      for (Shelf& s : shelves) {
        if (h <= s.height && s.x + w <= size) {
          img.page = s.page;
          img.x = s.x + pad;
          img.y = s.y + pad;
          s.x += w;
          return;
        }
      }
      int page = -1;
      for (int p = 0; p < static_cast<int>(pageUsed.size()); ++p)
        if (pageUsed[p] + h <= size) {
          page = p;
          break;
        }
      if (page < 0) {
        page = static_cast<int>(pageUsed.size());
        pageUsed.push_back(0);
      }
      shelves.push_back({page, pageUsed[page], h, w});
      pageUsed[page] += h;
      img.page = page;
      img.x = pad;
      img.y = shelves.back().y + pad;
    };
    for (Image& b : builtins_) place(b);
    // Tallest first keeps the shelves full; ties by name, so every build packs alike.
    std::vector<Image*> order;
    for (Image& i : images_) order.push_back(&i);
    std::stable_sort(order.begin(), order.end(),
                     [](const Image* a, const Image* b) { return a->height > b->height; });
    for (Image* i : order) place(*i);

    atlas_.pages_.resize(pageUsed.size());
    for (std::size_t p = 0; p < pageUsed.size(); ++p) {
      AtlasPage& page = atlas_.pages_[p];
      page.width = size;
      // The last page only as tall as it is used.
      page.height = p + 1 == pageUsed.size() ? std::max(1, pageUsed[p]) : size;
      page.rgba.assign(static_cast<std::size_t>(page.width) * page.height * 4, 0);
    }
    for (Image& b : builtins_) Blit(b);
    for (Image& i : images_) Blit(i);
  }

  // Copies an image to its page and repeats its outermost pixels into the padding, so
  // filtering at the edges never picks up a neighbour.
  void Blit(const Image& img) {
    AtlasPage& page = atlas_.pages_[img.page];
    const int pad = o_.padding;
    for (int y = -pad; y < img.height + pad; ++y) {
      int sy = std::clamp(y, 0, img.height - 1);
      int ty = img.y + y;
      if (ty < 0 || ty >= page.height) continue;
      for (int x = -pad; x < img.width + pad; ++x) {
        int sx = std::clamp(x, 0, img.width - 1);
        int tx = img.x + x;
        if (tx < 0 || tx >= page.width) continue;
        std::memcpy(&page.rgba[(static_cast<std::size_t>(ty) * page.width + tx) * 4],
                    &img.rgba[(static_cast<std::size_t>(sy) * img.width + sx) * 4], 4);
      }
    }
  }

  Sprite ToSprite(const Image& img) const {
    const AtlasPage& page = atlas_.pages_[img.page];
    Sprite s;
    s.name = img.name;
    s.texture = img.page;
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
  nlohmann::json meta_ = nlohmann::json::object();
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

const Sprite& TextureAtlas::Placeholder(bool canvasUnits) const {
  return canvasUnits ? *placeholderCanvas_ : *placeholder_;
}

namespace {
float g_quality = 1.f;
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

}  // namespace Sprites

}  // namespace engine
