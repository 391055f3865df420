#pragma once
// Clipping for scroll viewports and the like: everything below the object is cut to the
// screen rectangle its rect covers. RectMask clips only; Mask also hides its own graphic
// unless showMaskGraphic. Clips nest by intersection. Pointers outside the clip miss
// whatever is clipped away.
#include "engine/core/component.h"

namespace engine {

class RectMask : public Component {
 public:
  // Extra room inside the rect edges, in canvas units: left, bottom, right, top.
  float padding[4] = {0, 0, 0, 0};
};

class Mask : public RectMask {
 public:
  bool ShowMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool on) { showMaskGraphic_ = on; }

 private:
  bool showMaskGraphic_ = true;
};

using RectMask2D = RectMask;

}  // namespace engine
