#pragma once
// An on/off switch: a click flips isOn and raises onValueChanged; the checkmark graphic is
// shown while on.
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Graphic* Checkmark() const { return checkmark_.Get(); }
  void SetCheckmark(Graphic* g);

  void OnEnable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void ShowCheckmark();

  bool isOn_ = true;
  Ref<Graphic> checkmark_;
};

}  // namespace engine
