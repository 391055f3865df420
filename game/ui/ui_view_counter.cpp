/*
 * Turns a running count into label text. SetValue records the target and Update moves the number
 * by elapsed time; both the stepped and the immediate path end in Show, which skips unchanged
 * values. Bind clears written_ so that a new label is written even when the number stays the same.
 */
#include "game/ui/ui_view_counter.h"

#include <cmath>
#include <cstdint>

#include "engine/time/time.h"
#include "engine/ui/text.h"

namespace game {

std::size_t UIViewCounter::FormatCommaNumber(int value, char* out, std::size_t size) {
  if (size == 0) return 0;
  // Digits are written backwards, then reversed; int64 so that INT_MIN negates.
  std::int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  char digits[32];
  std::size_t n = 0;
  int group = 0;
  do {
    if (group == 3) {
      digits[n++] = ',';
      group = 0;
    }
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
    ++group;
  } while (v > 0);
  if (negative) digits[n++] = '-';
  // A short buffer keeps the leading characters, with one byte left for the terminator.
  std::size_t len = n < size ? n : size - 1;
  for (std::size_t i = 0; i < len; ++i) out[i] = digits[n - 1 - i];
  out[len] = '\0';
  return len;
}

void UIViewCounter::Show(int value) {
  if (written_ && value == _amount) return;
  _amount = value;
  written_ = true;
  if (!_text) return;
  std::size_t len = FormatCommaNumber(value, buffer_, sizeof buffer_);
  _text->SetText(std::string_view(buffer_, len));
}

void UIViewCounter::Bind(engine::Text* text) {
  _text = text;
  written_ = false;
  ShowAtOnce(SavedValue());
}

void UIViewCounter::ShowAtOnce(int value) {
  counting_ = false;
  Show(value);
}

void UIViewCounter::SetValue(int value, float duration) {
  target_ = value;
  if (!(duration > 0.f)) {
    ShowAtOnce(value);
    return;
  }
  start_ = _amount;
  timer_ = 0.f;
  duration_ = duration;
  counting_ = true;
}

void UIViewCounter::Update() {
  if (!counting_) return;
  timer_ += engine::Time::DeltaTime();
  if (timer_ >= duration_) {
    ShowAtOnce(target_);
    return;
  }
  const double t = static_cast<double>(timer_) / duration_;
  // Doubles keep the difference of two distant ints from overflowing; from 100 to 200, a quarter
  // of the way shows 125.
  Show(static_cast<int>(std::trunc(start_ + (static_cast<double>(target_) - start_) * t)));
}

}  // namespace game
