#pragma once
// Atlas pages as the sprite cache keeps them: a short header, then the rows in strips of a
// fixed height, each strip its own zlib stream of plain RGBA rows. A strip inflates straight
// into its rows of the destination (a locked texture, say), so reading a page back needs no
// buffer of its own and its strips inflate side by side. Every strip carries its Adler-32, and
// the header, the strip sizes and the inflated lengths are all checked: anything off is refused.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::atlas {

inline constexpr int kPageStripRows = 64;

// The page's pixels (rows top to bottom, `width` * 4 bytes each, no padding) as a page file,
// its strips compressed on up to `threads` threads. Empty when it could not be encoded.
std::string EncodePage(int width, int height, const std::uint8_t* rgba, int threads = 1);

// True when `head` (the file's first bytes, at least kPageHeaderBytes of them) starts a page
// file of exactly `width` x `height`.
inline constexpr std::size_t kPageHeaderBytes = 24;
bool PageHeaderFits(std::string_view head, int width, int height);

// Inflates a page file of exactly `width` x `height` into `dst` (rows `pitch` bytes apart, at
// least width * 4), on up to `threads` threads. False, with the reason in `error`, for
// anything that is not such a file; `dst` then holds nothing useful.
bool DecodePage(std::string_view file, int width, int height, std::uint8_t* dst, int pitch,
                int threads = 1, std::string* error = nullptr);

}  // namespace engine::atlas
