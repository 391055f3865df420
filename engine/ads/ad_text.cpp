/*
 * Turns a line of text into RGBA pixels with a font found on demand. Rasterise asks FontAt for the
 * requested size; FontAt locates the font file once, then opens and keeps one font per pixel size.
 * The first lookup or open that finally fails ends font use for this object.
 */
#include "engine/ads/ad_text.h"

#include "engine/core/log.h"
#include "engine/ui/font_files.h"

namespace engine {
namespace {
constexpr const char* kBoldFace = "DejaVu Sans:bold";
}  // namespace

GlyphFont* AdTextRasteriser::FontAt(int pixelSize) {
  if (failed_) return nullptr;
  if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second.get();
  if (path_.empty()) {
    path_ = FontFiles(FontFiles::DefaultMemo()).Find(kBoldFace);
    if (path_.empty()) {
      LogWarning("Test ads: no DejaVu Sans Bold found, ads show no text");
      failed_ = true;
      return nullptr;
    }
  }
  std::string error;
  auto font = GlyphFont::Open(path_, pixelSize, error);
  // Once some size has opened, path_ is known to be good, so the second lookup is tried just for
  // the first font.
  if (!font && fonts_.empty()) {
    // A remembered file replaced by something else: fontconfig may know a better one.
    if (std::string again = FontFiles(FontFiles::DefaultMemo()).Refind(kBoldFace, path_);
        !again.empty()) {
      path_ = std::move(again);
      font = GlyphFont::Open(path_, pixelSize, error);
    }
  }
  if (!font) {
    LogWarning("Test ads: " + error + ", ads show no text");
    failed_ = true;
    return nullptr;
  }
  return (fonts_[pixelSize] = std::move(font)).get();
}

bool AdTextRasteriser::Rasterise(std::string_view utf8, int pixelSize,
                                 std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (utf8.empty() || pixelSize < 1) return false;
  GlyphFont* font = FontAt(pixelSize);
  if (!font || !font->RenderText(utf8, rendered_)) return false;
  width = rendered_.width;
  height = rendered_.height;
  // Copied rather than moved, so rendered_ keeps its storage between calls.
  rgba.assign(rendered_.pixels.begin(), rendered_.pixels.end());
  return true;
}

}  // namespace engine
