#pragma once
// A dark copy of a label drawn just behind it, a couple of units down and right, so the text
// stays readable over whatever drifts past below the HUD. It sits on its own object, a sibling
// placed before the label's, and follows the label's text and visibility after everyone's
// Update. Copying reuses the shadow's storage: a counter changing every frame allocates
// nothing.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace game {

class TextShadow : public engine::Component {
 public:
  // `shadow` is the Text on this object, `source` the label it copies.
  void Follow(engine::Text* source, engine::Text* shadow);
  void LateUpdate() override;

 private:
  engine::Ref<engine::Text> source_;
  engine::Ref<engine::Text> shadow_;
};

}  // namespace game
