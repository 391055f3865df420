#pragma once
// A bar that shows an amount out of a maximum: it tweens its fill, colours itself from a
// gradient, flashes on every change, writes a percentage or amount text, and can follow an
// object in the world (the pooled floating bars are made of it).
//
// Its tweens run in game time: a bar over the world freezes with the run under a pause.
// Every part is optional; a missing one is skipped. Callers pass a positive maximum; one that
// is not positive shows an empty bar (ratio 0) rather than an infinite or NaN one.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

// Colour keys over 0..1, blended linearly between neighbours and held past the ends.
struct ColorGradient {
  static constexpr int kMaxKeys = 8;
  struct Key {
    float time = 0.f;
    engine::Color color = engine::Color::White();
  };
  std::array<Key, kMaxKeys> keys{};
  int count = 0;

  // Keys past kMaxKeys, or earlier than the last one, are refused.
  bool AddKey(float time, engine::Color color);
  // White without keys.
  engine::Color Evaluate(float t) const;
};

class ProgressBarView : public engine::Component {
 public:
  enum class BarTextType : std::int32_t {
    CurrentPercentage = 0,                    // "33%"
    CurrentPercentageAndTotalPercentage = 1,  // "33/100"
    CurrentAmount = 2,                        // "1"
    CurrentAmountAndMaxAmount = 3,            // "1/3"
  };

  struct Def {
    engine::Image* barImage = nullptr;       // a filled image: its fill shows the ratio
    engine::Image* barFillImage = nullptr;   // its colour shows the ratio
    engine::Image* barFlashImage = nullptr;  // flashed on each update
    engine::Text* barText = nullptr;
    bool barFollowTargetEnabled = true;
    engine::Transform* barFollowTarget = nullptr;
    engine::Vec3 barFollowTargetBufferPosition{};
    float barAnimationDuration = 0.15f;
    engine::Ease barAnimationEase = engine::Ease::Linear;
    bool barFlashImageEnabled = true;
    float barFlashImageAnimationAlpha = 1.f;
    float barFlashImageAnimationDuration = 0.15f;
    engine::Ease barFlashImageAnimationEase = engine::Ease::Linear;
    bool barGradientEnabled = true;
    ColorGradient barGradient;
    bool barTextEnabled = true;
    BarTextType barTextType = BarTextType::CurrentPercentage;
    float barFillAmountOnStart = 1.f;
  };

  ProgressBarView() = default;
  explicit ProgressBarView(const Def& def);

  void Awake() override;
  // Follows the target after gameplay has moved it.
  void LateUpdate() override;

  // A new amount, animated: fill tween, flash, colour, text.
  void UpdateProgressBar(int currentBarAmount, int maxBarAmount);
  // A new amount at once: fill, colour and text land in this call, with no flash.
  void SetupProgressBar(int currentBarAmount, int maxBarAmount);

  void SetProgressBarTo0Percent() { UpdateProgressBar(0, 100); }
  void SetProgressBarTo10Percent() { UpdateProgressBar(10, 100); }
  void SetProgressBarTo20Percent() { UpdateProgressBar(20, 100); }
  void SetProgressBarTo30Percent() { UpdateProgressBar(30, 100); }
  void SetProgressBarTo40Percent() { UpdateProgressBar(40, 100); }
  void SetProgressBarTo50Percent() { UpdateProgressBar(50, 100); }
  void SetProgressBarTo60Percent() { UpdateProgressBar(60, 100); }
  void SetProgressBarTo70Percent() { UpdateProgressBar(70, 100); }
  void SetProgressBarTo80Percent() { UpdateProgressBar(80, 100); }
  void SetProgressBarTo90Percent() { UpdateProgressBar(90, 100); }
  void SetProgressBarTo100Percent() { UpdateProgressBar(100, 100); }

  void SetFollowTargetEnabled(bool value) { _barFollowTargetEnabled = value; }
  void SetFollowTargetTarget(engine::Transform* target);
  void SetFollowTargetTargetBufferPosition(engine::Vec3 buffer) {
    _barFollowTargetBufferPosition = buffer;
  }

  float BarPercentage() const { return _barPercentage; }
  int CurrentBarAmount() const { return _currentBarAmount; }
  int MaxBarAmount() const { return _maxBarAmount; }
  // The colour the fill image had on creation (used when the gradient is off).
  engine::Color BarSourceColor() const { return _barSourceColor; }

  // The text a bar of this form shows for current out of max. The percentage is the 32-bit product
  // ratio × 100 truncated, as the bar has always shown it: 2 of 3 reads 66%.
  static std::string_view FormatBarText(BarTextType type, int current, int max,
                                        std::array<char, 32>& buffer);

 private:
  float Ratio(int current, int max) const;
  engine::Color TargetColor(float ratio) const;
  void WriteText();

  engine::Ref<engine::RectTransform> _uiRect;
  engine::Ref<engine::Image> _barImage;
  engine::Ref<engine::Image> _barFillImage;
  engine::Ref<engine::Image> _barFlashImage;
  engine::Ref<engine::Text> _barText;
  bool _barFollowTargetEnabled = true;
  engine::Ref<engine::GameObject> _barFollowTarget;
  engine::Vec3 _barFollowTargetBufferPosition{};
  float _barAnimationDuration = 0.15f;
  engine::Ease _barAnimationEase = engine::Ease::Linear;
  bool _barFlashImageEnabled = true;
  float _barFlashImageAnimationAlpha = 1.f;
  float _barFlashImageAnimationDuration = 0.15f;
  engine::Ease _barFlashImageAnimationEase = engine::Ease::Linear;
  engine::Color _barSourceColor = engine::Color::White();
  bool _barGradientEnabled = true;
  ColorGradient _barGradient;
  bool _barTextEnabled = true;
  BarTextType _barTextType = BarTextType::CurrentPercentage;
  float _barFillAmountOnStart = 1.f;
  float _barPercentage = 1.f;
  int _currentBarAmount = 50;
  int _maxBarAmount = 100;
  engine::Sequence _barImageAnimationSequence;
  engine::Sequence _barFillImageAnimationSequence;
  engine::Sequence _barFlashImageAnimationSequence;
};

}  // namespace game
