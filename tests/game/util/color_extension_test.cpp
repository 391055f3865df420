/*
 * Checks colour conversion in both directions between hex text and float channels, the byte and
 * alpha helpers, and the table of named colours. Hex parsing and hex output are first tested apart
 * against fixed tables, then joined in a round trip over the named colours. Input that cannot be
 * parsed yields a fully transparent black instead of an error.
 */
#include "game/util/color_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using engine::Color;
using game::ColorExtension;

namespace {

Color Bytes(int r, int g, int b, int a = 255) {
  return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

TEST(ColorExtensionTest, HexTextReadsAllHtmlFormsAndRejectsTheRest) {
  const Color clear{0.f, 0.f, 0.f, 0.f};
  struct Case {
    std::string hex;
    Color expected;
  };
  // Three and four digit forms double each digit, so "#FA3" reads as FF, AA, 33 and "f008" gets
  // alpha 88. Without an alpha part the colour is opaque. Five or seven digits are refused, and a
  // '#' is accepted once, at the very start.
  const std::vector<Case> cases = {
      {"1F2428", Bytes(0x1F, 0x24, 0x28)},
      {"#1F2428", Bytes(0x1F, 0x24, 0x28)},
      {"#57FF6DFF", Bytes(0x57, 0xFF, 0x6D, 0xFF)},
      {"57ff6d80", Bytes(0x57, 0xFF, 0x6D, 0x80)},
      {"#FA3", Bytes(0xFF, 0xAA, 0x33)},
      {"f008", Bytes(0xFF, 0x00, 0x00, 0x88)},
      {"xyz", clear},
      {"#12345", clear},
      {"#1234567", clear},
      {"#GG0000", clear},
      {"12#3456", clear},
      {"##123456", clear},
      {" #123456", clear},
      {"", clear},
      {"#", clear},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(ColorExtension::HexToColor(c.hex), c.expected);
  }
}

TEST(ColorExtensionTest, HexOutputRoundsAndClampsEachChannel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Color color;
    std::string hex;
  };
  // Channels are scaled by 255 and rounded to the nearest byte: 0.0019 gives 0.48 and becomes 00,
  // while 0.0021 gives 0.54 and becomes 01. Values above 1 end at FF; negative values and NaN end
  // at 00.
  const std::vector<Case> cases = {
      {{1.f, 0.f, 0.f, 1.f}, "FF0000FF"},
      {{0.5f, 0.5f, 0.5f, 1.f}, "808080FF"},  // 127.5 rounds up
      {{0.498f, 0.0019f, 0.0021f, 0.f}, "7F000100"},
      {{2.f, -1.f, nan, 1.f}, "FF0000FF"},
      {Bytes(0x1F, 0x24, 0x28, 0xAB), "1F2428AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(ColorExtension::ColorToHex(c.color), c.hex);
  }
  // Every colour made of whole bytes survives a trip through hex unchanged.
  for (const auto& named : ColorExtension::NamedColors()) {
    // An alpha of 0x42 differs from the opaque default, so a trip that lost the alpha would be
    // noticed.
    Color c = ColorExtension::WithAlpha(named.color, 0x42 / 255.f);
    EXPECT_EQ(ColorExtension::HexToColor(ColorExtension::ColorToHex(c)), c) << named.name;
  }
}

TEST(ColorExtensionTest, ChannelBytesAreNotClampedAndAlphaIsKept) {
  EXPECT_EQ(ColorExtension::RGBToColor(255, 0, 51), Color(1.f, 0.f, 0.2f, 1.f));
  // 510 / 255 is 2 and -255 / 255 is -1: out of range input passes through. Alpha is given on the
  // 0 to 1 scale, not as a byte.
  EXPECT_EQ(ColorExtension::RGBToColor(510, -255, 0, 0.25f), Color(2.f, -1.f, 0.f, 0.25f));
  EXPECT_EQ(ColorExtension::WithAlpha(ColorExtension::Navy, 0.5f),
            Color(0.f, 0.f, 128 / 255.f, 0.5f));
}

TEST(ColorExtensionTest, NamedColoursAreTheOpaqueWebColours) {
  auto all = ColorExtension::NamedColors();
  EXPECT_EQ(all.size(), 140u);
  std::set<std::string> names;
  for (const auto& n : all) {
    // The set drops duplicates, so equal sizes at the end prove that no name occurs twice.
    names.insert(std::string(n.name));
    EXPECT_EQ(n.color.a, 1.f) << n.name;
    for (float ch : {n.color.r, n.color.g, n.color.b}) {
      float byte = ch * 255.f;
      // Each channel must be a whole number of 255ths, which is what lets the round trip above
      // return the same colour.
      EXPECT_EQ(byte, std::round(byte)) << n.name;
    }
  }
  EXPECT_EQ(names.size(), all.size());
  EXPECT_EQ(names.count("RebeccaPurple"), 0u);
  EXPECT_EQ(names.count("Grey"), 0u);

  // Where web colours differ from older colour lists, and the odd name.
  struct Case {
    Color color;
    const char* hex;
  };
  // Aqua and Cyan share one value, so names are unique in the table but colours are not.
  const std::vector<Case> cases = {
      {ColorExtension::Red, "FF0000FF"},      {ColorExtension::Navy, "000080FF"},
      {ColorExtension::Gray, "808080FF"},     {ColorExtension::Green, "008000FF"},
      {ColorExtension::Maroon, "800000FF"},   {ColorExtension::Purple, "800080FF"},
      {ColorExtension::Aqua, "00FFFFFF"},     {ColorExtension::Cyan, "00FFFFFF"},
      {ColorExtension::Fuchsia, "FF00FFFF"},  {ColorExtension::LightGoldenodYellow, "FAFAD2FF"},
      {ColorExtension::DarkGray, "A9A9A9FF"}, {ColorExtension::Lavenderblush, "FFF0F5FF"},
      {ColorExtension::Crimson, "DC143CFF"},  {ColorExtension::YellowGreen, "9ACD32FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorExtension::ColorToHex(c.color), c.hex);
  EXPECT_EQ(ColorExtension::Red, Color(1.f, 0.f, 0.f, 1.f));
}

}  // namespace
