/*
 * Estimates what a raster costs and rewrites an SVG's root tag so that it shows only some rows.
 * BandSvg splices at the offsets ReadSvgHeader found, so both need the same text; RootComesFirst
 * tells whether that root comes first.
 */
#include "engine/render/svg_bands.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine::atlas {
namespace {

// Shortest text that reads back as the same float, with a dot in any locale.
std::string Decimal(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

double RasterCost(const std::string& text, int width, int height) {
  // Closing tags count too: 1200 '<' at 1920x1080 cost 1264 x 2073600, about 2.6e9.
  double shapes = static_cast<double>(std::count(text.begin(), text.end(), '<'));
  return (shapes + 64.0) * width * height;
}

bool RootComesFirst(const std::string& text, std::size_t tagStart) {
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < tagStart && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  skipSpace();
  if (text.compare(i, 5, "<?xml") == 0) {
    std::size_t close = text.find("?>", i);
    if (close == std::string::npos || close > tagStart) return false;
    i = close + 2;
    skipSpace();
  }
  return i == tagStart;
}

// At 2 pixels per unit from origin 0,0, 300 rows from y0 = 300 at width 800 give viewBox "0 150
// 400 150".
std::string BandSvg(const std::string& text, const SvgHeader& h, float originX, float originY,
                    float pixelsPerUnit, int width, int y0, int rows) {
  std::string out = text.substr(0, h.tagStart);
  out += "<svg";
  for (const std::string& a : h.otherAttributes) out += " " + a;
  out += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(rows) +
         "\" viewBox=\"" + Decimal(originX) + " " + Decimal(originY + y0 / pixelsPerUnit) + " " +
         Decimal(width / pixelsPerUnit) + " " + Decimal(rows / pixelsPerUnit) +
         "\" preserveAspectRatio=\"xMinYMin meet\"";
  out.append(text, h.tagEnd, std::string::npos);
  return out;
}

}  // namespace engine::atlas
