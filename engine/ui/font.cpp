#include "engine/ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {
std::unique_ptr<FontCache>& Instance() {
  static std::unique_ptr<FontCache> cache;
  return cache;
}
constexpr int kPadding = 1;  // keeps neighbouring glyphs from bleeding under linear filtering
}  // namespace

// ---------------------------------------------------------------- GlyphAtlas

GlyphAtlas::GlyphAtlas(FontCache& cache, _TTF_Font* font, int pixelSize)
    : cache_(cache), font_(font), pixelSize_(pixelSize) {
  if (!font_) return;
  ascent_ = TTF_FontAscent(font_);
  descent_ = TTF_FontDescent(font_);
  lineSkip_ = TTF_FontLineSkip(font_);
  kerning_ = TTF_GetFontKerning(font_) != 0;
  others_.reserve(64);
}

GlyphAtlas::~GlyphAtlas() {
  if (font_) TTF_CloseFont(font_);
}

const GlyphInfo& GlyphAtlas::Glyph(char32_t cp) {
  if (cp < 128) {
    if (!asciiReady_[cp]) {
      ascii_[cp] = Rasterise(cp);
      asciiReady_[cp] = true;
    }
    return ascii_[cp];
  }
  auto it = others_.find(cp);
  if (it != others_.end()) return it->second;
  return others_.emplace(cp, Rasterise(cp)).first->second;
}

float GlyphAtlas::Kerning(char32_t previous, char32_t cp) {
  if (!kerning_ || !font_ || previous == 0) return 0.f;
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, previous, cp));
}

GlyphInfo GlyphAtlas::Rasterise(char32_t cp) {
  GlyphInfo g;
  if (!font_) return g;
  if (!TTF_GlyphIsProvided32(font_, cp) && cp != U' ')
    cp = TTF_GlyphIsProvided32(font_, 0xFFFD) ? 0xFFFD : U'?';
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
  g.advance = static_cast<float>(advance);
  g.minX = minx;
  g.maxX = maxx;
  g.minY = miny;
  g.maxY = maxy;
  int w = maxx - minx, h = maxy - miny;
  if (w <= 0 || h <= 0 || cp == U' ' || cp == U'\t') return g;

  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
  if (!rendered) return g;
  // The rendered cell starts at the pen (or at minx when the glyph reaches left of it) and
  // spans the whole line from the ascent down.
  int cellLeft = std::min(0, minx);
  int srcX = minx - cellLeft;
  int srcY = ascent_ - maxy;
  srcX = std::clamp(srcX, 0, rendered->w);
  srcY = std::clamp(srcY, 0, rendered->h);
  w = std::min(w, rendered->w - srcX);
  h = std::min(h, rendered->h - srcY);
  int x = 0, y = 0;
  int page = w > 0 && h > 0 ? cache_.Allocate(w + 2 * kPadding, h + 2 * kPadding, x, y) : -1;
  if (page >= 0) {
    FontCache::Page& p = cache_.Pages()[page];
    SDL_Rect src{srcX, srcY, w, h};
    SDL_Rect dst{x + kPadding, y + kPadding, w, h};
    SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(rendered, &src, p.pixels, &dst);
    ++p.version;
    p.dirtyTop = std::min(p.dirtyTop, y);
    p.dirtyBottom = std::max(p.dirtyBottom, y + h + 2 * kPadding);
    float inv = 1.f / FontCache::kPageSize;
    g.page = page;
    g.uv = {dst.x * inv, dst.y * inv, w * inv, h * inv};
    // Keep the quad the size of what was actually copied.
    g.maxX = g.minX + w;
    g.minY = g.maxY - h;
    cache_.CountGlyph();
  }
  SDL_FreeSurface(rendered);
  return g;
}

// ---------------------------------------------------------------- FontCache

FontCache& FontCache::Get() {
  auto& c = Instance();
  if (!c) c.reset(new FontCache());
  return *c;
}

void FontCache::Shutdown() {
  Instance().reset();
}

std::string FontCache::FindFace(const char* pattern) {
  std::string path;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return path;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (pat) {
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &result)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return path;
}

FontCache::FontCache() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogError(std::string("Fonts: SDL_ttf failed to start: ") + TTF_GetError());
  } else {
    ttfReady_ = true;
  }
  paths_[0] = FindFace("DejaVu Sans");
  paths_[1] = FindFace("DejaVu Sans:bold");
  if (paths_[0].empty())
    LogError("Fonts: fontconfig found no match for DejaVu Sans; labels stay empty.");
  if (paths_[1].empty()) paths_[1] = paths_[0];
  atlases_.reserve(32);
  pages_.reserve(8);
}

FontCache::~FontCache() {
  atlases_.clear();
  for (Page& p : pages_)
    if (p.pixels) SDL_FreeSurface(p.pixels);
  if (ttfReady_) TTF_Quit();
}

GlyphAtlas* FontCache::Atlas(FontFace face, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  std::uint32_t key = static_cast<std::uint32_t>(pixelSize) << 1 | static_cast<std::uint32_t>(face);
  auto it = atlases_.find(key);
  if (it != atlases_.end()) return it->second->Valid() ? it->second.get() : nullptr;
  TTF_Font* font = nullptr;
  const std::string& path = paths_[static_cast<int>(face)];
  if (ttfReady_ && !path.empty()) {
    font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) LogError("Fonts: cannot open " + path + ": " + TTF_GetError());
  }
  auto atlas = std::make_unique<GlyphAtlas>(*this, font, pixelSize);
  GlyphAtlas* raw = atlas.get();
  atlases_.emplace(key, std::move(atlas));
  return raw->Valid() ? raw : nullptr;
}

int FontCache::Allocate(int w, int h, int& x, int& y) {
  if (w > kPageSize || h > kPageSize) return -1;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    Page& p = pages_[i];
    if (p.shelfX + w > kPageSize) {  // next shelf
      p.shelfY += p.shelfHeight;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfY + h <= kPageSize) {
      x = p.shelfX;
      y = p.shelfY;
      p.shelfX += w;
      p.shelfHeight = std::max(p.shelfHeight, h);
      return static_cast<int>(i);
    }
  }
  Page page;
  page.pixels = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!page.pixels) return -1;
  SDL_FillRect(page.pixels, nullptr, SDL_MapRGBA(page.pixels->format, 255, 255, 255, 0));
  pages_.push_back(page);
  return Allocate(w, h, x, y);
}

}  // namespace engine
