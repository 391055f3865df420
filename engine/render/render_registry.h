#pragma once
// Enabled cameras and sprite renderers, in the order they were enabled. Kept by the
// components themselves, so a render system added after the scene still sees them.
// Engine-internal: the game uses Camera::Main() and the render system.
#include <vector>

namespace engine {

class Camera;
class SpriteRenderer;

namespace render_registry {
void Add(Camera* camera);
void Remove(Camera* camera);
const std::vector<Camera*>& Cameras();

void Add(SpriteRenderer* renderer);
void Remove(SpriteRenderer* renderer);
// Null holes are possible while a frame draws; they are compacted before the next one.
std::vector<SpriteRenderer*>& Renderers();
void Compact();
}  // namespace render_registry

}  // namespace engine
