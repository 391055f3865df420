/*
 * Converts int channels and hex text into engine::Color values and back into hex, and names a
 * palette of compile-time constants. A colour is four floats in which 1 is a full channel, so byte
 * values are divided by 255 on the way in and multiplied by 255 on the way out: 200 becomes about
 * 0.784 and returns as C8. All members are static, so there is nothing to set up first. Unreadable
 * hex text shows only as (0, 0, 0, 0), which the valid text #0000 also means, so a caller that
 * must tell them apart has to check the text itself.
 */
#pragma once
// Colours from 0-255 channels and HTML hex text, back to hex for rich-text tags, and the
// 140 named web colours (one name per colour, the "Gray" spellings), each opaque with its
// 0-255 channels over 255.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace game {

// Serves only as a scope for static members. The constants are static constexpr and so implicitly
// inline, which lets several source files include this header without duplicate definitions. Their
// initializers need a function from outside the class, such as engine::Color::FromBytes: the
// bodies of RGBToColor and WithAlpha count as defined only after the closing brace, so a constant
// in here that called them would not compile.
class ColorExtension {
 public:
  // With the constructor deleted, neither ColorExtension() nor ColorExtension{} compiles.
  ColorExtension() = delete;

  // Channels over 255, not clamped; opaque unless an alpha is given.
  static constexpr engine::Color RGBToColor(int red, int green, int blue) {
    // Alpha is already on the 0 to 1 scale, so opaque is 1.f here and not 255.
    return RGBToColor(red, green, blue, 1.f);
  }
  // Only the three ints are scaled; alpha goes through as given. RGBToColor(255, 128, 0, 0.5f)
  // gives about (1, 0.502, 0, 0.5), while an int such as 128 in the last place converts silently
  // to 128.f.
  static constexpr engine::Color RGBToColor(int red, int green, int blue, float alpha) {
    // The divisor has to be a float: with a plain 255 the int division would give 0 for each
    // channel from 0 to 254. A channel beyond the range simply lands beyond 1, for example 510
    // gives 2.
    return {red / 255.f, green / 255.f, blue / 255.f, alpha};
  }

  // HTML hex notation: "#" and 3, 4, 6 or 8 hex digits in either case (red, green, blue,
  // optional alpha; the short forms double each digit). A text with no "#" anywhere is read
  // as if it had one in front. Anything else gives (0, 0, 0, 0).
  static engine::Color HexToColor(std::string_view hex);
  // Eight upper-case hex digits RRGGBBAA, no "#": each channel times 255, rounded to the
  // nearest, clamped to 0..255 (NaN as 0).
  static std::string ColorToHex(engine::Color color);

  // Replaces the alpha and does not multiply it, so a colour at 0.5 given 0.5 stays at 0.5 and
  // does not drop to 0.25. The parameter is a copy, so a palette constant passed in is not
  // changed.
  static constexpr engine::Color WithAlpha(engine::Color color, float alpha) {
    return {color.r, color.g, color.b, alpha};
  }

  // Pairs a name with its value so that code can list or search the palette at run time, which the
  // constants alone do not allow. A colour added, renamed or removed below needs the same change
  // in the list NamedColors returns.
  struct NamedColor {
    // A view owns no characters; the text has to outlive the entry, as a string literal does.
    std::string_view name;
    engine::Color color;
  };
  // Every named colour below, in alphabetical order.
  static std::span<const NamedColor> NamedColors();

  // "LightGoldenodYellow" is the web colour lightgoldenrodyellow, under the name the game
  // has always used.
  static constexpr engine::Color AliceBlue = engine::Color::FromBytes(240, 248, 255);
  static constexpr engine::Color AntiqueWhite = engine::Color::FromBytes(250, 235, 215);
  // Same channels as Cyan, so a search by value cannot tell the two names apart.
  static constexpr engine::Color Aqua = engine::Color::FromBytes(0, 255, 255);
  static constexpr engine::Color Aquamarine = engine::Color::FromBytes(127, 255, 212);
  static constexpr engine::Color Azure = engine::Color::FromBytes(240, 255, 255);
  static constexpr engine::Color Beige = engine::Color::FromBytes(245, 245, 220);
  static constexpr engine::Color Bisque = engine::Color::FromBytes(255, 228, 196);
  // Opaque black with alpha 1, and so not equal to the (0, 0, 0, 0) that HexToColor gives for
  // unreadable text.
  static constexpr engine::Color Black = engine::Color::FromBytes(0, 0, 0);
  static constexpr engine::Color BlanchedAlmond = engine::Color::FromBytes(255, 235, 205);
  static constexpr engine::Color Blue = engine::Color::FromBytes(0, 0, 255);
  static constexpr engine::Color BlueViolet = engine::Color::FromBytes(138, 43, 226);
  static constexpr engine::Color Brown = engine::Color::FromBytes(165, 42, 42);
  // Some two-word names, like this one, Cornsilk, Orangered and PaleVioletred, keep the second
  // word in lower case; the spelling matters to code that uses the identifier.
  static constexpr engine::Color Burlywood = engine::Color::FromBytes(222, 184, 135);
  static constexpr engine::Color CadetBlue = engine::Color::FromBytes(95, 158, 160);
  // 127 / 255 is about 0.498, just under one half; no byte value gives exactly 0.5.
  static constexpr engine::Color Chartreuse = engine::Color::FromBytes(127, 255, 0);
  static constexpr engine::Color Chocolate = engine::Color::FromBytes(210, 105, 30);
  static constexpr engine::Color Coral = engine::Color::FromBytes(255, 127, 80);
  static constexpr engine::Color CornflowerBlue = engine::Color::FromBytes(100, 149, 237);
  static constexpr engine::Color Cornsilk = engine::Color::FromBytes(255, 248, 220);
  static constexpr engine::Color Crimson = engine::Color::FromBytes(220, 20, 60);
  static constexpr engine::Color Cyan = engine::Color::FromBytes(0, 255, 255);
  // Slightly brighter than Navy, whose blue is 128; the pure blues rise from Navy through DarkBlue
  // and MediumBlue (205) to Blue (255).
  static constexpr engine::Color DarkBlue = engine::Color::FromBytes(0, 0, 139);
  static constexpr engine::Color DarkCyan = engine::Color::FromBytes(0, 139, 139);
  static constexpr engine::Color DarkGoldenrod = engine::Color::FromBytes(184, 134, 11);
  // Lighter than Gray despite the name: 169 against 128. From dark to light the neutral greys run
  // DimGray 105, Gray 128, DarkGray 169, Silver 192, LightGray 211, Gainsboro 220, WhiteSmoke 245.
  static constexpr engine::Color DarkGray = engine::Color::FromBytes(169, 169, 169);
  static constexpr engine::Color DarkGreen = engine::Color::FromBytes(0, 100, 0);
  static constexpr engine::Color DarkKhaki = engine::Color::FromBytes(189, 183, 107);
  static constexpr engine::Color DarkMagenta = engine::Color::FromBytes(139, 0, 139);
  static constexpr engine::Color DarkOliveGreen = engine::Color::FromBytes(85, 107, 47);
  static constexpr engine::Color DarkOrange = engine::Color::FromBytes(255, 140, 0);
  static constexpr engine::Color DarkOrchid = engine::Color::FromBytes(153, 50, 204);
  // Brighter than Maroon, which has 128 in red and is otherwise the same.
  static constexpr engine::Color DarkRed = engine::Color::FromBytes(139, 0, 0);
  static constexpr engine::Color DarkSalmon = engine::Color::FromBytes(233, 150, 122);
  // Higher than SeaGreen (46, 139, 87) in each channel, so it is the lighter of the two despite
  // its name.
  static constexpr engine::Color DarkSeaGreen = engine::Color::FromBytes(143, 188, 143);
  static constexpr engine::Color DarkSlateBlue = engine::Color::FromBytes(72, 61, 139);
  static constexpr engine::Color DarkSlateGray = engine::Color::FromBytes(47, 79, 79);
  static constexpr engine::Color DarkTurquoise = engine::Color::FromBytes(0, 206, 209);
  static constexpr engine::Color DarkViolet = engine::Color::FromBytes(148, 0, 211);
  static constexpr engine::Color DeepPink = engine::Color::FromBytes(255, 20, 147);
  static constexpr engine::Color DeepSkyBlue = engine::Color::FromBytes(0, 191, 255);
  static constexpr engine::Color DimGray = engine::Color::FromBytes(105, 105, 105);
  static constexpr engine::Color DodgerBlue = engine::Color::FromBytes(30, 144, 255);
  static constexpr engine::Color FireBrick = engine::Color::FromBytes(178, 34, 34);
  static constexpr engine::Color FloralWhite = engine::Color::FromBytes(255, 250, 240);
  static constexpr engine::Color ForestGreen = engine::Color::FromBytes(34, 139, 34);
  // Same channels as Magenta, the palette's other pair of equal values beside Aqua and Cyan.
  static constexpr engine::Color Fuchsia = engine::Color::FromBytes(255, 0, 255);
  static constexpr engine::Color Gainsboro = engine::Color::FromBytes(220, 220, 220);
  static constexpr engine::Color GhostWhite = engine::Color::FromBytes(248, 248, 255);
  // In hex this is FFD700FF: 215 is 13 * 16 + 7, hence D7, and the last FF is the alpha.
  static constexpr engine::Color Gold = engine::Color::FromBytes(255, 215, 0);
  static constexpr engine::Color Goldenrod = engine::Color::FromBytes(218, 165, 32);
  static constexpr engine::Color Gray = engine::Color::FromBytes(128, 128, 128);
  // Only about half strength, 128 / 255 or roughly 0.502. Full green, (0, 255, 0), is Lime.
  static constexpr engine::Color Green = engine::Color::FromBytes(0, 128, 0);
  // Not the same as YellowGreen (154, 205, 50), which is darker in red and green.
  static constexpr engine::Color GreenYellow = engine::Color::FromBytes(173, 255, 47);
  static constexpr engine::Color Honeydew = engine::Color::FromBytes(240, 255, 240);
  static constexpr engine::Color HotPink = engine::Color::FromBytes(255, 105, 180);
  static constexpr engine::Color IndianRed = engine::Color::FromBytes(205, 92, 92);
  static constexpr engine::Color Indigo = engine::Color::FromBytes(75, 0, 130);
  static constexpr engine::Color Ivory = engine::Color::FromBytes(255, 255, 240);
  static constexpr engine::Color Khaki = engine::Color::FromBytes(240, 230, 140);
  static constexpr engine::Color Lavender = engine::Color::FromBytes(230, 230, 250);
  static constexpr engine::Color Lavenderblush = engine::Color::FromBytes(255, 240, 245);
  static constexpr engine::Color LawnGreen = engine::Color::FromBytes(124, 252, 0);
  static constexpr engine::Color LemonChiffon = engine::Color::FromBytes(255, 250, 205);
  static constexpr engine::Color LightBlue = engine::Color::FromBytes(173, 216, 230);
  static constexpr engine::Color LightCoral = engine::Color::FromBytes(240, 128, 128);
  static constexpr engine::Color LightCyan = engine::Color::FromBytes(224, 255, 255);
  // The spelling of this identifier is part of what callers compile against, so correcting it
  // means changing each use.
  static constexpr engine::Color LightGoldenodYellow = engine::Color::FromBytes(250, 250, 210);
  static constexpr engine::Color LightGray = engine::Color::FromBytes(211, 211, 211);
  static constexpr engine::Color LightGreen = engine::Color::FromBytes(144, 238, 144);
  static constexpr engine::Color LightPink = engine::Color::FromBytes(255, 182, 193);
  static constexpr engine::Color LightSalmon = engine::Color::FromBytes(255, 160, 122);
  static constexpr engine::Color LightSeaGreen = engine::Color::FromBytes(32, 178, 170);
  // Differs from SkyBlue only in blue, 250 against 235.
  static constexpr engine::Color LightSkyBlue = engine::Color::FromBytes(135, 206, 250);
  // The channels are 0x77, 0x88 and 0x99, so the short hex form #789 names this colour exactly
  // once each digit is doubled.
  static constexpr engine::Color LightSlateGray = engine::Color::FromBytes(119, 136, 153);
  static constexpr engine::Color LightSteelBlue = engine::Color::FromBytes(176, 196, 222);
  static constexpr engine::Color LightYellow = engine::Color::FromBytes(255, 255, 224);
  // The pure green primary, with Red and Blue as its counterparts; each has one channel at 255 and
  // the others at 0.
  static constexpr engine::Color Lime = engine::Color::FromBytes(0, 255, 0);
  static constexpr engine::Color LimeGreen = engine::Color::FromBytes(50, 205, 50);
  static constexpr engine::Color Linen = engine::Color::FromBytes(250, 240, 230);
  static constexpr engine::Color Magenta = engine::Color::FromBytes(255, 0, 255);
  // Red at 128 with nothing else; Green, Navy, Olive, Purple and Teal use the same 128 level in
  // other channels.
  static constexpr engine::Color Maroon = engine::Color::FromBytes(128, 0, 0);
  static constexpr engine::Color MediumAquamarine = engine::Color::FromBytes(102, 205, 170);
  static constexpr engine::Color MediumBlue = engine::Color::FromBytes(0, 0, 205);
  static constexpr engine::Color MediumOrchid = engine::Color::FromBytes(186, 85, 211);
  static constexpr engine::Color MediumPurple = engine::Color::FromBytes(147, 112, 219);
  static constexpr engine::Color MediumSeaGreen = engine::Color::FromBytes(60, 179, 113);
  static constexpr engine::Color MediumSlateBlue = engine::Color::FromBytes(123, 104, 238);
  // Close to SpringGreen (0, 255, 127), but with a little less green and more blue.
  static constexpr engine::Color MediumSpringGreen = engine::Color::FromBytes(0, 250, 154);
  static constexpr engine::Color MediumTurquoise = engine::Color::FromBytes(72, 209, 204);
  static constexpr engine::Color MediumVioletRed = engine::Color::FromBytes(199, 21, 133);
  static constexpr engine::Color MidnightBlue = engine::Color::FromBytes(25, 25, 112);
  static constexpr engine::Color Mintcream = engine::Color::FromBytes(245, 255, 250);
  static constexpr engine::Color MistyRose = engine::Color::FromBytes(255, 228, 225);
  // Shares red and green with Bisque and MistyRose; only blue separates them, at 181, 196 and 225.
  static constexpr engine::Color Moccasin = engine::Color::FromBytes(255, 228, 181);
  static constexpr engine::Color NavajoWhite = engine::Color::FromBytes(255, 222, 173);
  static constexpr engine::Color Navy = engine::Color::FromBytes(0, 0, 128);
  static constexpr engine::Color OldLace = engine::Color::FromBytes(253, 245, 230);
  static constexpr engine::Color Olive = engine::Color::FromBytes(128, 128, 0);
  static constexpr engine::Color Olivedrab = engine::Color::FromBytes(107, 142, 35);
  static constexpr engine::Color Orange = engine::Color::FromBytes(255, 165, 0);
  // In hex FF4500FF, since 69 is 4 * 16 + 5. Orange has the same red and blue but 165 in green.
  static constexpr engine::Color Orangered = engine::Color::FromBytes(255, 69, 0);
  static constexpr engine::Color Orchid = engine::Color::FromBytes(218, 112, 214);
  static constexpr engine::Color PaleGoldenrod = engine::Color::FromBytes(238, 232, 170);
  static constexpr engine::Color PaleGreen = engine::Color::FromBytes(152, 251, 152);
  static constexpr engine::Color PaleTurquoise = engine::Color::FromBytes(175, 238, 238);
  static constexpr engine::Color PaleVioletred = engine::Color::FromBytes(219, 112, 147);
  static constexpr engine::Color PapayaWhip = engine::Color::FromBytes(255, 239, 213);
  static constexpr engine::Color PeachPuff = engine::Color::FromBytes(255, 218, 185);
  static constexpr engine::Color Peru = engine::Color::FromBytes(205, 133, 63);
  static constexpr engine::Color Pink = engine::Color::FromBytes(255, 192, 203);
  static constexpr engine::Color Plum = engine::Color::FromBytes(221, 160, 221);
  static constexpr engine::Color PowderBlue = engine::Color::FromBytes(176, 224, 230);
  static constexpr engine::Color Purple = engine::Color::FromBytes(128, 0, 128);
  static constexpr engine::Color Red = engine::Color::FromBytes(255, 0, 0);
  static constexpr engine::Color RosyBrown = engine::Color::FromBytes(188, 143, 143);
  static constexpr engine::Color RoyalBlue = engine::Color::FromBytes(65, 105, 225);
  static constexpr engine::Color SaddleBrown = engine::Color::FromBytes(139, 69, 19);
  static constexpr engine::Color Salmon = engine::Color::FromBytes(250, 128, 114);
  static constexpr engine::Color SandyBrown = engine::Color::FromBytes(244, 164, 96);
  static constexpr engine::Color SeaGreen = engine::Color::FromBytes(46, 139, 87);
  static constexpr engine::Color Seashell = engine::Color::FromBytes(255, 245, 238);
  static constexpr engine::Color Sienna = engine::Color::FromBytes(160, 82, 45);
  static constexpr engine::Color Silver = engine::Color::FromBytes(192, 192, 192);
  static constexpr engine::Color SkyBlue = engine::Color::FromBytes(135, 206, 235);
  static constexpr engine::Color SlateBlue = engine::Color::FromBytes(106, 90, 205);
  static constexpr engine::Color SlateGray = engine::Color::FromBytes(112, 128, 144);
  // Same red and green as FloralWhite and LemonChiffon; blue is 250 here, against 240 and 205.
  static constexpr engine::Color Snow = engine::Color::FromBytes(255, 250, 250);
  static constexpr engine::Color SpringGreen = engine::Color::FromBytes(0, 255, 127);
  static constexpr engine::Color SteelBlue = engine::Color::FromBytes(70, 130, 180);
  static constexpr engine::Color Tan = engine::Color::FromBytes(210, 180, 140);
  static constexpr engine::Color Teal = engine::Color::FromBytes(0, 128, 128);
  static constexpr engine::Color Thistle = engine::Color::FromBytes(216, 191, 216);
  static constexpr engine::Color Tomato = engine::Color::FromBytes(255, 99, 71);
  static constexpr engine::Color Turquoise = engine::Color::FromBytes(64, 224, 208);
  static constexpr engine::Color Violet = engine::Color::FromBytes(238, 130, 238);
  static constexpr engine::Color Wheat = engine::Color::FromBytes(245, 222, 179);
  // Each channel is 255 / 255, exactly 1, so multiplying another colour by it channel by channel
  // leaves that colour unchanged.
  static constexpr engine::Color White = engine::Color::FromBytes(255, 255, 255);
  static constexpr engine::Color WhiteSmoke = engine::Color::FromBytes(245, 245, 245);
  static constexpr engine::Color Yellow = engine::Color::FromBytes(255, 255, 0);
  static constexpr engine::Color YellowGreen = engine::Color::FromBytes(154, 205, 50);
};

}  // namespace game
