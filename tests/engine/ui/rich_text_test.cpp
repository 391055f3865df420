/*
 * Checks that ParseRichText turns markup into a RichTextBuffer: a list of visible characters, each
 * holding an index into a list of styles. The tests cover which tags are hidden and which stay as
 * text, how styles nest, how UTF-8 is decoded, and two extremes of input size. Several tests parse
 * into the same buffer repeatedly, so each parse has to replace what the last one left.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace engine {
namespace {

// Flattens the characters for comparison with a literal; anything beyond ASCII becomes one '?', so
// tests of decoding compare code points instead.
std::string Visible(const RichTextBuffer& b) {
  std::string s;
  for (const RichChar& c : b.chars) {
    char32_t cp = c.codepoint;
    s += cp < 0x80 ? static_cast<char>(cp) : '?';
  }
  return s;
}

struct MarkupCase {
  const char* markup;
  const char* visible;
};

// A tag with a bad value or an unknown name stays in the text whole, while a well-formed closing
// tag vanishes even with nothing to close. In "1 <2 <b>3</b>" the first '<' stays as text without
// swallowing the real tag after it.
TEST(RichText, TagsAreHiddenAndMalformedTagsShowAsText) {
  const MarkupCase cases[] = {
      {"plain", "plain"},
      {"<#FF0000FF>red</color> x", "red x"},
      {"<#ff000080>half</color>", "half"},
      {"<#00FF00>six digits", "six digits"},
      {"<color=#0000FFFF>blue</color>", "blue"},
      {"<b>bold</b>", "bold"},
      {"<B>upper</B>", "upper"},
      {"<size=30>big</size>s", "bigs"},
      {"<size=4.5>small", "small"},
      {"</color></b></size>x", "x"},  // closing with nothing open: dropped
      {"<#12>x", "<#12>x"},
      {"<#GGGGGGGG>x", "<#GGGGGGGG>x"},
      {"<size=abc>x", "<size=abc>x"},
      {"<size=>x", "<size=>x"},
      {"<size=-3>x", "<size=-3>x"},
      {"<i>x</i>", "<i>x</i>"},
      {"a < b > c", "a < b > c"},
      {"1 <2 <b>3</b>", "1 <2 3"},
      {"open <b", "open <b"},
      {"<>", "<>"},
  };
  RichTextBuffer b;
  for (const MarkupCase& c : cases) {
    ParseRichText(c.markup, true, b);
    EXPECT_EQ(Visible(b), c.visible) << c.markup;
  }
}

TEST(RichText, StylesNestAndUnclosedTagsRunToTheEnd) {
  RichTextBuffer b;
  ParseRichText("<#FF0000FF>r<b><size=20>a</size>b</b>c</color>d<#00FF0080>e", true, b);
  ASSERT_EQ(Visible(b), "rabcde");
  // Looks up the style of the i-th visible character; tags take no index, so r, a, b, c, d and e
  // are 0 to 5.
  auto style = [&](int i) { return b.styles[b.chars[i].style]; };

  EXPECT_TRUE(style(0).hasColor);
  EXPECT_FALSE(style(0).bold);
  EXPECT_EQ(style(0).color, Color::FromBytes(255, 0, 0, 255));

  EXPECT_TRUE(style(1).bold);
  EXPECT_EQ(style(1).size, 20.f);
  EXPECT_TRUE(style(1).hasColor);

  EXPECT_TRUE(style(2).bold);  // size closed, bold still open
  // Size 0 stands for "no size tag open", so closing the tag returns to it.
  EXPECT_EQ(style(2).size, 0.f);

  EXPECT_FALSE(style(3).bold);  // bold closed, colour still open
  EXPECT_TRUE(style(3).hasColor);

  EXPECT_FALSE(style(4).hasColor);  // colour closed
  // Index 0 is the plain style, used wherever no tag is open.
  EXPECT_EQ(b.chars[4].style, 0);

  EXPECT_TRUE(style(5).hasColor);  // never closed
  EXPECT_NEAR(style(5).color.a, 128 / 255.f, 1e-6f);
}

// Closing a colour goes back one level instead of clearing it: c is red again, not uncoloured.
TEST(RichText, InnerColourWinsAndClosingRestoresTheOuterOne) {
  RichTextBuffer b;
  ParseRichText("<#FF0000FF>a<#0000FFFF>b</color>c", true, b);
  ASSERT_EQ(b.chars.size(), 3u);
  EXPECT_EQ(b.styles[b.chars[1].style].color, Color::FromBytes(0, 0, 255));
  EXPECT_EQ(b.styles[b.chars[2].style].color, Color::FromBytes(255, 0, 0));
}

TEST(RichText, WithMarkupOffEverythingIsShownAsTyped) {
  RichTextBuffer b;
  ParseRichText("<b>x</b>", false, b);
  EXPECT_EQ(Visible(b), "<b>x</b>");
}

TEST(RichText, DecodesUtf8AndReplacesBrokenBytes) {
  RichTextBuffer b;
  // Two bytes, three bytes and one stray byte make three characters; the tag between them must not
  // disturb the decoding.
  ParseRichText("\xC3\xA9<b>\xE2\x82\xAC</b>\xFF", true, b);
  ASSERT_EQ(b.chars.size(), 3u);
  EXPECT_EQ(b.chars[0].codepoint, U'\u00E9');
  EXPECT_EQ(b.chars[1].codepoint, U'\u20AC');
  EXPECT_TRUE(b.styles[b.chars[1].style].bold);
  EXPECT_EQ(b.chars[2].codepoint, 0xFFFDu);
  // A sequence cut short at the end of the text.
  ParseRichText("a\xE2\x82", true, b);
  // The 'a' plus one replacement for each of the two leftover bytes.
  EXPECT_EQ(b.chars.size(), 3u);

  // Byte runs that look like sequences but are not characters: one U+FFFD per byte.
  const char* notCharacters[] = {
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong again
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF8\x88\x80\x80",  // no such lead byte
  };
  for (const char* bytes : notCharacters) {
    ParseRichText(bytes, true, b);
    // One replacement per byte means the decoder steps a single byte after a failure, so it can
    // pick up again at the next valid lead byte.
    EXPECT_EQ(b.chars.size(), std::string_view(bytes).size()) << Visible(b);
    for (const RichChar& c : b.chars) EXPECT_EQ(c.codepoint, 0xFFFDu);
  }
  ParseRichText("\xF4\x8F\xBF\xBF", true, b);  // the last character there is
  ASSERT_EQ(b.chars.size(), 1u);
  EXPECT_EQ(b.chars[0].codepoint, 0x10FFFFu);
}

TEST(RichText, HugeTextsOfOpeningBracketsAreShownAsTyped) {
  // Each '<' used to search to the end of the text for a '>'.
  const std::string brackets(1 << 20, '<');
  RichTextBuffer b;
  ParseRichText(brackets + "<b>x</b>>", true, b);
  // The 1,048,576 brackets, then 'x' and the final '>'; the <b> pair is hidden.
  ASSERT_EQ(b.chars.size(), brackets.size() + 2);
  EXPECT_EQ(b.chars.front().codepoint, U'<');
  EXPECT_EQ(b.chars.front().style, 0);
  EXPECT_TRUE(b.styles[b.chars[brackets.size()].style].bold);  // the tag after them still works
  EXPECT_EQ(b.chars.back().codepoint, U'>');
}

// Each size tag asks for a new style, twice as many as the list may hold. Index 0 is taken by the
// plain style, so sizes 1 to kMaxRichStyles - 1 fit, and later characters keep the last of those
// while still being shown.
TEST(RichText, StylesStopGrowingAtTheCap) {
  std::string markup;
  for (int i = 1; i <= 2 * static_cast<int>(kMaxRichStyles); ++i)
    markup += "<size=" + std::to_string(i) + ">x";
  RichTextBuffer b;
  ParseRichText(markup, true, b);
  ASSERT_EQ(b.chars.size(), 2 * kMaxRichStyles);
  EXPECT_EQ(b.styles.size(), kMaxRichStyles);
  // ASSERT rather than EXPECT, since an index out of range would make the lookup below read past
  // the list.
  for (const RichChar& c : b.chars) ASSERT_LT(c.style, b.styles.size());
  // The last style that fitted carries on.
  EXPECT_EQ(b.styles[b.chars.back().style].size, static_cast<float>(kMaxRichStyles - 1));
}

}  // namespace
}  // namespace engine
