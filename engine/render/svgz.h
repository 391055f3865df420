#pragma once
// Compressed sprite files: the shipped game carries its SVGs gzipped (.svgz), a fifth of
// their size. A file is outside input, so inflating one never allocates past a fixed ceiling
// and a damaged file is reported, not trusted.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::atlas {

// The most text one sprite file may inflate to: far above any drawing we ship (60 KB).
inline constexpr std::size_t kMaxSvgTextBytes = 8u << 20;

// A ".svgz" file name, in any case.
bool IsSvgz(const std::filesystem::path& file);

// Inflates a whole single-member gzip stream into `text`. False, with a short reason in `why`
// and `text` left empty, when the data is damaged or would inflate past `limit` bytes.
bool InflateGzip(std::string_view gz, std::size_t limit, std::string& text, std::string* why);

}  // namespace engine::atlas
