#pragma once
// The HUD's score counter: counts to the saved score whenever the game services change it.
#include "game/ui/ui_view_counter.h"

namespace game {

class UIViewScore : public UIViewCounter {
 public:
  // On the first frame: the saved value without counting, and the game services' counter.
  void Start() override;
  // Counts to the saved Score over `duration` seconds.
  void UpdateScoreText(float duration) { SetValue(SavedValue(), duration); }

 protected:
  int SavedValue() const override;
};

}  // namespace game
