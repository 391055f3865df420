#pragma once
// Rich-text markup for labels: "<#RRGGBBAA>" (or six digits) … "</color>", "<color=#…>",
// "<b>" … "</b>", "<size=N>" … "</size>". Tags nest; one left open runs to the end of the
// text; a closing tag with nothing open is dropped; anything that is not a well-formed tag
// is shown as text. A label holds at most kMaxRichStyles distinct styles; a tag that would
// make one more leaves the style as it was. The parse takes time in proportion to the text
// and writes into a reusable buffer, so re-parsing a label whose text changes allocates
// nothing once the buffer has grown to fit.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

inline constexpr std::size_t kMaxRichStyles = 256;

struct RichStyle {
  Color color;            // valid when hasColor
  bool hasColor = false;  // otherwise the label's colour
  bool bold = false;
  float size = 0.f;  // 0 = the label's font size
  bool operator==(const RichStyle&) const = default;
};

struct RichChar {
  char32_t codepoint = 0;
  std::uint16_t style = 0;  // index into RichTextBuffer::styles
};

struct RichTextBuffer {
  std::vector<RichChar> chars;
  std::vector<RichStyle> styles;  // styles[0] is the plain style
  // Scratch stacks of the open tags.
  std::vector<Color> colorStack;
  std::vector<float> sizeStack;
  void Reserve(std::size_t characters);
};

// Decodes one UTF-8 sequence at text[i], advancing i; invalid bytes (overlong forms,
// surrogates and values past U+10FFFF included) decode as U+FFFD, one byte at a time.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

// With richText false every character is shown as typed.
void ParseRichText(std::string_view text, bool richText, RichTextBuffer& out);

// "RRGGBB" or "RRGGBBAA" → colour; false when it is not hex of that length.
bool ParseHexColor(std::string_view hex, Color& out);

}  // namespace engine
