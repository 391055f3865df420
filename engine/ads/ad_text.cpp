#include "engine/ads/ad_text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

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

AdTextRasteriser::~AdTextRasteriser() {
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (started_) TTF_Quit();
}

TTF_Font* AdTextRasteriser::FontAt(int pixelSize) {
  if (failed_) return nullptr;
  if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
  if (!started_) {
    if (TTF_Init() != 0) {
      LogWarning(std::string("Test ads: SDL_ttf did not start, ads show no text: ") +
                 TTF_GetError());
      failed_ = true;
      return nullptr;
    }
    started_ = true;
    path_ = FindBoldFace();
    if (path_.empty()) {
      LogWarning("Test ads: no DejaVu Sans Bold found, ads show no text");
      failed_ = true;
      return nullptr;
    }
  }
  TTF_Font* font = TTF_OpenFont(path_.c_str(), pixelSize);
  if (!font) {
    LogWarning("Test ads: cannot open " + path_ + ": " + TTF_GetError());
    failed_ = true;
    return nullptr;
  }
  fonts_[pixelSize] = font;
  return font;
}

bool AdTextRasteriser::Rasterise(std::string_view utf8, int pixelSize,
                                 std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (utf8.empty() || pixelSize < 1) return false;
  TTF_Font* font = FontAt(pixelSize);
  if (!font) return false;
  std::string text(utf8);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!converted) return false;
  width = converted->w;
  height = converted->h;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  rgba.resize(row * static_cast<std::size_t>(height));
  SDL_LockSurface(converted);
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + row * y,
                static_cast<const std::uint8_t*>(converted->pixels) +
                    static_cast<std::size_t>(converted->pitch) * y,
                row);
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return true;
}

}  // namespace engine
