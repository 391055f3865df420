/*
 * Fills in the cycles of the looping base for images and labels. Awake records the resting look,
 * BuildCycle appends two legs to the sequence the base has just created, and ResetToSource puts
 * the recorded look back once the base has killed that sequence. Awake must precede the first
 * cycle, as the way back and the reset both rely on what it recorded. Cycles are rebuilt on each
 * repeat, so a new duration or ease counts from the next one.
 */
#include "game/anim/color_animators.h"

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

using engine::Color;
using engine::Tweens;

namespace {

// A colour leg on a graphic (image or label), dying with it.
engine::Tween ColorTo(engine::Graphic* g, Color to, float duration, engine::Ease ease) {
  // The lambdas hold a bare pointer, so the tween must not outlive the graphic; SetTarget ties the
  // two.
  return Tweens::To([g] { return g->GetColor(); }, [g](Color c) { g->SetColor(c); }, to, duration)
      .SetEase(ease)
      .SetTarget(g);
}

}  // namespace

// --- image colour ----------------------------------------------------------------------------

void UIImageColorAnimator::Awake() {
  _image = GetComponent<engine::Image>();
  // Sampled once, so a tint given to the image later is lost at the next return leg or reset.
  if (_image) _sourceColor = _image->GetColor();
}

// With a duration of 0.5 and a delay of 1, the legs fill the first second and the image rests in
// its source colour for another, as CycleWait gives 2.
void UIImageColorAnimator::BuildCycle(engine::Sequence& sequence) {
  engine::Image* image = _image.Get();
  if (!image) return;
  sequence.Append(ColorTo(image, _animationColor, Duration(), AnimationEase()))
      .Append(ColorTo(image, _sourceColor, Duration(), AnimationEase()));
}

void UIImageColorAnimator::ResetToSource() {
  if (engine::Image* image = _image.Get()) image->SetColor(_sourceColor);
}

// --- image sprite ----------------------------------------------------------------------------

void UIImageSpriteAnimator::Awake() {
  _image = GetComponent<engine::Image>();
  if (!_image) return;
  _sourceColor = _image->GetColor();
  _sourceSprite = _image->SpriteName();
}

void UIImageSpriteAnimator::ShowSprite(const std::string& sprite) {
  if (engine::Image* image = _image.Get()) image->SetSprite(sprite);
}

// With a duration of 0.5, the image's own sprite shows until 0.5, the other until 1.0, then its
// own again through the rest. The callbacks read the names when they fire.
void UIImageSpriteAnimator::BuildCycle(engine::Sequence& sequence) {
  engine::Image* image = _image.Get();
  if (!image) return;
  // The colour legs hold the resting colour and time the two flips.
  sequence.Append(ColorTo(image, _sourceColor, Duration(), AnimationEase()))
      .AppendCallback([this] { ShowSprite(_animationSprite); })
      .Append(ColorTo(image, _sourceColor, Duration(), AnimationEase()))
      .AppendCallback([this] { ShowSprite(_sourceSprite); });
}

// A stop between the two flips would otherwise leave the animation sprite showing.
void UIImageSpriteAnimator::ResetToSource() {
  engine::Image* image = _image.Get();
  if (!image) return;
  image->SetColor(_sourceColor);
  image->SetSprite(_sourceSprite);
}

// --- text alpha ------------------------------------------------------------------------------

void UITextAlphaAnimator::Awake() {
  _text = GetComponent<engine::Text>();
  if (_text) _sourceAlpha = _text->GetColor().a;
}

void UITextAlphaAnimator::BuildCycle(engine::Sequence& sequence) {
  engine::Text* text = _text.Get();
  if (!text) return;
  auto get = [text] { return text->GetColor(); };
  auto set = [text](Color c) { text->SetColor(c); };
  sequence
      .Append(Tweens::ToAlpha(get, set, _animationAlpha, Duration())
                  .SetEase(AnimationEase())
                  .SetTarget(text))
      .Append(Tweens::ToAlpha(get, set, _sourceAlpha, Duration())
                  .SetEase(AnimationEase())
                  .SetTarget(text));
}

void UITextAlphaAnimator::ResetToSource() {
  if (engine::Text* text = _text.Get()) text->SetAlpha(_sourceAlpha);
}

// --- text colour -----------------------------------------------------------------------------

void UITextColorAnimator::Awake() {
  _text = GetComponent<engine::Text>();
  if (_text) _sourceColor = _text->GetColor();
}

// The legs carry alpha too: the default red has alpha 1, so a half-transparent label turns opaque
// on the way there.
void UITextColorAnimator::BuildCycle(engine::Sequence& sequence) {
  engine::Text* text = _text.Get();
  if (!text) return;
  sequence.Append(ColorTo(text, _animationColor, Duration(), AnimationEase()))
      .Append(ColorTo(text, _sourceColor, Duration(), AnimationEase()));
}

void UITextColorAnimator::ResetToSource() {
  if (engine::Text* text = _text.Get()) text->SetColor(_sourceColor);
}

}  // namespace game
