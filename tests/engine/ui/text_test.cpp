/*
 * Checks the Text component end to end: font lookup, measuring, wrapping, overflow, alignment, tag
 * colours and memory use. Labels are built on the shared UI fixture and then either measured
 * directly or drawn through BuildDrawList, whose vertices show the result on screen. The global
 * allocation operators are replaced for the whole binary, so the last test can compare the counter
 * before and after a run of frames.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/ui/font.h"
#include "tests/engine/ui/ui_test_util.h"

// Every allocation of this test binary is counted, so a test can check that a stretch of
// code allocates nothing.
namespace {
// Atomic because any thread of the binary may allocate; relaxed order is enough for a plain count.
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, and operator new must return
  // a non-null pointer even for size 0.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  // Goes through the operator above, so an array is counted once.
  return ::operator new(size);
}
// Memory comes from malloc above, so each form of delete has to end in free; mixing in the
// library's own versions would break that pairing.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
// The sized forms are replaced too, because the compiler may pick them when it knows the size.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace engine {
namespace {

struct Labels : ::testing::Test {
  test::UiFixture f;
  // Makes a label centred on the canvas. `size` is the rect that wrapping, overflow and alignment
  // work against.
  Text* Label(Vec2 size, std::string_view text, float fontSize = 20.f) {
    auto* rt = f.Rect("Label", nullptr, {0, 0}, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetFontSize(fontSize);
    t->SetText(text);
    return t;
  }
  // Horizontal extent of the drawn glyphs on screen.
  std::pair<float, float> InkSpan() {
    // Covers the draw list of the whole UI, so the label must be the only thing drawn.
    const UiDrawList& list = f.ui->BuildDrawList();
    // Starts inverted so that the first vertex replaces both ends; with nothing drawn the span
    // stays inverted.
    float x0 = 1e9f, x1 = -1e9f;
    for (const UiVertex& v : list.vertices)
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    return {x0, x1};
  }
};

TEST_F(Labels, TheFontsAreFoundThroughFontconfig) {
  FontCache& fonts = FontCache::Get();
  EXPECT_NE(fonts.FacePath(FontFace::Regular).find("DejaVuSans"), std::string::npos);
  EXPECT_NE(fonts.FacePath(FontFace::Bold).find("Bold"), std::string::npos);
  ASSERT_NE(fonts.Atlas(FontFace::Regular, 20), nullptr);
}

TEST_F(Labels, MarkupSizesAndBoldChangeTheWidth) {
  Text* plain = Label({600, 100}, "Stoker");
  Text* bold = Label({600, 100}, "<b>Stoker</b>");
  Text* big = Label({600, 100}, "<size=40>Stoker</size>");
  float w = plain->PreferredWidth();
  EXPECT_GT(w, 40.f);
  EXPECT_GT(bold->PreferredWidth(), w);
  // Size 40 is twice the default of 20. The margin of 15% allows for glyph widths that do not
  // scale exactly.
  EXPECT_NEAR(big->PreferredWidth(), 2.f * w, 0.15f * w);
  EXPECT_EQ(bold->VisibleCharacterCount(), 6u);
}

TEST_F(Labels, WrapBreaksAtSpacesAndLongWordsStillFit) {
  Text* t = Label({120, 400}, "one two three four five six");
  EXPECT_GT(t->LineCount(), 2u);
  EXPECT_LE(t->TextExtents().x, 120.f + 0.5f);
  float wrappedHeight = t->PreferredHeight();
  t->SetWordWrap(false);
  EXPECT_EQ(t->LineCount(), 1u);
  EXPECT_LT(t->PreferredHeight(), wrappedHeight);
  // The preferred width ignores the rect once wrapping is off, so it may exceed 120.
  EXPECT_GT(t->PreferredWidth(), 120.f);

  t->SetWordWrap(true);
  t->SetText("Supercalifragilistic");  // no space to break at: broken inside the word
  EXPECT_GT(t->LineCount(), 1u);
  EXPECT_LE(t->TextExtents().x, 120.f + 0.5f);

  t->SetText("a\n\nb");  // an empty line keeps its height
  EXPECT_EQ(t->LineCount(), 3u);
}

TEST_F(Labels, OverflowingLinesAreCutUnlessAllowed) {
  Text* t = Label({200, 30}, "line one\nline two\nline three");
  // A height of 30 has room for one line at size 20 but not for two.
  EXPECT_EQ(t->LineCount(), 1u);
  t->SetVerticalOverflow(Text::VerticalOverflow::Overflow);
  EXPECT_EQ(t->LineCount(), 3u);
}

TEST_F(Labels, AlignmentPlacesTheTextInItsRect) {
  Text* t = Label({400, 60}, "Hi");
  struct Case {
    TextAnchor anchor;
    float expectedLeft;  // where the ink starts, roughly, on screen
  };
  // The label is 400 wide around x = 640, so it spans 440 to 840; centred and right-aligned text
  // start half a width before 640 and a full width before 840.
  float w = t->PreferredWidth();
  const Case cases[] = {
      {TextAnchor::MiddleLeft, 440.f},
      {TextAnchor::MiddleCenter, 640.f - w / 2},
      {TextAnchor::LowerRight, 840.f - w},
  };
  for (const Case& c : cases) {
    t->SetAlignment(c.anchor);
    auto [x0, x1] = InkSpan();
    EXPECT_NEAR(x0, c.expectedLeft, 4.f) << static_cast<int>(c.anchor);
    EXPECT_LT(x1, 841.f);
  }
}

TEST_F(Labels, TagColoursReplaceTheLabelColourAndKeepItsAlpha) {
  Text* t = Label({400, 60}, "<#FF0000FF>R</color>G");
  t->SetColor({0.f, 1.f, 0.f, 0.5f});
  const UiDrawList& list = f.ui->BuildDrawList();
  // Four vertices per glyph: 0 to 3 belong to R and 4 to 7 to G.
  ASSERT_EQ(list.vertices.size(), 8u);
  // The tag's alpha of FF is multiplied by the label's 0.5, so fading a label fades its coloured
  // parts too.
  EXPECT_EQ(list.vertices[0].color, (Color{1.f, 0.f, 0.f, 0.5f}));
  EXPECT_EQ(list.vertices[4].color, (Color{0.f, 1.f, 0.f, 0.5f}));
}

TEST_F(Labels, ChangingTheTextEveryFrameAllocatesNothingOnceItsGlyphsAreCached) {
  Text* t = Label({300, 60}, "Score: 0");
  char buffer[48];  // the whole text: 34 characters and up to 6 digits
  auto frame = [&](int i) {
    std::snprintf(buffer, sizeof buffer, "<b>Score:</b> <#FFD060FF>%d</color>", i);
    t->SetText(buffer);
    f.ui->BuildDrawList();
  };
  // The multiplier scatters the numbers, giving up to five digits.
  for (int i = 0; i < 200; ++i) frame(i * 7919 % 100000);  // warm-up: every digit seen
  long before = g_allocations.load();
  // Now up to six digits, one glyph more than in the warm-up, so a buffer growing to hold it would
  // show up in the count. The largest product, 999 × 104729, still fits an int.
  for (int i = 0; i < 1000; ++i) frame(i * 104729 % 1000000);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
}  // namespace engine
