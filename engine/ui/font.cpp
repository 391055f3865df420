/*
 * Turns code points into bitmaps packed in shared RGBA pages and remembers where each one went.
 * FontCache::Atlas hands out one GlyphAtlas per face and size; the first request for a glyph goes
 * through Rasterise, which takes room from FontCache::Allocate, copies the pixels in and marks the
 * page's rows as changed. The cache owns atlases and pages alike, so Shutdown invalidates the
 * atlas pointers and glyph references handed out before it.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/ui/font_files.h"

namespace engine {

namespace {
// Held through a unique_ptr so that Shutdown can drop the cache and a later Get builds a fresh
// one.
std::unique_ptr<FontCache>& Instance() {
  static std::unique_ptr<FontCache> cache;
  return cache;
}
constexpr int kPadding = 1;  // keeps neighbouring glyphs from bleeding under linear filtering
}  // namespace

// ---------------------------------------------------------------- GlyphAtlas

GlyphAtlas::GlyphAtlas(FontCache& cache, std::unique_ptr<GlyphFont> font, int pixelSize)
    : cache_(cache), font_(std::move(font)), pixelSize_(pixelSize) {
  if (!font_) return;
  ascent_ = font_->Ascent();
  descent_ = font_->Descent();
  lineSkip_ = font_->LineSkip();
  kerning_ = font_->HasKerning();
  others_.reserve(64);
}

GlyphAtlas::~GlyphAtlas() = default;

const GlyphInfo& GlyphAtlas::Glyph(char32_t cp) {
  if (cp < 128) {
    if (!asciiReady_[cp]) {
      ascii_[cp] = Rasterise(cp);
      asciiReady_[cp] = true;
    }
    return ascii_[cp];
  }
  // References into an unordered_map survive a rehash, so a returned GlyphInfo stays valid while
  // later glyphs are added. A glyph that could not be drawn is stored as well and is not tried
  // again.
  auto it = others_.find(cp);
  if (it != others_.end()) return it->second;
  return others_.emplace(cp, Rasterise(cp)).first->second;
}

float GlyphAtlas::Kerning(char32_t previous, char32_t cp) {
  if (!kerning_ || !font_ || previous == 0) return 0.f;
  return static_cast<float>(font_->Kerning(previous, cp));
}

GlyphInfo GlyphAtlas::Rasterise(char32_t cp) {
  GlyphInfo g;
  if (!font_) return g;
  // A missing character is drawn as U+FFFD, or as a question mark when the font lacks that too;
  // Glyph() still files the result under the character asked for.
  if (!font_->Provides(cp) && cp != U' ') cp = font_->Provides(0xFFFD) ? 0xFFFD : U'?';
  GlyphMetrics m;
  if (!font_->Metrics(cp, m)) return g;
  g.advance = static_cast<float>(m.advance);
  g.minX = m.minX;
  g.maxX = m.maxX;
  g.minY = m.minY;
  g.maxY = m.maxY;
  int w = m.maxX - m.minX, h = m.maxY - m.minY;
  // Blank glyphs keep their advance, so the pen still moves, but take no room in a page.
  if (w <= 0 || h <= 0 || cp == U' ' || cp == U'\t') return g;

  if (!font_->RenderGlyph(cp, rendered_)) return g;
  // The rendered cell starts at the pen (or at minX when the glyph reaches left of it) and
  // spans the whole line from the ascent down.
  int cellLeft = std::min(0, m.minX);
  // With minX -2 the cell starts at -2 and srcX is 0; with minX 3 it starts at the pen and srcX is
  // 3. An ascent of 15 and a maxY of 11 make row 4 the first one copied.
  int srcX = std::clamp(m.minX - cellLeft, 0, rendered_.width);
  int srcY = std::clamp(ascent_ - m.maxY, 0, rendered_.height);
  w = std::min(w, rendered_.width - srcX);
  h = std::min(h, rendered_.height - srcY);
  int x = 0, y = 0;
  int page = w > 0 && h > 0 ? cache_.Allocate(w + 2 * kPadding, h + 2 * kPadding, x, y) : -1;
  if (page < 0) return g;
  // Taken only after Allocate, which may grow the page vector and move its elements.
  FontCache::Page& p = cache_.Pages()[page];
  const int dstX = x + kPadding, dstY = y + kPadding;
  const std::size_t srcPitch = static_cast<std::size_t>(rendered_.width) * 4;
  const std::size_t dstPitch = static_cast<std::size_t>(FontCache::kPageSize) * 4;
  for (int row = 0; row < h; ++row)
    std::memcpy(p.pixels.data() + dstPitch * static_cast<std::size_t>(dstY + row) +
                    static_cast<std::size_t>(dstX) * 4,
                rendered_.pixels.data() + srcPitch * static_cast<std::size_t>(srcY + row) +
                    static_cast<std::size_t>(srcX) * 4,
                static_cast<std::size_t>(w) * 4);
  ++p.version;
  // Widens the changed range, padding included; a new page starts with all its rows marked.
  p.dirtyTop = std::min(p.dirtyTop, y);
  p.dirtyBottom = std::max(p.dirtyBottom, y + h + 2 * kPadding);
  float inv = 1.f / FontCache::kPageSize;
  g.page = page;
  g.uv = {dstX * inv, dstY * inv, w * inv, h * inv};
  // Keep the quad the size of what was actually copied.
  g.maxX = g.minX + w;
  g.minY = g.maxY - h;
  cache_.CountGlyph();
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

namespace {
constexpr const char* kFacePatterns[2] = {"DejaVu Sans", "DejaVu Sans:bold"};
}

// Nothing is looked up here: the UI asks for the pages every frame, labels or not, and the
// first frame (the logo) has none.
FontCache::FontCache() {
  atlases_.reserve(32);
  pages_.reserve(8);
}

void FontCache::FindFaces() {
  if (facesFound_) return;
  // Set before the search, so that a failed lookup is not repeated.
  facesFound_ = true;
  FontFiles files(FontFiles::DefaultMemo());
  paths_[0] = files.Find(kFacePatterns[0]);
  paths_[1] = files.Find(kFacePatterns[1]);
  if (paths_[0].empty())
    LogError("Fonts: fontconfig found no match for DejaVu Sans; labels stay empty.");
  if (paths_[1].empty()) paths_[1] = paths_[0];
}

bool FontCache::RefindFace(FontFace face) {
  const int i = static_cast<int>(face);
  if (refound_[i]) return false;
  refound_[i] = true;
  std::string path = FontFiles(FontFiles::DefaultMemo()).Refind(kFacePatterns[i], paths_[i]);
  if (path.empty()) return false;
  paths_[i] = std::move(path);
  return true;
}

const std::string& FontCache::FacePath(FontFace face) {
  FindFaces();
  return paths_[static_cast<int>(face)];
}

FontCache::~FontCache() = default;

GlyphAtlas* FontCache::Atlas(FontFace face, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  // Size 16 gives key 32 for regular and 33 for bold. The clamp comes first, so sizes 0 and 1
  // share an atlas.
  std::uint32_t key = static_cast<std::uint32_t>(pixelSize) << 1 | static_cast<std::uint32_t>(face);
  auto it = atlases_.find(key);
  // A face that failed to open at this size left an invalid atlas here, so the answer is null
  // without another try or log line.
  if (it != atlases_.end()) return it->second->Valid() ? it->second.get() : nullptr;
  FindFaces();
  std::unique_ptr<GlyphFont> font;
  if (!paths_[static_cast<int>(face)].empty()) {
    std::string error;
    font = GlyphFont::Open(paths_[static_cast<int>(face)], pixelSize, error);
    // A remembered file replaced by something else: fontconfig may know a better one.
    if (!font && RefindFace(face)) font = GlyphFont::Open(FacePath(face), pixelSize, error);
    if (!font) LogError("Fonts: " + error);
  }
  auto atlas = std::make_unique<GlyphAtlas>(*this, std::move(font), pixelSize);
  GlyphAtlas* raw = atlas.get();
  atlases_.emplace(key, std::move(atlas));
  return raw->Valid() ? raw : nullptr;
}

int FontCache::Allocate(int w, int h, int& x, int& y) {
  if (w > kPageSize || h > kPageSize) return -1;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    Page& p = pages_[i];
    // At shelfX 1000 a bitmap 30 wide would end at 1030, past 1024, so a new shelf starts below
    // the tallest bitmap of this one.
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
  // Transparent white, so that filtering at a glyph's edge blends towards white, not black.
  Page page;
  page.pixels.resize(static_cast<std::size_t>(kPageSize) * kPageSize * 4);
  for (std::size_t i = 0; i < page.pixels.size(); i += 4) {
    page.pixels[i] = page.pixels[i + 1] = page.pixels[i + 2] = 255;
    page.pixels[i + 3] = 0;
  }
  pages_.push_back(std::move(page));
  // Goes one level deep at most: the bitmap passed the size check above, so it fits the empty page
  // just added.
  return Allocate(w, h, x, y);
}

}  // namespace engine
