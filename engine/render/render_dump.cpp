/*
 * Registers one callback per component type with the tree dump; each writes a component's current
 * state into the JSON object it is handed.
 */
#include "engine/render/render_dump.h"

#include "engine/dump/tree_dump.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void RegisterRenderTreeDump() {
  TreeDump::RegisterFields<SpriteRenderer>(
      "engine.SpriteRenderer", [](const SpriteRenderer& r, nlohmann::json& out) {
        out["sprite"] = r.GetSprite() ? r.GetSprite()->name : "";
        out["sortingOrder"] = r.SortingOrder();
        Color col = r.GetColor();
        out["color"] = {col.r, col.g, col.b, col.a};
        // Flips are written only when set, so a missing key in the dump means unflipped.
        if (r.FlipX()) out["flipX"] = true;
        if (r.FlipY()) out["flipY"] = true;
      });
  TreeDump::RegisterFields<Camera>("engine.Camera", [](const Camera& cam, nlohmann::json& out) {
    out["orthographicSize"] = cam.OrthographicSize();
    out["main"] = Camera::Main() == &cam;
  });
}

}  // namespace engine
