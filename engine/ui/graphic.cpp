/*
 * Ties a graphic to its rect transform, added when missing, and to its canvas.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
  auto* rt = gameObject()->GetComponentCached<RectTransform>();
  return rt ? rt : gameObject()->AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
  // Nested canvases without their own sorting are passed over in favour of one further up.
  Canvas* found = nullptr;
  for (GameObject* o = gameObject(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) {
      found = c;
      if (c->OverrideSorting() || c->IsRootCanvas()) break;
    }
  return found;
}

void Graphic::Awake() {
  rectTransform();
}

}  // namespace engine
