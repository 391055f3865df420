// Compressed sprite files: any bytes either inflate within the ceiling or are refused with a
// reason and nothing kept; and whatever we gzip comes back byte for byte.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/svgz.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr std::size_t kLimit = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text, why;
  if (engine::atlas::InflateGzip(bytes, kLimit, text, &why))
    fuzz::Check(text.size() <= kLimit, "inflated past the ceiling");
  else
    fuzz::Check(text.empty() && !why.empty(), "a refusal kept text or gave no reason");

  libdeflate_compressor* c = libdeflate_alloc_compressor(6);
  fuzz::Check(c != nullptr, "no compressor");
  std::string gz(libdeflate_gzip_compress_bound(c, size), '\0');
  gz.resize(libdeflate_gzip_compress(c, data, size, gz.data(), gz.size()));
  libdeflate_free_compressor(c);
  fuzz::Check(!gz.empty(), "the input did not compress");
  std::string back;
  fuzz::Check(engine::atlas::InflateGzip(gz, kLimit, back, nullptr) && back == bytes,
              "gzipped bytes did not come back as they went in");
  return 0;
}
