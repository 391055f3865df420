/*
 * Turns a string into positioned glyph quads and draws them. Setters mark the layout dirty,
 * EnsureLayout reruns Layout when that flag is set or the rect's size changed, and the measuring
 * getters and Populate all go through it first. Layout works in canvas units with y running down
 * from the top of the rect; Populate flips that into the rect's space and sends the quads to the
 * draw list.
 */
#include "engine/ui/text.h"

#include <cmath>
#include <limits>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Layout clears and refills these buffers, so the reserved space is reused and short labels need
// not grow them.
Text::Text() {
  text_.reserve(32);
  parsed_.Reserve(32);
  advances_.reserve(32);
  lines_.reserve(4);
  placed_.reserve(32);
  metrics_.reserve(8);
}

void Text::SetText(std::string_view text) {
  // Writing the same text every frame costs just this comparison, not a new layout.
  if (text == text_) return;
  text_.assign(text.data(), text.size());
  dirty_ = true;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}

// This and the setters below share one pattern: an equal value does nothing, and a new one both
// dirties the glyph layout and asks the surrounding layout to be redone, since the preferred size
// may change.
void Text::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}
void Text::SetBold(bool on) {
  if (on == bold_) return;
  bold_ = on;
  dirty_ = true;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}
void Text::SetAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  dirty_ = true;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}
void Text::SetHorizontalOverflow(HorizontalOverflow o) {
  if (o == horizontalOverflow_) return;
  horizontalOverflow_ = o;
  dirty_ = true;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}
void Text::SetVerticalOverflow(VerticalOverflow o) {
  if (o == verticalOverflow_) return;
  verticalOverflow_ = o;
  dirty_ = true;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}
void Text::SetLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  dirty_ = true;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}
void Text::SetRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  dirty_ = true;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}

// Stands in until Populate supplies the real scale, because sizes can be asked for before the
// first draw.
float Text::PixelsPerUnitGuess() const {
  Canvas* c = canvas();
  return c ? c->RootCanvas()->ScaleFactor() : 1.f;
}

void Text::EnsureLayout() const {
  if (pixelsPerUnit_ <= 0.f) pixelsPerUnit_ = PixelsPerUnitGuess();
  Rect r = rectTransform()->rect();
  // Callable from const getters: it refreshes cached results, not the label's settings.
  if (dirty_ || r.width != layoutWidth_ || r.height != layoutHeight_) Layout(r.width, r.height);
}

// The passes depend on each other in order: style metrics, character advances, line breaks,
// vertical fit, glyph placement. metrics_ is indexed by style and advances_ by character, so both
// must stay in step with parsed_.
void Text::Layout(float width, float height) const {
  dirty_ = false;
  layoutWidth_ = width;
  layoutHeight_ = height;
  ParseRichText(text_, richText_, parsed_);
  const auto& chars = parsed_.chars;

  // Per style: which atlas, and how pixels map back to canvas units.
  metrics_.clear();
  FontCache& fonts = FontCache::Get();
  float ppu = std::max(pixelsPerUnit_, 0.01f);
  for (const RichStyle& s : parsed_.styles) {
    float size = s.size > 0.f ? s.size : fontSize_;
    // Glyphs come from an atlas of whole pixel size, and upp scales them back to the size asked
    // for. Size 15 at 1.1 pixels per unit is 16.5, rounded to 17, so upp is 15/17. At least one
    // pixel keeps that division valid.
    int px = std::max(1, static_cast<int>(std::lround(size * ppu)));
    GlyphAtlas* atlas = fonts.Atlas(s.bold || bold_ ? FontFace::Bold : FontFace::Regular, px);
    float upp = size / static_cast<float>(px);
    // These values hold when there is no atlas: characters get no width and are not drawn, but
    // lines keep a height.
    StyleMetrics m{atlas, upp, 0.f, size * 1.2f};
    if (atlas) {
      m.ascent = atlas->Ascent() * upp;
      m.lineHeight = atlas->LineHeight() * upp;
    }
    metrics_.push_back(m);
  }

  // Advances, with kerning against the previous character of the same style.
  advances_.clear();
  preferredWidth_ = 0.f;
  float hardLine = 0.f;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const RichChar& c = chars[i];
    const StyleMetrics& m = metrics_[c.style];
    float adv = 0.f;
    if (c.codepoint != U'\n' && m.atlas) {
      adv = m.atlas->Glyph(c.codepoint).advance;
      // Kerning pairs belong to one atlas, so a change of style skips them.
      if (i > 0 && chars[i - 1].style == c.style)
        adv += m.atlas->Kerning(chars[i - 1].codepoint, c.codepoint);
      adv *= m.unitsPerPixel;
    }
    // Newlines get an entry of zero too, which keeps the indices aligned with chars.
    advances_.push_back(adv);
    if (c.codepoint == U'\n') {
      preferredWidth_ = std::max(preferredWidth_, hardLine);
      hardLine = 0.f;
    } else {
      hardLine += adv;
    }
  }
  // The widest line before wrapping, so it does not depend on the current width. Unlike Line's
  // width it counts trailing spaces.
  preferredWidth_ = std::max(preferredWidth_, hardLine);

  // Lines: break at the last space that fits, or inside a word longer than the line.
  lines_.clear();
  bool wrap = horizontalOverflow_ == HorizontalOverflow::Wrap;
  // The slack keeps a rect sized to exactly the preferred width from wrapping through float
  // rounding.
  float limit = wrap ? width + 0.01f : std::numeric_limits<float>::infinity();
  auto isSpace = [&](std::size_t i) {
    return chars[i].codepoint == U' ' || chars[i].codepoint == U'\t';
  };
  auto finishLine = [&](std::uint32_t begin, std::uint32_t end) {
    Line l{begin, end, 0.f, 0.f, 0.f};
    std::uint32_t visibleEnd = end;
    while (visibleEnd > begin && isSpace(visibleEnd - 1))
      --visibleEnd;  // trailing spaces don't count
    for (std::uint32_t k = begin; k < end; ++k) {
      if (k < visibleEnd) l.width += advances_[k];
      const StyleMetrics& m = metrics_[chars[k].style];
      l.ascent = std::max(l.ascent, m.ascent);
      l.height = std::max(l.height, m.lineHeight);
    }
    // A blank line has no characters to measure, so it borrows the first style's metrics; metrics_
    // must not be empty here.
    if (l.height <= 0.f) {
      l.ascent = metrics_[0].ascent;
      l.height = metrics_[0].lineHeight;
    }
    lines_.push_back(l);
  };
  std::uint32_t begin = 0;
  float pen = 0.f;
  std::int64_t lastSpace = -1;
  const auto n = static_cast<std::uint32_t>(chars.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    char32_t cp = chars[i].codepoint;
    if (cp == U'\n') {
      finishLine(begin, i);
      begin = i + 1;
      pen = 0.f;
      lastSpace = -1;
      continue;
    }
    // Spaces do not trigger a wrap themselves; they may hang past the limit.
    if (isSpace(i)) {
      lastSpace = i;
      pen += advances_[i];
      continue;
    }
    // With width 50 and every character 10 wide, "abc defg" overflows at "e": the line ends before
    // the space, the space is dropped, and pen restarts at 10 for the "d" carried over. Requiring
    // i > begin puts at least one character on each line, even in a very narrow rect.
    if (wrap && pen + advances_[i] > limit && i > begin) {
      if (lastSpace >= static_cast<std::int64_t>(begin)) {
        auto sp = static_cast<std::uint32_t>(lastSpace);
        finishLine(begin, sp);
        begin = sp + 1;
      } else {
        finishLine(begin, i);
        begin = i;
      }
      pen = 0.f;
      for (std::uint32_t k = begin; k < i; ++k) pen += advances_[k];
      lastSpace = -1;
    }
    pen += advances_[i];
  }
  // Runs even for empty text, which therefore has one line; a trailing newline likewise adds a
  // blank one.
  finishLine(begin, n);

  // Vertical placement and truncation.
  float total = 0.f;
  std::size_t shown = 0;
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    // Spacing adds to the gap between lines: with height 20 and spacing 1.5 the second line starts
    // at 30 and ends at 50. The first line is kept even when it is too tall.
    float top = k == 0 ? 0.f : total + lines_[k - 1].height * (lineSpacing_ - 1.f);
    float bottom = top + lines_[k].height;
    if (verticalOverflow_ == VerticalOverflow::Truncate && k > 0 && bottom > height + 0.5f) break;
    total = bottom;
    shown = k + 1;
  }
  // Summed before the cut below, so the preferred height covers all lines, including truncated
  // ones.
  wrappedHeight_ = 0.f;
  for (std::size_t k = 0; k < lines_.size(); ++k)
    wrappedHeight_ += k + 1 < lines_.size() ? lines_[k].height * lineSpacing_ : lines_[k].height;
  lines_.resize(shown);

  // Relies on the numeric order of TextAnchor: three columns per row, from the top. Value 5 gives
  // column 2 and row 1, so hAlign is 1 and vAlign is 0.5.
  int a = static_cast<int>(alignment_);
  float hAlign = (a % 3) * 0.5f, vAlign = (a / 3) * 0.5f;
  float y = (height - total) * vAlign;
  placed_.clear();
  float widest = 0.f;
  for (const Line& l : lines_) {
    float x = (width - l.width) * hAlign;
    float baseline = y + l.ascent;
    widest = std::max(widest, l.width);
    for (std::uint32_t k = l.begin; k < l.end; ++k) {
      const RichChar& c = chars[k];
      const StyleMetrics& m = metrics_[c.style];
      if (m.atlas) {
        const GlyphInfo& g = m.atlas->Glyph(c.codepoint);
        // A negative page means there is nothing to draw, but x still advances below.
        if (g.page >= 0) {
          float u = m.unitsPerPixel;
          // Glyph bounds run up from the baseline while layout y runs down, so maxY gives the top
          // edge.
          placed_.push_back({x + g.minX * u, baseline - g.maxY * u, x + g.maxX * u,
                             baseline - g.minY * u, g.uv, g.page, c.style});
        }
      }
      x += advances_[k];
    }
    y += l.height * lineSpacing_;
  }
  extents_ = {widest, total};
}

float Text::PreferredWidth() const {
  EnsureLayout();
  return preferredWidth_;
}

float Text::PreferredHeight() const {
  EnsureLayout();
  return wrappedHeight_;
}

std::size_t Text::VisibleCharacterCount() const {
  EnsureLayout();
  // Counts parsed characters, including spaces, newlines and those on truncated lines.
  return parsed_.chars.size();
}

std::size_t Text::LineCount() const {
  EnsureLayout();
  return lines_.size();
}

Vec2 Text::TextExtents() const {
  EnsureLayout();
  return extents_;
}

void Text::Populate(UiDrawContext& ctx) {
  // A relayout needs a scale change of more than 1%: from 2.0, a move to 2.01 keeps the glyphs and
  // 2.03 replaces them.
  if (ctx.pixelsPerUnit > 0.f &&
      std::fabs(ctx.pixelsPerUnit - pixelsPerUnit_) > pixelsPerUnit_ * 0.01f) {
    pixelsPerUnit_ = ctx.pixelsPerUnit;
    dirty_ = true;
  }
  EnsureLayout();
  Color base = DrawColor(ctx.alpha);
  if (base.a <= 0.f || placed_.empty()) return;
  Rect r = rectTransform()->rect();
  Color tint = Tint();
  // Glyphs land on whole pixels when the label is not turned, so they stay sharp.
  bool axisAligned = std::fabs(ctx.toScreen.b) < 1e-6f && std::fabs(ctx.toScreen.c) < 1e-6f;
  for (const Placed& p : placed_) {
    const RichStyle& s = parsed_.styles[p.style];
    Color c = base;
    // A style's colour replaces the label's own but still takes the tint and the base alpha, so
    // state changes and fades reach coloured text.
    if (s.hasColor)
      c = Color{s.color.r * tint.r, s.color.g * tint.g, s.color.b * tint.b, base.a * s.color.a};
    float x0 = r.x + p.x0, x1 = r.x + p.x1, y0 = r.yMax() - p.y1, y1 = r.yMax() - p.y0;
    Vec2 pos[4] = {ctx.ToScreen({x0, y0}), ctx.ToScreen({x0, y1}), ctx.ToScreen({x1, y1}),
                   ctx.ToScreen({x1, y0})};
    if (axisAligned) {
      // One shift, taken from the top-left corner, moves all four, so the quad keeps its size: a
      // corner at 10.3 moves everything by -0.3.
      Vec2 snap{std::round(pos[1].x) - pos[1].x, std::round(pos[1].y) - pos[1].y};
      for (Vec2& q : pos) q += snap;
    }
    // The order must match pos; the lower corners take the larger v because it grows downwards in
    // the glyph's image.
    Vec2 uv[4] = {
        {p.uv.x, p.uv.yMax()}, {p.uv.x, p.uv.y}, {p.uv.xMax(), p.uv.y}, {p.uv.xMax(), p.uv.yMax()}};
    int texture = UiDrawList::FontPageTexture(p.page);
    ctx.list->AddQuad(texture, ctx.clip, pos, uv, c);
  }
}

}  // namespace engine
