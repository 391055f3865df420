/*
 * Runs EscapeUrl and UrlScheme over tables of input and expected output, plus one pass over the
 * whole base64 alphabet.
 */
#include "engine/net/url.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(EscapeUrl, KeepsOnlyUnreservedCharacters) {
  // The last row gives its length, 4, because a std::string built from the bare literal would end
  // at the leading NUL. The \xc3\xa9 row pins escaping byte by byte: two bytes become two
  // upper-case escapes.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a+b/c=", "a%2Bb%2Fc%3D"},
      {"two words", "two%20words"},
      {"100%", "100%25"},
      {"?&#", "%3F%26%23"},
      {"\xc3\xa9", "%C3%A9"},
      {std::string("\0\x1f\x7f\xff", 4), "%00%1F%7F%FF"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(EscapeUrl(text), escaped);
}

TEST(EscapeUrl, Base64PunctuationNeverSurvives) {
  std::string alphabet;
  for (char c = 'A'; c <= 'Z'; ++c) alphabet += c;
  for (char c = 'a'; c <= 'z'; ++c) alphabet += c;
  for (char c = '0'; c <= '9'; ++c) alphabet += c;
  alphabet += "+/=";
  std::string escaped = EscapeUrl(alphabet);
  EXPECT_EQ(escaped.find_first_of("+/="), std::string::npos) << escaped;
  EXPECT_TRUE(escaped.ends_with("%2B%2F%3D"));
}

TEST(UrlScheme, LowerCasedSchemeOrNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.com", "https"},
      {"HTTP://x", "http"},
      {"mailto:a@b", "mailto"},
      {"svn+ssh://x", "svn+ssh"},
      {"example.com", ""},
      {"://x", ""},
      {"1http://x", ""},
      {"ht tp://x", ""},
      {"", ""},
  };
  // The message prints the URL, since several rows expect the same empty scheme and a bare
  // mismatch would not tell them apart.
  for (auto [url, scheme] : cases) EXPECT_EQ(UrlScheme(url), scheme) << url;
}

}  // namespace
}  // namespace engine
