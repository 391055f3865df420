#pragma once
// PNG pages for the atlas cache: 8-bit RGBA, written quickly and read back with every check.
// The deflate stream is libdeflate's; the chunks and row filters are the few lines PNG adds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::atlas {

// An 8-bit RGBA PNG of the pixels (rows top to bottom, no padding). Quick rather than small:
// rows stay unfiltered and deflate runs at its fastest level.
std::string EncodePng(int width, int height, const std::uint8_t* rgba);

// Reads an 8-bit RGBA, non-interlaced PNG of exactly the expected size, with every CRC and
// the Adler-32 correct and nothing after its end. Anything else is refused with the reason in
// `error`; `rgba` then holds nothing useful.
bool DecodePng(std::string_view png, int expectedWidth, int expectedHeight,
               std::vector<std::uint8_t>& rgba, std::string* error = nullptr);

// The same checks, with the pixels written straight into `dst` (rows `pitch` bytes apart, e.g.
// a locked texture) rather than into a buffer the caller keeps. `dst` holds nothing useful on
// failure.
bool DecodePngInto(std::string_view png, int expectedWidth, int expectedHeight, std::uint8_t* dst,
                   int pitch, std::string* error = nullptr);

}  // namespace engine::atlas
