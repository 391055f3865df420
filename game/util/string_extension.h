#pragma once
// Trims and cuts of text. Strings are UTF-8; matching is exact (byte for byte), and the two
// helpers that count or reorder characters (TruncateAfterIndex, Reverse) work on whole
// characters, so they never split one. Every helper returns a new string.
#include <string>
#include <string_view>

namespace game {

class StringExtension {
 public:
  StringExtension() = delete;

  // Every white-space character removed: ASCII space, tab, line breaks, vertical tab and
  // form feed, and the Unicode spaces (no-break space, the U+2000 range, ideographic space…).
  static std::string RemoveWhiteSpaces(std::string_view str);
  // Line feeds, carriage returns and tabs removed; spaces and everything else kept.
  static std::string RemoveSpecialCharacters(std::string_view str);
  // Every run of white space (the same set as RemoveWhiteSpaces) becomes one space.
  static std::string ConvertMultipleSpacesToSingleSpace(std::string_view str);

  // The four cuts. An occurrence at position 0 counts as none, and so does an empty
  // `input`: then `str` comes back unchanged.
  // Up to and including the first occurrence of `input`.
  static std::string RemoveEverythingAfterFirst(std::string_view str, std::string_view input);
  // Up to and including the last occurrence of `input`.
  static std::string RemoveEverythingAfterLast(std::string_view str, std::string_view input);
  // Everything after the first occurrence (the occurrence itself removed).
  static std::string RemoveEverythingBeforeFirst(std::string_view str, std::string_view input);
  // Everything after the last occurrence (the occurrence itself removed).
  static std::string RemoveEverythingBeforeLast(std::string_view str, std::string_view input);

  // The first `index` + 1 characters when there are more than that; otherwise `str`.
  // A negative index leaves nothing.
  static std::string TruncateAfterIndex(std::string_view str, int index);
  // The characters in reverse order.
  static std::string Reverse(std::string_view str);

  static bool IsNullOrEmpty(std::string_view str) { return str.empty(); }
  static bool IsNullOrEmpty(const char* str) { return str == nullptr || *str == '\0'; }
};

}  // namespace game
