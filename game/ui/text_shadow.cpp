#include "game/ui/text_shadow.h"

#include "engine/ui/text.h"

namespace game {

void TextShadow::Follow(engine::Text* source, engine::Text* shadow) {
  source_ = source;
  shadow_ = shadow;
  LateUpdate();
}

void TextShadow::LateUpdate() {
  engine::Text* source = source_.Get();
  engine::Text* shadow = shadow_.Get();
  if (!shadow) return;
  const bool shown = source && source->IsActiveAndEnabled();
  if (shadow->Enabled() != shown) shadow->SetEnabled(shown);
  if (!shown) return;
  if (shadow->GetText() != source->GetText()) shadow->SetText(source->GetText());
  if (shadow->FontSize() != source->FontSize()) shadow->SetFontSize(source->FontSize());
  // The shadow fades with its label (the mission flash never changes alpha, a fade-out does).
  engine::Color c = shadow->GetColor();
  if (c.a != source->GetColor().a * 0.85f)
    shadow->SetColor(c.WithAlpha(source->GetColor().a * 0.85f));
}

}  // namespace game
