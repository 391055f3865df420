/*
 * Turns label text into a list of codepoints, each with an index into a table of distinct styles.
 * ParseRichText walks the text once: at a '<' it looks for a complete tag and has ClassifyTag name
 * it, and everything else goes through DecodeUtf8. A recognised tag changes the colour stack, the
 * size stack or the bold depth, from which the current style is then rebuilt and looked up in the
 * table.
 */
#include "engine/ui/rich_text.h"

#include <charconv>

namespace engine {

// These are only starting capacities; the vectors still grow when a text needs more.
void RichTextBuffer::Reserve(std::size_t characters) {
  chars.reserve(characters);
  styles.reserve(16);
  colorStack.reserve(8);
  sizeStack.reserve(8);
}

// Needs i < s.size(). A bad sequence advances i by one byte only, so a valid character right after
// a broken lead byte is still decoded.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // extra is the number of continuation bytes, or -1 for a byte that cannot start a sequence.
  int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The shift leaves just the payload bits of the lead byte. For E2 82 AC, extra is 2 and cp goes
  // 0x2, 0x82, 0x20AC.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // The bytes C0 80 would give 0, below kMin[1], so they come out as two U+FFFD instead of a
  // hidden zero.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += extra + 1;
  return cp;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// The whole string must be a number, so "12px" fails. Zero is refused because a size of 0 in
// RichStyle stands for the label's font size. out may be changed even on failure.
bool ParseNumber(std::string_view s, float& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out > 0.f;
}

// None makes the caller show the text as typed; color and size from ClassifyTag count only with
// OpenColor and OpenSize.
enum class TagKind { None, OpenColor, CloseColor, OpenBold, CloseBold, OpenSize, CloseSize };

// `body` is what lies between '<' and '>'.
TagKind ClassifyTag(std::string_view body, Color& color, float& size) {
  if (!body.empty() && body[0] == '#')
    return ParseHexColor(body.substr(1), color) ? TagKind::OpenColor : TagKind::None;
  if (StartsWithNoCase(body, "color=")) {
    std::string_view v = body.substr(6);
    // Quotes come off only as a pair, so "#FF0000" with both quotes works and with one it is not a
    // tag. The '#' is required, which leaves colour names as plain text.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#' && ParseHexColor(v.substr(1), color)) return TagKind::OpenColor;
    return TagKind::None;
  }
  if (EqualsNoCase(body, "/color")) return TagKind::CloseColor;
  if (EqualsNoCase(body, "b")) return TagKind::OpenBold;
  if (EqualsNoCase(body, "/b")) return TagKind::CloseBold;
  if (StartsWithNoCase(body, "size="))
    return ParseNumber(body.substr(5), size) ? TagKind::OpenSize : TagKind::None;
  if (EqualsNoCase(body, "/size")) return TagKind::CloseSize;
  return TagKind::None;
}

std::uint16_t StyleIndex(RichTextBuffer& out, const RichStyle& style, std::uint16_t current) {
  // Few distinct styles per label: a linear search beats hashing here, and the cap keeps it
  // so for any text.
  for (std::size_t i = 0; i < out.styles.size(); ++i)
    if (out.styles[i] == style) return static_cast<std::uint16_t>(i);
  // At the cap the style in force carries on. The limit also keeps every index well within 16
  // bits.
  if (out.styles.size() >= kMaxRichStyles) return current;
  out.styles.push_back(style);
  return static_cast<std::uint16_t>(out.styles.size() - 1);
}

}  // namespace

// Writes out only on success. Six digits leave alpha at 255: "FF8000" gives 255, 128, 0, 255.
bool ParseHexColor(std::string_view hex, Color& out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  int v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = HexDigit(hex[i * 2]), lo = HexDigit(hex[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    v[i] = hi * 16 + lo;
  }
  out = Color::FromBytes(v[0], v[1], v[2], v[3]);
  return true;
}

void ParseRichText(std::string_view text, bool richText, RichTextBuffer& out) {
  out.chars.clear();
  out.styles.clear();
  out.colorStack.clear();
  out.sizeStack.clear();
  // The plain style goes in first because current starts at 0 and untagged text refers to it.
  out.styles.push_back(RichStyle{});
  int boldDepth = 0;
  std::uint16_t current = 0;

  // Builds the style from all open tags, the innermost colour and size winning, so tags may close
  // in any order. In "<b>a<#FF0000>b</b>c" the letters get styles 1 (bold), 2 (bold red) and 3
  // (red).
  auto restyle = [&] {
    RichStyle s;
    if (!out.colorStack.empty()) {
      s.hasColor = true;
      s.color = out.colorStack.back();
    }
    s.bold = boldDepth > 0;
    s.size = out.sizeStack.empty() ? 0.f : out.sizeStack.back();
    current = StyleIndex(out, s, current);
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == '<') {
      // A tag ends at the first '>' unless another '<' comes first. Searching for both at
      // once stops at the next '<', so no byte is looked at more than twice.
      std::size_t close = text.find_first_of("<>", i + 1);
      if (close != std::string_view::npos && text[close] == '>') {
        Color color;
        float size = 0.f;
        TagKind kind = ClassifyTag(text.substr(i + 1, close - i - 1), color, size);
        bool consumed = true;
        switch (kind) {
          case TagKind::OpenColor:
            out.colorStack.push_back(color);
            break;
          case TagKind::CloseColor:
            // The stacks change even when the style table is full, so later closing tags still
            // match their opening ones.
            if (!out.colorStack.empty()) out.colorStack.pop_back();
            break;
          case TagKind::OpenBold:
            ++boldDepth;
            break;
          case TagKind::CloseBold:
            if (boldDepth > 0) --boldDepth;
            break;
          case TagKind::OpenSize:
            out.sizeStack.push_back(size);
            break;
          case TagKind::CloseSize:
            if (!out.sizeStack.empty()) out.sizeStack.pop_back();
            break;
          case TagKind::None:
            consumed = false;
            break;
        }
        if (consumed) {
          restyle();
          i = close + 1;
          continue;
        }
      }
    }
    // Also reached for a '<' that starts no tag: only that character is output, and scanning
    // resumes right behind it. In "a<b<b>c" the first '<' and the b are shown, and the second '<'
    // opens bold.
    char32_t cp = DecodeUtf8(text, i);
    out.chars.push_back({cp, current});
  }
}

}  // namespace engine
