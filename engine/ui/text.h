#pragma once
// A label: rich text (colour, bold and size tags) set in DejaVu Sans at a font size in canvas
// units, aligned in its rect, with optional word wrap, and clipped or overflowing at the
// bottom. Glyphs are rasterised at the size they appear on screen. The laid-out glyphs live
// in vectors kept between changes: setting new text re-parses and re-lays into the same
// storage, so a counter that changes every frame allocates nothing once its glyphs exist.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic, public ILayoutElement {
 public:
  enum class HorizontalOverflow { Wrap, Overflow };
  enum class VerticalOverflow { Truncate, Overflow };

  Text();

  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text);

  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  bool Bold() const { return bold_; }
  void SetBold(bool on);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  bool WordWrap() const { return horizontalOverflow_ == HorizontalOverflow::Wrap; }
  void SetWordWrap(bool on) {
    SetHorizontalOverflow(on ? HorizontalOverflow::Wrap : HorizontalOverflow::Overflow);
  }
  HorizontalOverflow GetHorizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalOverflow o);
  VerticalOverflow GetVerticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalOverflow o);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  bool RichText() const { return richText_; }
  void SetRichText(bool on);

  // Width of the longest line unwrapped; height of the text wrapped at the rect's width.
  float PreferredWidth() const override;
  float PreferredHeight() const override;
  float MinWidth() const override { return 0.f; }
  float MinHeight() const override { return 0.f; }

  // The visible characters after markup (for tests and scripts).
  std::size_t VisibleCharacterCount() const;
  std::size_t LineCount() const;
  // Size the laid-out text covers, in canvas units.
  Vec2 TextExtents() const;

  void Populate(UiDrawContext& ctx) override;

 private:
  struct Placed {
    float x0, y0, x1, y1;  // canvas units from the rect's top-left, y down
    Rect uv;
    int page;
    std::uint16_t style;
  };
  struct Line {
    std::uint32_t begin, end;  // chars [begin, end)
    float width, ascent, height;
  };
  struct StyleMetrics {
    GlyphAtlas* atlas;
    float unitsPerPixel;
    float ascent, lineHeight;
  };

  void EnsureLayout() const;
  void Layout(float width, float height) const;
  float PixelsPerUnitGuess() const;

  std::string text_;
  float fontSize_ = 14.f;
  bool bold_ = false;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalOverflow horizontalOverflow_ = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow_ = VerticalOverflow::Truncate;
  float lineSpacing_ = 1.f;
  bool richText_ = true;

  // Layout cache.
  mutable bool dirty_ = true;
  mutable float pixelsPerUnit_ = 0.f;
  mutable float layoutWidth_ = -1.f, layoutHeight_ = -1.f;
  mutable RichTextBuffer parsed_;
  mutable std::vector<float> advances_;
  mutable std::vector<StyleMetrics> metrics_;
  mutable std::vector<Line> lines_;
  mutable std::vector<Placed> placed_;
  mutable float preferredWidth_ = 0.f, wrappedHeight_ = 0.f;
  mutable Vec2 extents_{};
};

using Label = Text;

}  // namespace engine
