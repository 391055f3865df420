#pragma once
// The shop's balance: counts to the saved coins whenever they change, a purchase counting
// down and a rewarded video's coins counting up. It watches the save rather than being the
// game services' counter, so the HUD keeps that place.
#include "game/ui/ui_view_counter.h"

namespace game {

class ShopCoinCounter : public UIViewCounter {
 public:
  static constexpr float kCountDuration = 0.2f;

  void Start() override;
  void Update() override;

 protected:
  int SavedValue() const override;

 private:
  int seen_ = 0;
};

}  // namespace game
