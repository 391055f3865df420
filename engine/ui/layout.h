#pragma once
// Automatic layout. Layout groups place and size their children in a row or column;
// ContentSizeFitter sizes a rect to what its contents want; LayoutElement overrides what an
// element reports. The UI system runs a pass over the subtrees of a canvas where something
// changed (LayoutRebuilder::MarkLayoutForRebuild; anyone can run the pass on a subtree with
// LayoutRebuilder::Rebuild), so screens that did not change, shown or hidden, cost nothing:
// sizes are gathered bottom-up and set top-down, widths first, then heights, so a wrapped
// label knows its width before it reports its height.
#include "engine/core/component.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

struct RectOffset {
  float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

// A layout component whose settings are plain fields. The UI system compares them with what
// the last pass used once a frame, so that a changed field lays its canvas out again.
class LayoutSettingsWatch {
 public:
  virtual void CheckSettings() = 0;

 protected:
  ~LayoutSettingsWatch() = default;
};

class LayoutElement : public Component, public ILayoutElement {
 public:
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool on) { Set(ignoreLayout_, on); }
  void SetMinWidth(float v) { Set(minWidth_, v); }
  void SetMinHeight(float v) { Set(minHeight_, v); }
  void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
  void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
  void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
  void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }

  float MinWidth() const override { return minWidth_; }
  float PreferredWidth() const override { return preferredWidth_; }
  float FlexibleWidth() const override { return flexibleWidth_; }
  float MinHeight() const override { return minHeight_; }
  float PreferredHeight() const override { return preferredHeight_; }
  float FlexibleHeight() const override { return flexibleHeight_; }
  int LayoutPriority() const override { return 1; }

 private:
  template <class V>
  void Set(V& field, V value);

  bool ignoreLayout_ = false;
  float minWidth_ = -1.f, minHeight_ = -1.f;
  float preferredWidth_ = -1.f, preferredHeight_ = -1.f;
  float flexibleWidth_ = -1.f, flexibleHeight_ = -1.f;
};

// Base of the row and column groups.
class LayoutGroup : public Component, public ILayoutElement, public LayoutSettingsWatch {
 public:
  RectOffset padding;
  float spacing = 0.f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

  virtual bool Vertical() const = 0;

  void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0); }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
  void SetLayoutHorizontal() { SetChildrenAlongAxis(0); }
  void SetLayoutVertical() { SetChildrenAlongAxis(1); }

  float MinWidth() const override { return totalMin_[0]; }
  float PreferredWidth() const override { return totalPreferred_[0]; }
  float FlexibleWidth() const override { return totalFlexible_[0]; }
  float MinHeight() const override { return totalMin_[1]; }
  float PreferredHeight() const override { return totalPreferred_[1]; }
  float FlexibleHeight() const override { return totalFlexible_[1]; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Settings {
    RectOffset padding;
    float spacing;
    TextAnchor childAlignment;
    bool flags[7];
    bool operator==(const Settings&) const = default;
  };
  Settings Current() const;
  void CheckSettings() override;

  void GatherChildren();
  void ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min,
                  float& preferred, float& flexible) const;
  void CalcAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  void SetChild(RectTransform* child, int axis, float pos, float size, bool setSize, float scale);

  std::vector<RectTransform*> children_;
  Settings seen_{};
  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  bool Vertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  bool Vertical() const override { return true; }
};

class ContentSizeFitter : public Component, public LayoutSettingsWatch {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(int axis);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void CheckSettings() override;
  FitMode seenHorizontal_ = FitMode::Unconstrained, seenVertical_ = FitMode::Unconstrained;
};

// Sizes an element reports, combining every ILayoutElement on its object by priority.
namespace LayoutUtility {
float MinSize(const GameObject* o, int axis);
float PreferredSize(const GameObject* o, int axis);  // at least the min size
float FlexibleSize(const GameObject* o, int axis);
}  // namespace LayoutUtility

namespace LayoutRebuilder {
// Runs the whole layout pass on a subtree (active objects only). Marks made inside it before
// are settled by it.
void Rebuild(GameObject* root);
// Asks for what this rect's (or component's rect's) change can move to be laid out in the UI
// system's next pass: the subtree of the topmost rect above it that arranges or fits its
// children, or the rect itself. Cheap: walks up the parent rects.
void MarkLayoutForRebuild(const RectTransform& rect);
void MarkLayoutForRebuild(const Component& component);
}  // namespace LayoutRebuilder

template <class V>
void LayoutElement::Set(V& field, V value) {
  if (field == value) return;
  field = value;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}

}  // namespace engine
