#pragma once
// Text rasterised by SDL_ttf into plain bitmaps: the UI's glyph cache and the test ads' captions
// take white RGBA pixels (coverage in alpha) and never see a font handle or a surface. Each
// open face keeps SDL_ttf started (it counts its users), so there is nothing to set up first.
// SDL_ttf itself is opened with the first face (ttf_library.h); without it no face opens.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;

namespace engine {
namespace ttf {
struct TtfCalls;
}

// RGBA bytes, rows top-down, tightly packed (width * 4 bytes a row).
struct RgbaBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Pixel box of a glyph relative to the pen on the baseline, y up, and the pen's advance.
struct GlyphMetrics {
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  int advance = 0;
};

class GlyphFont {
 public:
  // Null, with the reason in `error`, when the file cannot be opened as a font.
  static std::unique_ptr<GlyphFont> Open(const std::string& path, int pixelSize,
                                         std::string& error);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  int Ascent() const;
  int Descent() const;  // negative
  int LineSkip() const;
  bool HasKerning() const;
  int Kerning(char32_t previous, char32_t codepoint) const;
  bool Provides(char32_t codepoint) const;
  // False for a glyph the face cannot measure.
  bool Metrics(char32_t codepoint, GlyphMetrics& out) const;

  // The glyph's cell: it starts at the pen (or at minX when the glyph reaches left of it) and
  // spans the whole line from the ascent down. False (out untouched) when nothing is drawn.
  bool RenderGlyph(char32_t codepoint, RgbaBitmap& out) const;
  // A line of UTF-8 text, as tall as the line. False for empty text or a failed render.
  bool RenderText(std::string_view utf8, RgbaBitmap& out) const;

 private:
  GlyphFont(const ttf::TtfCalls& calls, _TTF_Font* font) : calls_(calls), font_(font) {}
  const ttf::TtfCalls& calls_;
  _TTF_Font* font_;
};

}  // namespace engine
