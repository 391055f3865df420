/*
 * Compresses a text with libdeflate and checks that InflateGzip returns it whole at the exact size
 * limit, but refuses it, leaving the output empty and a reason behind, when the limit is one byte
 * short.
 */
#include "engine/render/svgz.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <memory>

namespace engine::atlas {
namespace {

TEST(InflateGzipTest, InflatesUpToTheLimitAndNotAByteMore) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "<rect x=\"" + std::to_string(i) + "\"/>";
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(
      libdeflate_alloc_compressor(6), libdeflate_free_compressor);
  // Sized for the worst case first, then cut to the bytes really written.
  std::string gz(libdeflate_gzip_compress_bound(c.get(), text.size()), '\0');
  gz.resize(libdeflate_gzip_compress(c.get(), text.data(), text.size(), gz.data(), gz.size()));

  std::string out, why;
  ASSERT_TRUE(InflateGzip(gz, text.size(), out, &why)) << why;
  EXPECT_EQ(out, text);
  EXPECT_FALSE(InflateGzip(gz, text.size() - 1, out, &why));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(why.empty());
  // Two members are legal gzip, but not what the build writes: refused, not half read.
  EXPECT_FALSE(InflateGzip(gz + gz, 2 * text.size(), out, &why));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace engine::atlas
