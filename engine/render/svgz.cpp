#include "engine/render/svgz.h"

#include <libdeflate.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine::atlas {
namespace {

constexpr std::size_t kHeaderBytes = 10, kTrailerBytes = 8;

bool Fail(std::string& text, std::string* why, const char* reason) {
  text.clear();
  if (why) *why = reason;
  return false;
}

}  // namespace

bool IsSvgz(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".svgz";
}

bool InflateGzip(std::string_view gz, std::size_t limit, std::string& text, std::string* why) {
  const auto* in = reinterpret_cast<const unsigned char*>(gz.data());
  if (gz.size() < kHeaderBytes + kTrailerBytes || in[0] != 0x1f || in[1] != 0x8b)
    return Fail(text, why, "not gzip data");
  // The trailer names the inflated size (modulo 4 GiB). It only sizes the buffer: a stream
  // that inflates past it fails for lack of room, so a false size can't make us allocate more.
  const unsigned char* t = in + gz.size() - 4;
  const std::size_t declared = std::size_t{t[0]} | (std::size_t{t[1]} << 8) |
                               (std::size_t{t[2]} << 16) | (std::size_t{t[3]} << 24);
  if (declared > limit) return Fail(text, why, "declares a size past the limit");

  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!d) return Fail(text, why, "out of memory");
  text.resize(declared);
  std::size_t used = 0, made = 0;
  const libdeflate_result r =
      libdeflate_gzip_decompress_ex(d.get(), in, gz.size(), text.data(), text.size(), &used, &made);
  if (r == LIBDEFLATE_INSUFFICIENT_SPACE)
    return Fail(text, why, "inflates past the size it declares");
  if (r != LIBDEFLATE_SUCCESS) return Fail(text, why, "damaged gzip data");
  // Concatenated members are legal gzip, but nothing we build writes them; the trailing bytes
  // could hide anything.
  if (used != gz.size()) return Fail(text, why, "data after the gzip stream");
  text.resize(made);
  return true;
}

}  // namespace engine::atlas
