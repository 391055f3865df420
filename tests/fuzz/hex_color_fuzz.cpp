// Hex colours, as designers and rich-text tags write them: both readers give channels in
// 0..1 and agree with each other, and a colour read from eight digits is written back as
// those digits.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/rich_text.h"
#include "game/util/color_extension.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool InUnit(const engine::Color& c) {
  for (float v : {c.r, c.g, c.b, c.a})
    if (!(v >= 0.f && v <= 1.f)) return false;
  return true;
}

bool AllHex(std::string_view s) {
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::Color html = game::ColorExtension::HexToColor(text);
  fuzz::Check(InUnit(html), "an HTML colour channel outside 0..1");

  engine::Color tag{};
  const bool read = engine::ParseHexColor(text, tag);
  fuzz::Check(read == ((size == 6 || size == 8) && AllHex(text)),
              "the tag reader's verdict does not match the text's shape");
  if (!read) return 0;
  fuzz::Check(InUnit(tag), "a tag colour channel outside 0..1");
  const engine::Color same = game::ColorExtension::HexToColor(text);
  fuzz::Check(same.r == tag.r && same.g == tag.g && same.b == tag.b && same.a == tag.a,
              "the two readers disagree on a colour");
  if (size == 8) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fuzz::Check(game::ColorExtension::ColorToHex(tag) == upper,
                "eight digits do not come back from their colour");
  }
  return 0;
}
