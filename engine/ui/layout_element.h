#pragma once
// What a UI element tells the layout about its size. Layout groups and size fitters ask every
// component of an object that implements this; the highest priority with a value wins
// (LayoutElement overrides, at priority 1, with any value it sets to 0 or more).
namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called bottom-up before sizes are read: widths first, then heights (a label's height
  // depends on the width it was given).
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  // A negative value means "no opinion".
  virtual float MinWidth() const { return -1.f; }
  virtual float PreferredWidth() const { return -1.f; }
  virtual float FlexibleWidth() const { return -1.f; }
  virtual float MinHeight() const { return -1.f; }
  virtual float PreferredHeight() const { return -1.f; }
  virtual float FlexibleHeight() const { return -1.f; }
  virtual int LayoutPriority() const { return 0; }
};

}  // namespace engine
