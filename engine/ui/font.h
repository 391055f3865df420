#pragma once
// Glyphs for the labels. The faces are the system's DejaVu Sans regular and bold, found
// through fontconfig (engine/ui/font_files.h remembers its answers) when the first label
// needs them; each face at each pixel size has its own glyph table, and every glyph
// is rasterised once (engine/render's GlyphFont) into shared RGBA pages (white, coverage in
// alpha), so
// that labels draw as textured quads and a label whose text changes allocates nothing once
// its glyphs are cached. Pages are uploaded to textures by the UI system when they change.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/glyph_rasteriser.h"

namespace engine {

enum class FontFace { Regular = 0, Bold = 1 };

struct GlyphInfo {
  float advance = 0.f;  // pixels
  // Bitmap box relative to the pen on the baseline, in pixels, y up.
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  int page = -1;  // -1: nothing to draw (a space)
  Rect uv;        // normalised, within the page
};

class GlyphAtlas {
 public:
  GlyphAtlas(class FontCache& cache, std::unique_ptr<GlyphFont> font, int pixelSize);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  int PixelSize() const { return pixelSize_; }
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }  // negative
  int LineHeight() const { return lineSkip_; }
  bool Valid() const { return font_ != nullptr; }
  // Rasterises the glyph the first time it is asked for.
  const GlyphInfo& Glyph(char32_t codepoint);
  float Kerning(char32_t previous, char32_t codepoint);

 private:
  GlyphInfo Rasterise(char32_t codepoint);

  FontCache& cache_;
  std::unique_ptr<GlyphFont> font_;
  RgbaBitmap rendered_;  // reused for every glyph
  int pixelSize_;
  int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
  bool kerning_ = false;
  GlyphInfo ascii_[128];
  bool asciiReady_[128] = {};
  std::unordered_map<char32_t, GlyphInfo> others_;
};

class FontCache {
 public:
  static constexpr int kPageSize = 1024;

  struct Page {
    std::vector<std::uint8_t> pixels;           // kPageSize² RGBA, rows top-down
    std::uint64_t version = 1;                  // bumped by every glyph drawn into it
    int dirtyTop = 0, dirtyBottom = kPageSize;  // rows changed since the last upload
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };

  // The process-wide cache (main thread only).
  static FontCache& Get();
  // Releases every font and page (tests, shutdown).
  static void Shutdown();

  ~FontCache();

  // Null when the face cannot be found or opened; labels then draw nothing.
  GlyphAtlas* Atlas(FontFace face, int pixelSize);
  // The face's file; empty when none was found.
  const std::string& FacePath(FontFace face);
  std::vector<Page>& Pages() { return pages_; }
  std::size_t GlyphCount() const { return glyphCount_; }

  // Finds room for a w×h bitmap; returns the page index and the top-left corner.
  int Allocate(int w, int h, int& x, int& y);
  void CountGlyph() { ++glyphCount_; }

 private:
  FontCache();
  // Finds both faces' files, once.
  void FindFaces();
  // The face's file could not be opened: asks fontconfig again, once. True for a new file.
  bool RefindFace(FontFace face);

  bool facesFound_ = false;
  bool refound_[2] = {};
  std::string paths_[2];
  std::unordered_map<std::uint32_t, std::unique_ptr<GlyphAtlas>> atlases_;
  std::vector<Page> pages_;
  std::size_t glyphCount_ = 0;
};

}  // namespace engine
