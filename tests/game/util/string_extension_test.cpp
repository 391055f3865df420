/*
 * Checks the text helpers with tables of input and expected output: cutting around a separator,
 * cleaning white space, truncating, reversing and testing for empty text. Each input is run
 * through a whole group of related functions, so their differences can be read along one row. Text
 * is UTF-8, and positions count characters, not bytes.
 */
#include "game/util/string_extension.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using game::StringExtension;

namespace {

TEST(StringExtensionTest, CutsAroundFirstAndLastOccurrence) {
  struct Case {
    std::string str, input;
    std::string afterFirst, afterLast, beforeFirst, beforeLast;
  };
  // Cutting what follows keeps the separator, cutting what precedes drops it: "a|b|c" gives "a|"
  // and "b|c" at the first one. In "|a|b" the first occurrence is at position 0, so the First
  // variants return the text unchanged and do not go on to the second; the Last variants use
  // position 2.
  const std::vector<Case> cases = {
      {"a|b|c", "|", "a|", "a|b|", "b|c", "c"},
      // An occurrence at position 0 counts as none.
      {"|abc", "|", "|abc", "|abc", "|abc", "|abc"},
      {"|a|b", "|", "|a|b", "|a|", "|a|b", "b"},
      {"abc", "|", "abc", "abc", "abc", "abc"},
      {"abc", "", "abc", "abc", "abc", "abc"},
      {"", "|", "", "", "", ""},
      {"x--y--z", "--", "x--", "x--y--", "y--z", "z"},
      {"ab|", "|", "ab|", "ab|", "", ""},
      {"at Foo.Bar () [0x1] in Baz ()", ")", "at Foo.Bar ()", "at Foo.Bar () [0x1] in Baz ()",
       " [0x1] in Baz ()", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.str + " / " + c.input);
    EXPECT_EQ(StringExtension::RemoveEverythingAfterFirst(c.str, c.input), c.afterFirst);
    EXPECT_EQ(StringExtension::RemoveEverythingAfterLast(c.str, c.input), c.afterLast);
    EXPECT_EQ(StringExtension::RemoveEverythingBeforeFirst(c.str, c.input), c.beforeFirst);
    EXPECT_EQ(StringExtension::RemoveEverythingBeforeLast(c.str, c.input), c.beforeLast);
  }
}

TEST(StringExtensionTest, WhiteSpaceCleaning) {
  struct Case {
    std::string str, noWhiteSpace, noSpecial, singleSpaced;
  };
  // The second result loses only tabs and line breaks, while spaces, punctuation, "\v" and "\f"
  // stay. In the third, each run of white space becomes one plain space, also at the ends, so
  // nothing is trimmed.
  const std::vector<Case> cases = {
      {"ca-app-pub 123\t/456\r\n", "ca-app-pub123/456", "ca-app-pub 123/456",
       "ca-app-pub 123 /456 "},
      {"  a  \n\n b ", "ab", "  a   b ", " a b "},
      // No-break space, en space and ideographic space count as white space.
      {"id\u00A0one\u2002two\u3000", "idonetwo", "id\u00A0one\u2002two\u3000", "id one two "},
      {"\v\f", "", "\v\f", " "},
      {"h\u00E9llo", "h\u00E9llo", "h\u00E9llo", "h\u00E9llo"},
      // Bytes that are not UTF-8 are kept as they are.
      {"a\xFF \xC3", "a\xFF\xC3", "a\xFF \xC3", "a\xFF \xC3"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.str);
    EXPECT_EQ(StringExtension::RemoveWhiteSpaces(c.str), c.noWhiteSpace);
    EXPECT_EQ(StringExtension::RemoveSpecialCharacters(c.str), c.noSpecial);
    EXPECT_EQ(StringExtension::ConvertMultipleSpacesToSingleSpace(c.str), c.singleSpaced);
  }
}

TEST(StringExtensionTest, TruncateAndReverseCountWholeCharacters) {
  struct Case {
    std::string str;
    int index;
    std::string truncated;
  };
  // The index is that of the last character kept, so 2 keeps three and -1 keeps none. INT_MAX is
  // there because index + 1 would overflow an int.
  const std::vector<Case> cases = {
      {"abcdef", 2, "abc"},
      {"abc", 2, "abc"},
      {"abc", 7, "abc"},
      {"abc", 0, "a"},
      {"abc", -1, ""},
      {"abc", -9, ""},
      {"abc", INT_MAX, "abc"},
      {"\u00E4\u00F6\u00FC", 1, "\u00E4\u00F6"},
      {"", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.str + " @" + std::to_string(c.index));
    EXPECT_EQ(StringExtension::TruncateAfterIndex(c.str, c.index), c.truncated);
  }
  EXPECT_EQ(StringExtension::Reverse("abc"), "cba");
  // The characters take 1, 2, 3 and 4 bytes. Reversing byte by byte would tear them apart and give
  // invalid UTF-8.
  EXPECT_EQ(StringExtension::Reverse("a\u00E9\u20AC\U0001F682"), "\U0001F682\u20AC\u00E9a");
  EXPECT_EQ(StringExtension::Reverse(""), "");
}

TEST(StringExtensionTest, NullOrEmpty) {
  // A std::string must not be built from a null pointer, so null has to be recognised before any
  // such conversion.
  const char* absent = nullptr;
  EXPECT_TRUE(StringExtension::IsNullOrEmpty(absent));
  EXPECT_TRUE(StringExtension::IsNullOrEmpty(""));
  EXPECT_TRUE(StringExtension::IsNullOrEmpty(std::string()));
  // White space counts as content.
  EXPECT_FALSE(StringExtension::IsNullOrEmpty(" "));
  EXPECT_FALSE(StringExtension::IsNullOrEmpty(std::string("x")));
}

}  // namespace
