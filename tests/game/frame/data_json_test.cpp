/*
 * Checks how raw text is made printable for messages, and how a JSON fault is traced to a key path
 * or a line. Both are driven by tables of awkward input such as control bytes, broken UTF-8 and
 * numbers too large for a double.
 */
#include "game/frame/data_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using ::testing::HasSubstr;

namespace {

// The limit counts input bytes. Two 2-byte characters with a limit of 3 give only the first, since
// the second would end at byte 4.
TEST(DataJson, ExcerptsAreEscapedAndCutAtACharacter) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string shown;
  } cases[] = {
      {"plain text", 80, "plain text"},
      {"a\nb\tc\r\x1B[2J\x7F", 80, "a\\nb\\tc\\r\\x1B[2J\\x7F"},
      {"bad \xFF\xC3( end", 80, "bad \\xFF\\xC3( end"},
      {"caf\xC3\xA9 \xE2\x82\xAC", 80, "caf\xC3\xA9 \xE2\x82\xAC"},
      {"\xC2\x9B"
       "31m",
       80,
       "\\xC2\\x9B"
       "31m"},  // a control character in UTF-8 form
      {"abcdef", 3, "abc..."},
      {"\xC3\xA9\xC3\xA9", 3, "\xC3\xA9..."},  // never half a character
      {"", 3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(game::PrintableExcerpt(c.text, c.max), c.shown) << c.text;
}

TEST(DataJson, FaultsNameTheKeyPathOrTheLine) {
  struct Case {
    const char* text;
    const char* key;
    const char* message;
  } cases[] = {
      {R"({"A": {"B": [1, {"C": 1e400}]}})", "A.B[1].C", "is out of range (1e400)"},
      {R"([[0], [0, -2e308]])", "[1][1]", "is out of range"},
      {"{\"A\": 1,\n \"B\": }", "", "line 2"},
      {"{\"A\": \"\xFF\"}", "", "ill-formed UTF-8"},
      {"", "", "is not valid JSON"},
  };
  for (const auto& c : cases) {
    game::JsonTextError error;
    EXPECT_FALSE(game::ParseJsonText(c.text, &error)) << c.text;
    EXPECT_EQ(error.Key, c.key) << c.text;
    EXPECT_THAT(error.Message, HasSubstr(c.message)) << c.text;
  }
  // The error pointer may be null. A repeated key keeps its last value, so "A" is the array and
  // not 1.
  auto json = game::ParseJsonText(R"({"A": 1, "A": [true, null], "B": 1.5})", nullptr);
  ASSERT_TRUE(json);
  EXPECT_EQ(*json, nlohmann::json::parse(R"({"A": [true, null], "B": 1.5})"));
}

}  // namespace
