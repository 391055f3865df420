#include "engine/ads/ad_text.h"

#include <fontconfig/fontconfig.h>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string FindBoldFace() {
  std::string path;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return path;
  if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"))) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return path;
}

}  // namespace

GlyphFont* AdTextRasteriser::FontAt(int pixelSize) {
  if (failed_) return nullptr;
  if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second.get();
  if (path_.empty()) {
    path_ = FindBoldFace();
    if (path_.empty()) {
      LogWarning("Test ads: no DejaVu Sans Bold found, ads show no text");
      failed_ = true;
      return nullptr;
    }
  }
  std::string error;
  auto font = GlyphFont::Open(path_, pixelSize, error);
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
  rgba.assign(rendered_.pixels.begin(), rendered_.pixels.end());
  return true;
}

}  // namespace engine
