#pragma once
// A HUD number that counts to a new value over a given time in game time (a count started
// while the game is paused waits until time runs again). A new value that arrives mid-count
// restarts the count from the value then on display. The label is rewritten only when the
// shown number changes, formatted into a fixed buffer: counting allocates nothing.
#include <cstddef>
#include <string_view>

#include "game/frame/game_controller.h"

namespace engine {
class Text;
}

namespace game {

class UIViewCounter : public ViewCounter {
 public:
  // The label it writes; shows the saved value at once, so a frame drawn before the first
  // update shows the number too.
  void Bind(engine::Text* text);

  // Counts the display to `value` over `duration` seconds; 0 or less shows it at once.
  void SetValue(int value, float duration) override;
  void Update() override;

  int Shown() const { return _amount; }
  bool Counting() const { return counting_; }

  // "1,234,567": thousands separated by commas, no decimals. Returns the text's length.
  static std::size_t FormatCommaNumber(int value, char* out, std::size_t size);

 protected:
  virtual int SavedValue() const = 0;
  void ShowAtOnce(int value);

 private:
  void Show(int value);

  engine::Text* _text = nullptr;
  int _amount = 0;
  int start_ = 0;
  int target_ = 0;
  float timer_ = 0.f;
  float duration_ = 0.f;
  bool counting_ = false;
  bool written_ = false;
  char buffer_[24] = {};
};

}  // namespace game
