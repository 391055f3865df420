/*
 * Cuts, filters and reverses UTF-8 text without modifying the input. White-space work and Reverse
 * go through ForEachChar, which finds each character's length, decodes it and passes on its byte
 * range. The four cuts need only byte positions, found by First and Last. Both report a match at
 * position 0 as npos, and the cuts answer npos with the whole text.
 */
#include "game/util/string_extension.h"

#include <cstdint>

namespace game {
namespace {

// Length in bytes of the UTF-8 character starting at `i` (1 for a stray byte, so malformed
// text is walked byte by byte and kept as it is).
std::size_t CharLength(std::string_view s, std::size_t i) {
  // Where char is signed, a byte such as 0xE2 is negative and would pass the test for values below
  // 0x80.
  auto lead = static_cast<unsigned char>(s[i]);
  // The high bits of the lead byte give the length: 0xE2 >> 4 is 0xE, so three bytes.
  std::size_t n = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 1;
  // A character cut off by the end of the text counts as one byte, which keeps later reads inside
  // `s`.
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// Strips the marker bits and joins six bits from each following byte: E2 80 89 gives 0x2009. Needs
// `n` from CharLength, so that the bytes read exist.
std::uint32_t Decode(std::string_view s, std::size_t i, std::size_t n) {
  auto b = [&](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]));
  };
  switch (n) {
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
      return b(0);
  }
}

bool IsWhiteSpace(std::uint32_t c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Calls f(offset, length, isWhiteSpace) for each character of `s`.
template <class F>
void ForEachChar(std::string_view s, F&& f) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = CharLength(s, i);
    f(i, n, IsWhiteSpace(Decode(s, i, n)));
    i += n;
  }
}

// Position of the first / last occurrence, or npos; position 0 and an empty pattern count
// as no occurrence.
std::size_t First(std::string_view str, std::string_view input) {
  if (input.empty()) return std::string_view::npos;
  std::size_t i = str.find(input);
  // Later matches are not tried: for "/a/b" and "/" this gives npos, while Last gives 2.
  return i == 0 ? std::string_view::npos : i;
}
std::size_t Last(std::string_view str, std::string_view input) {
  // rfind returns str.size() for an empty pattern, which would otherwise pass as a match at the
  // end.
  if (input.empty()) return std::string_view::npos;
  std::size_t i = str.rfind(input);
  return i == 0 ? std::string_view::npos : i;
}

}  // namespace

std::string StringExtension::RemoveWhiteSpaces(std::string_view str) {
  std::string out;
  out.reserve(str.size());
  ForEachChar(str, [&](std::size_t i, std::size_t n, bool space) {
    if (!space) out.append(str.substr(i, n));
  });
  return out;
}

std::string StringExtension::RemoveSpecialCharacters(std::string_view str) {
  std::string out;
  out.reserve(str.size());
  // Bytewise is enough, as the bytes of a multi-byte UTF-8 character are 0x80 or above.
  for (char c : str)
    if (c != '\n' && c != '\r' && c != '\t') out.push_back(c);
  return out;
}

std::string StringExtension::ConvertMultipleSpacesToSingleSpace(std::string_view str) {
  std::string out;
  out.reserve(str.size());
  bool inRun = false;
  ForEachChar(str, [&](std::size_t i, std::size_t n, bool space) {
    if (space) {
      // The first character of a run writes the space, whatever its kind. Runs at either end also
      // leave one; nothing is trimmed.
      if (!inRun) out.push_back(' ');
    } else {
      out.append(str.substr(i, n));
    }
    inRun = space;
  });
  return out;
}

std::string StringExtension::RemoveEverythingAfterFirst(std::string_view str,
                                                        std::string_view input) {
  std::size_t i = First(str, input);
  // For "a/b/c" and "/", i is 1 and the result "a/"; the cut after the last match gives "a/b/".
  return std::string(i == std::string_view::npos ? str : str.substr(0, i + input.size()));
}

std::string StringExtension::RemoveEverythingAfterLast(std::string_view str,
                                                       std::string_view input) {
  std::size_t i = Last(str, input);
  return std::string(i == std::string_view::npos ? str : str.substr(0, i + input.size()));
}

std::string StringExtension::RemoveEverythingBeforeFirst(std::string_view str,
                                                         std::string_view input) {
  std::size_t i = First(str, input);
  // The same text gives "b/c" here, and "c" after the last match.
  return std::string(i == std::string_view::npos ? str : str.substr(i + input.size()));
}

std::string StringExtension::RemoveEverythingBeforeLast(std::string_view str,
                                                        std::string_view input) {
  std::size_t i = Last(str, input);
  return std::string(i == std::string_view::npos ? str : str.substr(i + input.size()));
}

std::string StringExtension::TruncateAfterIndex(std::string_view str, int index) {
  if (index < 0) return {};
  // Keep index + 1 characters; the 64-bit count cannot overflow at the top of int.
  long long keep = static_cast<long long>(index) + 1;
  std::size_t i = 0;
  // `i` advances by whole characters and stops at the end: index 1 on "éab" moves it 0, 2, 3 and
  // keeps "éa".
  for (; i < str.size() && keep > 0; --keep) i += CharLength(str, i);
  return std::string(str.substr(0, i));
}

std::string StringExtension::Reverse(std::string_view str) {
  // Each character's bytes land, in their own order, at the mirrored place.
  std::string out(str.size(), '\0');
  ForEachChar(str, [&](std::size_t i, std::size_t n, bool) {
    // In "aé" the letter a moves from byte 0 to 2, and the two bytes of é move from 1 to 0.
    str.substr(i, n).copy(out.data() + (str.size() - i - n), n);
  });
  return out;
}

}  // namespace game
