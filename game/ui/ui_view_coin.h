#pragma once
// The HUD's coin counter: counts to the saved coin whenever the game services change it.
#include "game/ui/ui_view_counter.h"

namespace game {

class UIViewCoin : public UIViewCounter {
 public:
  // On the first frame: the saved value without counting, and the game services' counter.
  void Start() override;
  // Counts to the saved Coin over `duration` seconds.
  void UpdateCoinText(float duration) { SetValue(SavedValue(), duration); }

 protected:
  int SavedValue() const override;
};

}  // namespace game
