#pragma once
// Banded rasters of big drawings.
// nanosvg walks every row of the image once for every shape, so a big drawing of many shapes
// costs shapes x area. Such a drawing is cut into bands of rows that rasterise on their own;
// a band is the same file with its root showing only those rows. Every band still flattens
// every curve of the file, so bands are few: the backdrop's 1920x1080 of ~1200 shapes takes
// four, each about as long as the slowest train skin.
#include <cstddef>
#include <string>

#include "engine/render/svg_header.h"

namespace engine::atlas {

inline constexpr double kBandCost = 7e8;  // shape-pixels of one band
inline constexpr int kMinBandRows = 32;

// What rasterising the text at that size costs, in shape-pixels.
double RasterCost(const std::string& text, int width, int height);

// Nothing but white space and an XML declaration before the root, so the root the header
// reader found is the one nanosvg sees first.
bool RootComesFirst(const std::string& text, std::size_t tagStart);

// The file with its root element showing rows [y0, y0 + rows) of a raster `width` pixels
// wide at `pixelsPerUnit` raster pixels per viewBox unit.
std::string BandSvg(const std::string& text, const SvgHeader& h, float originX, float originY,
                    float pixelsPerUnit, int width, int y0, int rows);

}  // namespace engine::atlas
