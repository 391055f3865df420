/*
 * Holds the captured camera in a function-level static Ref, refilled whenever Get() returns null.
 */
#include "game/util/camera_extension.h"

namespace game {

engine::Camera* CameraExtension::main() {
  static engine::Ref<engine::Camera> captured;
  if (engine::Camera* camera = captured.Get()) return camera;
  captured = engine::Camera::Main();
  return captured.Get();
}

}  // namespace game
