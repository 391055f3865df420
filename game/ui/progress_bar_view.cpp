/*
 * Shows a current amount out of a maximum on up to three images and a text. UpdateProgressBar and
 * SetupProgressBar both store the amounts, turn them into a ratio and derive fill, colour and text
 * from it; the first goes through tweens, the second writes the images directly. Each animated
 * part has its own sequence, which is killed before a new one replaces it. Awake must run before
 * either, because it records the fill image's own colour and writes the starting fill.
 */
#include "game/ui/progress_bar_view.h"

#include <fmt/format.h>

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

using engine::Color;

// Evaluate relies on keys being in time order, so an earlier time is refused. Equal times are
// accepted and make a hard step between the two colours.
bool ColorGradient::AddKey(float time, Color color) {
  if (count >= kMaxKeys || (count > 0 && time < keys[count - 1].time)) return false;
  keys[count++] = {time, color};
  return true;
}

// With keys at 0 and 1, t = 0.25 gives a colour a quarter of the way from the first to the second.
Color ColorGradient::Evaluate(float t) const {
  if (count == 0) return Color::White();
  if (t <= keys[0].time) return keys[0].color;
  for (int i = 1; i < count; ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      // Keys added in order never reach a zero span here; the check guards the division for keys
      // filled in directly.
      return span > 0.f ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
    }
  }
  return keys[count - 1].color;
}

ProgressBarView::ProgressBarView(const Def& def)
    : _barImage(def.barImage),
      _barFillImage(def.barFillImage),
      _barFlashImage(def.barFlashImage),
      _barText(def.barText),
      _barFollowTargetEnabled(def.barFollowTargetEnabled),
      _barFollowTargetBufferPosition(def.barFollowTargetBufferPosition),
      _barAnimationDuration(def.barAnimationDuration),
      _barAnimationEase(def.barAnimationEase),
      _barFlashImageEnabled(def.barFlashImageEnabled),
      _barFlashImageAnimationAlpha(def.barFlashImageAnimationAlpha),
      _barFlashImageAnimationDuration(def.barFlashImageAnimationDuration),
      _barFlashImageAnimationEase(def.barFlashImageAnimationEase),
      _barGradientEnabled(def.barGradientEnabled),
      _barGradient(def.barGradient),
      _barTextEnabled(def.barTextEnabled),
      _barTextType(def.barTextType),
      _barFillAmountOnStart(def.barFillAmountOnStart) {
  // Goes through the setter because the member holds the target's game object, not the transform
  // passed in.
  SetFollowTargetTarget(def.barFollowTarget);
}

void ProgressBarView::Awake() {
  _uiRect = GetComponent<engine::RectTransform>();
  // Must be read before an update tints the image, or the tint would be taken for the source
  // colour.
  if (engine::Image* fill = _barFillImage.Get()) _barSourceColor = fill->GetColor();
  // Only the image gets the starting fill; _barPercentage and the stored amounts are not touched.
  if (engine::Image* bar = _barImage.Get()) bar->SetFillAmount(_barFillAmountOnStart);
}

void ProgressBarView::SetFollowTargetTarget(engine::Transform* target) {
  _barFollowTarget = target ? target->gameObject() : nullptr;
}

void ProgressBarView::LateUpdate() {
  if (!_barFollowTargetEnabled) return;
  engine::GameObject* target = _barFollowTarget.Get();
  if (!target) return;
  // The UI rect adopts the write as its new anchored position.
  transform().SetPosition(target->transform().Position() + _barFollowTargetBufferPosition);
}

// The result is not clamped: 150 of 100 gives 1.5, for which the gradient holds its last colour.
float ProgressBarView::Ratio(int current, int max) const {
  return max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0.f;
}

Color ProgressBarView::TargetColor(float ratio) const {
  return _barGradientEnabled ? _barGradient.Evaluate(ratio) : _barSourceColor;
}

// The returned view points into buffer, so the buffer must outlive it. An unknown type gives an
// empty view.
std::string_view ProgressBarView::FormatBarText(BarTextType type, int current, int max,
                                                std::array<char, 32>& buffer) {
  float ratio = max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0.f;
  // Truncated, not rounded: a bar two thirds full must not claim 67%.
  int percent = static_cast<int>(ratio * 100.f);
  fmt::format_to_n_result<char*> r{};
  switch (type) {
    case BarTextType::CurrentPercentage:
      r = fmt::format_to_n(buffer.data(), buffer.size(), "{}%", percent);
      break;
    case BarTextType::CurrentPercentageAndTotalPercentage:
      r = fmt::format_to_n(buffer.data(), buffer.size(), "{}/100", percent);
      break;
    case BarTextType::CurrentAmount:
      r = fmt::format_to_n(buffer.data(), buffer.size(), "{}", current);
      break;
    case BarTextType::CurrentAmountAndMaxAmount:
      r = fmt::format_to_n(buffer.data(), buffer.size(), "{}/{}", current, max);
      break;
    default:
      return {};
  }
  // format_to_n reports the length the full text needs, which may exceed what was written, so the
  // view is cut to the buffer.
  return {buffer.data(), std::min<std::size_t>(r.size, buffer.size())};
}

void ProgressBarView::WriteText() {
  engine::Text* text = _barText.Get();
  if (!text) return;
  if (!_barTextEnabled) {
    // Cleared rather than skipped, so no earlier text stays on the screen.
    text->SetText({});
    return;
  }
  std::array<char, 32> buffer{};
  text->SetText(FormatBarText(_barTextType, _currentBarAmount, _maxBarAmount, buffer));
}

void ProgressBarView::UpdateProgressBar(int currentBarAmount, int maxBarAmount) {
  _currentBarAmount = currentBarAmount;
  _maxBarAmount = maxBarAmount;
  float ratio = Ratio(currentBarAmount, maxBarAmount);

  // A sequence still running would go on writing the old target against the new one. The new tween
  // reads its start from the image, so an interrupted bar carries on from where it stands.
  _barImageAnimationSequence.Kill();
  if (engine::Image* bar = _barImage.Get()) {
    _barImageAnimationSequence = engine::Tweens::Sequence().Append(
        engine::Tweens::To([bar] { return bar->FillAmount(); },
                           [bar](float v) { bar->SetFillAmount(v); }, ratio, _barAnimationDuration)
            .SetEase(_barAnimationEase)
            .SetTarget(bar));
  }

  if (_barFlashImageEnabled) {
    _barFlashImageAnimationSequence.Kill();
    if (engine::Image* flash = _barFlashImage.Get()) {
      auto get = [flash] { return flash->GetColor(); };
      auto set = [flash](Color c) { flash->SetColor(c); };
      // The flash jumps to its peak alpha in a zero-length step, then fades out: with the default
      // values, from 1 to 0 in 0.15 s.
      _barFlashImageAnimationSequence =
          engine::Tweens::Sequence()
              .Append(engine::Tweens::ToAlpha(get, set, _barFlashImageAnimationAlpha, 0.f)
                          .SetEase(engine::Ease::Linear)
                          .SetTarget(flash))
              .Append(engine::Tweens::ToAlpha(get, set, 0.f, _barFlashImageAnimationDuration)
                          .SetEase(_barFlashImageAnimationEase)
                          .SetTarget(flash));
    }
  }

  _barFillImageAnimationSequence.Kill();
  if (engine::Image* fill = _barFillImage.Get()) {
    _barFillImageAnimationSequence = engine::Tweens::Sequence().Append(
        engine::Tweens::To([fill] { return fill->GetColor(); },
                           [fill](Color c) { fill->SetColor(c); }, TargetColor(ratio), 0.f)
            .SetEase(engine::Ease::Linear)
            .SetTarget(fill));
  }

  WriteText();
  // Holds the new ratio at once, while the drawn fill is still on its way.
  _barPercentage = ratio;
}

// The fill and colour tweens are stopped first, as they would overwrite the values written here on
// their next step. A flash already in progress plays on.
void ProgressBarView::SetupProgressBar(int currentBarAmount, int maxBarAmount) {
  _currentBarAmount = currentBarAmount;
  _maxBarAmount = maxBarAmount;
  float ratio = Ratio(currentBarAmount, maxBarAmount);
  // Written here rather than by zero-length tweens, which would land a frame later and
  // let the first drawn frame show the old fill.
  _barImageAnimationSequence.Kill();
  _barFillImageAnimationSequence.Kill();
  if (engine::Image* bar = _barImage.Get()) bar->SetFillAmount(ratio);
  if (engine::Image* fill = _barFillImage.Get()) fill->SetColor(TargetColor(ratio));
  WriteText();
  _barPercentage = ratio;
}

}  // namespace game
