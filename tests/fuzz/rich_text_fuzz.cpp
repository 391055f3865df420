// Rich-text markup: the first byte switches markup on or off, the rest is the text. Every
// character refers to a style that exists and is a real code point.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ui/rich_text.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool markup = data[0] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  static engine::RichTextBuffer buffer;  // reused, as labels reuse theirs
  engine::ParseRichText(text, markup, buffer);
  fuzz::Check(!buffer.styles.empty() && buffer.styles.size() <= engine::kMaxRichStyles,
              "style count out of bounds");
  fuzz::Check(buffer.chars.size() <= text.size(), "more characters than bytes");
  for (const engine::RichChar& c : buffer.chars) {
    fuzz::Check(c.style < buffer.styles.size(), "a character points past the styles");
    fuzz::Check(c.codepoint <= 0x10FFFF && (c.codepoint < 0xD800 || c.codepoint > 0xDFFF),
                "a character that is not a code point");
  }
  if (!markup) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) engine::DecodeUtf8(text, i);
    fuzz::Check(buffer.chars.size() == count, "markup off but characters went missing");
  }
  return 0;
}
