#pragma once
// Big zeroed pixel buffers for atlas pages and rasters.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::atlas {

// Sizes a pixel buffer of `bytes` bytes, zeroed. Big buffers are first marked for huge pages
// where the system offers them (Linux): faulting in tens of megabytes 4 KiB at a time is a
// large part of building the atlas on some machines.
void SizePixelBuffer(std::vector<std::uint8_t>& buffer, std::size_t bytes);

}  // namespace engine::atlas
