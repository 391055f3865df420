/*
 * Converts colors to and from hex text and lists the named color constants. HexToColor puts a '#'
 * in front where the text has none, then ReadHtmlHex checks the length and turns each digit or
 * pair into a byte and then a float channel. ColorToHex goes the other way: ToByte clamps and
 * rounds each channel, and two digits are written per byte. Its eight digits carry no '#', and
 * HexToColor accepts them as they are. Nothing here keeps state between calls; the only static
 * data is constant.
 */
#include "game/util/color_extension.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace game {
namespace {

// Accepts both letter cases. An empty result marks a character that is no hex digit, which 0 could
// not do because it is a valid digit value.
std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Parses '#' followed by 3, 4, 6 or 8 digits, in the order red, green, blue, alpha. Any other
// length, a missing '#' or a single bad digit rejects the whole text, so a caller never gets a
// partly read color.
std::optional<engine::Color> ReadHtmlHex(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  std::string_view digits = text.substr(1);
  std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  // The accepted lengths fall into two groups: 3 or 4 digits give one digit per channel, 6 or 8
  // give two. The division below therefore always yields 3 or 4 channels, which fits the
  // four-element array.
  const bool shortForm = n <= 4;
  const std::size_t channels = shortForm ? n : n / 2;
  // Alpha starts at 255, so text with only three channels comes out opaque; a fourth channel
  // overwrites it.
  std::array<int, 4> bytes{0, 0, 0, 255};
  for (std::size_t c = 0; c < channels; ++c) {
    if (shortForm) {
      auto d = HexDigit(digits[c]);
      if (!d) return std::nullopt;
      // Multiplying by 17 repeats the digit, since d * 17 equals d * 16 + d: "8" gives 136, the
      // same as "88".
      bytes[c] = *d * 17;  // "F" stands for "FF"
    } else {
      auto hi = HexDigit(digits[2 * c]);
      auto lo = HexDigit(digits[2 * c + 1]);
      if (!hi || !lo) return std::nullopt;
      // The first digit of a pair is the high one: "80" gives 8 * 16 + 0 = 128.
      bytes[c] = *hi * 16 + *lo;
    }
  }
  return engine::Color{bytes[0] / 255.f, bytes[1] / 255.f, bytes[2] / 255.f, bytes[3] / 255.f};
}

// Maps a float channel to 0..255, clamping what lies outside 0..1. The range checks come before
// the rounding, so lround only sees values strictly between 0 and 255 and the cast to int cannot
// overflow, even for an infinite channel.
int ToByte(float channel) {
  float v = channel * 255.f;
  // The comparison is negated because every ordered comparison with NaN is false; a plain v <= 0
  // test would let NaN through to lround.
  if (!(v > 0.f)) return 0;  // also NaN
  if (v >= 255.f) return 255;
  // Rounds to the nearest byte, with halves going up: 0.5 becomes 127.5 and then 128. Truncation
  // could lose a step when a byte divided by 255 is multiplied back and lands just below the whole
  // number.
  return static_cast<int>(std::lround(v));
}

}  // namespace

// Takes the digits with or without a leading '#'. Text that cannot be read, empty text included,
// gives black with zero alpha, the same result as a valid "00000000", so a caller cannot tell the
// two apart by the color alone.
engine::Color ColorExtension::HexToColor(std::string_view hex) {
  std::optional<engine::Color> color;
  // Looks for '#' anywhere, not just in front. Text with one further in, such as "12#456", is
  // passed on unchanged and rejected by the parser for not starting with it.
  if (hex.find('#') == std::string_view::npos) {
    std::string withHash;
    withHash.reserve(hex.size() + 1);
    withHash.push_back('#');
    withHash.append(hex);
    color = ReadHtmlHex(withHash);
  } else {
    color = ReadHtmlHex(hex);
  }
  return color.value_or(engine::Color{0.f, 0.f, 0.f, 0.f});
}

// Always writes eight uppercase digits, alpha included even when opaque. Opaque red gives
// "FF0000FF", and a channel of 0.5 gives "80".
std::string ColorExtension::ColorToHex(engine::Color color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(8, '0');
  int bytes[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (int i = 0; i < 4; ++i) {
    // Byte i fills characters 2i and 2i + 1, high half first. ToByte's 0..255 range keeps both
    // lookups within the sixteen digits: 128 splits into 8 and 0.
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return out;
}

// Pairs each listed constant with its own name as text. The table is in alphabetical order, and a
// new color needs its own row here to appear in the list.
std::span<const ColorExtension::NamedColor> ColorExtension::NamedColors() {
  static constexpr NamedColor kColors[] = {
      {"AliceBlue", ColorExtension::AliceBlue},
      {"AntiqueWhite", ColorExtension::AntiqueWhite},
      {"Aqua", ColorExtension::Aqua},
      {"Aquamarine", ColorExtension::Aquamarine},
      {"Azure", ColorExtension::Azure},
      {"Beige", ColorExtension::Beige},
      {"Bisque", ColorExtension::Bisque},
      {"Black", ColorExtension::Black},
      {"BlanchedAlmond", ColorExtension::BlanchedAlmond},
      {"Blue", ColorExtension::Blue},
      {"BlueViolet", ColorExtension::BlueViolet},
      {"Brown", ColorExtension::Brown},
      {"Burlywood", ColorExtension::Burlywood},
      {"CadetBlue", ColorExtension::CadetBlue},
      {"Chartreuse", ColorExtension::Chartreuse},
      {"Chocolate", ColorExtension::Chocolate},
      {"Coral", ColorExtension::Coral},
      {"CornflowerBlue", ColorExtension::CornflowerBlue},
      {"Cornsilk", ColorExtension::Cornsilk},
      {"Crimson", ColorExtension::Crimson},
      {"Cyan", ColorExtension::Cyan},
      {"DarkBlue", ColorExtension::DarkBlue},
      {"DarkCyan", ColorExtension::DarkCyan},
      {"DarkGoldenrod", ColorExtension::DarkGoldenrod},
      {"DarkGray", ColorExtension::DarkGray},
      {"DarkGreen", ColorExtension::DarkGreen},
      {"DarkKhaki", ColorExtension::DarkKhaki},
      {"DarkMagenta", ColorExtension::DarkMagenta},
      {"DarkOliveGreen", ColorExtension::DarkOliveGreen},
      {"DarkOrange", ColorExtension::DarkOrange},
      {"DarkOrchid", ColorExtension::DarkOrchid},
      {"DarkRed", ColorExtension::DarkRed},
      {"DarkSalmon", ColorExtension::DarkSalmon},
      {"DarkSeaGreen", ColorExtension::DarkSeaGreen},
      {"DarkSlateBlue", ColorExtension::DarkSlateBlue},
      {"DarkSlateGray", ColorExtension::DarkSlateGray},
      {"DarkTurquoise", ColorExtension::DarkTurquoise},
      {"DarkViolet", ColorExtension::DarkViolet},
      {"DeepPink", ColorExtension::DeepPink},
      {"DeepSkyBlue", ColorExtension::DeepSkyBlue},
      {"DimGray", ColorExtension::DimGray},
      {"DodgerBlue", ColorExtension::DodgerBlue},
      {"FireBrick", ColorExtension::FireBrick},
      {"FloralWhite", ColorExtension::FloralWhite},
      {"ForestGreen", ColorExtension::ForestGreen},
      {"Fuchsia", ColorExtension::Fuchsia},
      {"Gainsboro", ColorExtension::Gainsboro},
      {"GhostWhite", ColorExtension::GhostWhite},
      {"Gold", ColorExtension::Gold},
      {"Goldenrod", ColorExtension::Goldenrod},
      {"Gray", ColorExtension::Gray},
      {"Green", ColorExtension::Green},
      {"GreenYellow", ColorExtension::GreenYellow},
      {"Honeydew", ColorExtension::Honeydew},
      {"HotPink", ColorExtension::HotPink},
      {"IndianRed", ColorExtension::IndianRed},
      {"Indigo", ColorExtension::Indigo},
      {"Ivory", ColorExtension::Ivory},
      {"Khaki", ColorExtension::Khaki},
      {"Lavender", ColorExtension::Lavender},
      {"Lavenderblush", ColorExtension::Lavenderblush},
      {"LawnGreen", ColorExtension::LawnGreen},
      {"LemonChiffon", ColorExtension::LemonChiffon},
      {"LightBlue", ColorExtension::LightBlue},
      {"LightCoral", ColorExtension::LightCoral},
      {"LightCyan", ColorExtension::LightCyan},
      {"LightGoldenodYellow", ColorExtension::LightGoldenodYellow},
      {"LightGray", ColorExtension::LightGray},
      {"LightGreen", ColorExtension::LightGreen},
      {"LightPink", ColorExtension::LightPink},
      {"LightSalmon", ColorExtension::LightSalmon},
      {"LightSeaGreen", ColorExtension::LightSeaGreen},
      {"LightSkyBlue", ColorExtension::LightSkyBlue},
      {"LightSlateGray", ColorExtension::LightSlateGray},
      {"LightSteelBlue", ColorExtension::LightSteelBlue},
      {"LightYellow", ColorExtension::LightYellow},
      {"Lime", ColorExtension::Lime},
      {"LimeGreen", ColorExtension::LimeGreen},
      {"Linen", ColorExtension::Linen},
      {"Magenta", ColorExtension::Magenta},
      {"Maroon", ColorExtension::Maroon},
      {"MediumAquamarine", ColorExtension::MediumAquamarine},
      {"MediumBlue", ColorExtension::MediumBlue},
      {"MediumOrchid", ColorExtension::MediumOrchid},
      {"MediumPurple", ColorExtension::MediumPurple},
      {"MediumSeaGreen", ColorExtension::MediumSeaGreen},
      {"MediumSlateBlue", ColorExtension::MediumSlateBlue},
      {"MediumSpringGreen", ColorExtension::MediumSpringGreen},
      {"MediumTurquoise", ColorExtension::MediumTurquoise},
      {"MediumVioletRed", ColorExtension::MediumVioletRed},
      {"MidnightBlue", ColorExtension::MidnightBlue},
      {"Mintcream", ColorExtension::Mintcream},
      {"MistyRose", ColorExtension::MistyRose},
      {"Moccasin", ColorExtension::Moccasin},
      {"NavajoWhite", ColorExtension::NavajoWhite},
      {"Navy", ColorExtension::Navy},
      {"OldLace", ColorExtension::OldLace},
      {"Olive", ColorExtension::Olive},
      {"Olivedrab", ColorExtension::Olivedrab},
      {"Orange", ColorExtension::Orange},
      {"Orangered", ColorExtension::Orangered},
      {"Orchid", ColorExtension::Orchid},
      {"PaleGoldenrod", ColorExtension::PaleGoldenrod},
      {"PaleGreen", ColorExtension::PaleGreen},
      {"PaleTurquoise", ColorExtension::PaleTurquoise},
      {"PaleVioletred", ColorExtension::PaleVioletred},
      {"PapayaWhip", ColorExtension::PapayaWhip},
      {"PeachPuff", ColorExtension::PeachPuff},
      {"Peru", ColorExtension::Peru},
      {"Pink", ColorExtension::Pink},
      {"Plum", ColorExtension::Plum},
      {"PowderBlue", ColorExtension::PowderBlue},
      {"Purple", ColorExtension::Purple},
      {"Red", ColorExtension::Red},
      {"RosyBrown", ColorExtension::RosyBrown},
      {"RoyalBlue", ColorExtension::RoyalBlue},
      {"SaddleBrown", ColorExtension::SaddleBrown},
      {"Salmon", ColorExtension::Salmon},
      {"SandyBrown", ColorExtension::SandyBrown},
      {"SeaGreen", ColorExtension::SeaGreen},
      {"Seashell", ColorExtension::Seashell},
      {"Sienna", ColorExtension::Sienna},
      {"Silver", ColorExtension::Silver},
      {"SkyBlue", ColorExtension::SkyBlue},
      {"SlateBlue", ColorExtension::SlateBlue},
      {"SlateGray", ColorExtension::SlateGray},
      {"Snow", ColorExtension::Snow},
      {"SpringGreen", ColorExtension::SpringGreen},
      {"SteelBlue", ColorExtension::SteelBlue},
      {"Tan", ColorExtension::Tan},
      {"Teal", ColorExtension::Teal},
      {"Thistle", ColorExtension::Thistle},
      {"Tomato", ColorExtension::Tomato},
      {"Turquoise", ColorExtension::Turquoise},
      {"Violet", ColorExtension::Violet},
      {"Wheat", ColorExtension::Wheat},
      {"White", ColorExtension::White},
      {"WhiteSmoke", ColorExtension::WhiteSmoke},
      {"Yellow", ColorExtension::Yellow},
      {"YellowGreen", ColorExtension::YellowGreen},
  };
  // The span only points at the table and copies nothing; it stays valid after the return because
  // the array is static.
  return kColors;
}

}  // namespace game
