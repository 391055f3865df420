/*
 * Checks that an atlas page packed by EncodePage comes back byte for byte through DecodePage, and
 * that a damaged, shortened, extended or wrongly sized one is refused. Pixels makes repeatable
 * pictures for the tests to encode, and ExpectReadsBack decodes them at a given row pitch and
 * thread count. The caller states the width and height it expects when decoding, and
 * PageHeaderFits tests that same expectation without decoding.
 */
#include "engine/render/page_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace engine::atlas {
namespace {

// What atlas pages hold: transparency, flat colour and noise that matches nothing.
std::vector<std::uint8_t> Pixels(int w, int h, unsigned seed) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
  unsigned state = seed * 2654435761u + 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      // Three column bands and five row bands add up to pick the content, so it shifts sideways
      // down the picture: at width 130, x = 50 is band 1, flat colour in the top rows. A 1x1
      // picture is one clear pixel.
      switch ((x * 3 / w + y * 5 / h) % 3) {
        case 0:
          break;
        case 1:
          p[0] = 200, p[1] = 57, p[2] = 43, p[3] = 255;
          break;
        default:
          for (int c = 0; c < 4; ++c) {
            // The top byte is taken because the low bits of such a generator repeat after a few
            // steps.
            state = state * 1664525u + 1013904223u;
            p[c] = static_cast<std::uint8_t>(state >> 24);
          }
      }
    }
  return px;
}

// Reads `file` into rows `pitch` bytes apart pre-filled with a marker, and checks that every
// row came back and nothing past a row's end was touched.
void ExpectReadsBack(const std::string& file, const std::vector<std::uint8_t>& px, int w, int h,
                     int pitch, int threads) {
  std::vector<std::uint8_t> into(static_cast<std::size_t>(pitch) * h, 0xee);
  std::string error;
  ASSERT_TRUE(DecodePage(file, w, h, into.data(), pitch, threads, &error)) << error;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    ASSERT_EQ(std::memcmp(&into[static_cast<std::size_t>(y) * pitch], &px[y * rowBytes], rowBytes),
              0)
        << "row " << y;
    for (std::size_t x = rowBytes; x < static_cast<std::size_t>(pitch); ++x)
      ASSERT_EQ(into[static_cast<std::size_t>(y) * pitch + x], 0xee) << "row " << y;
  }
}

TEST(AtlasPageTest, PagesReadBackExactlyWhateverTheRowsAndThreads) {
  struct Size {
    int w, h;
  };
  // One pixel; one strip exactly; a row past a strip; several strips with a short last one;
  // rows longer than deflate's window.
  for (Size size : {Size{1, 1}, Size{3, kPageStripRows}, Size{67, kPageStripRows + 1},
                    Size{130, 3 * kPageStripRows + 17}, Size{8200, 3}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    const std::vector<std::uint8_t> px = Pixels(size.w, size.h, size.w + size.h);
    const std::string file = EncodePage(size.w, size.h, px.data(), 3);
    EXPECT_EQ(file, EncodePage(size.w, size.h, px.data(), 1)) << "the same file on any threads";
    EXPECT_TRUE(PageHeaderFits(file, size.w, size.h));
    for (int threads : {1, 4}) {
      ExpectReadsBack(file, px, size.w, size.h, size.w * 4, threads);       // a tight texture
      ExpectReadsBack(file, px, size.w, size.h, size.w * 4 + 12, threads);  // a padded one
    }
  }
  // Flat and empty areas cost next to nothing.
  std::vector<std::uint8_t> blank(512 * 512 * 4, 0);
  // 1,048,576 bytes of zeros must pack into less than 8,192.
  EXPECT_LT(EncodePage(512, 512, blank.data()).size(), 512u * 16);
}

TEST(AtlasPageTest, DamagedOrUnexpectedFilesAreRefusedNeverMisread) {
  const int w = 9, h = 2 * kPageStripRows + 5;  // three strips
  const std::vector<std::uint8_t> px = Pixels(w, h, 7);
  const std::string file = EncodePage(w, h, px.data());
  std::vector<std::uint8_t> into(px.size());
  // XOR with 0x41 changes two bits, so the byte differs whatever it held. No position is exempt: a
  // byte the decoder ignored would fail here.
  for (std::size_t i = 0; i < file.size(); ++i) {
    std::string bad = file;
    bad[i] = static_cast<char>(bad[i] ^ 0x41);
    EXPECT_FALSE(DecodePage(bad, w, h, into.data(), w * 4, 2)) << "byte " << i << " flipped";
  }
  for (std::size_t n = 0; n < file.size(); ++n)
    EXPECT_FALSE(DecodePage(std::string_view(file).substr(0, n), w, h, into.data(), w * 4))
        << "cut at " << n;
  EXPECT_FALSE(DecodePage(file + "x", w, h, into.data(), w * 4)) << "data after the end";
  struct Expected {
    int w, h;
  };
  for (Expected e : {Expected{w + 1, h}, Expected{w, h - 1}, Expected{w, h + 1}, Expected{0, 0}}) {
    // Sized for the page asked for, and at least one pixel, so 0x0 still passes a real pointer and
    // null is not what gets it refused.
    std::vector<std::uint8_t> room(static_cast<std::size_t>(std::max(e.w, 1)) * std::max(e.h, 1) *
                                   4);
    EXPECT_FALSE(DecodePage(file, e.w, e.h, room.data(), e.w * 4)) << e.w << "x" << e.h;
    EXPECT_FALSE(PageHeaderFits(file, e.w, e.h)) << e.w << "x" << e.h;
  }
  // 32 bytes between rows that need 36 would make each row overlap the next.
  EXPECT_FALSE(DecodePage(file, w, h, into.data(), w * 4 - 4)) << "rows narrower than the page";
  EXPECT_FALSE(DecodePage(file, w, h, nullptr, w * 4)) << "nowhere to put it";
  EXPECT_FALSE(PageHeaderFits(file.substr(0, kPageHeaderBytes - 1), w, h));
  // A page with no width has no encoding, and the empty string says so.
  EXPECT_TRUE(EncodePage(0, 4, px.data()).empty());
}

}  // namespace
}  // namespace engine::atlas
