#pragma once
// World positions of the corners and edge midpoints of a camera's view, each taken at the
// camera's near clip plane distance through its viewport-to-world transform.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace game {

class CameraExtension {
 public:
  CameraExtension() = delete;

  // The main camera as it was when first asked for, kept even after another camera becomes
  // the main one. Once that camera is destroyed the current main camera is captured
  // instead, so this is never a dangling camera; null when there is no camera at all.
  static engine::Camera* main();

  static engine::Vec3 ViewportTopLeftToWorldPoint(const engine::Camera& camera) {
    return At(camera, 0.f, 1.f);
  }
  static engine::Vec3 ViewportTopRightToWorldPoint(const engine::Camera& camera) {
    return At(camera, 1.f, 1.f);
  }
  static engine::Vec3 ViewportBottomRightToWorldPoint(const engine::Camera& camera) {
    return At(camera, 1.f, 0.f);
  }
  static engine::Vec3 ViewportBottomLeftToWorldPoint(const engine::Camera& camera) {
    return At(camera, 0.f, 0.f);
  }
  static engine::Vec3 ViewportMiddleTopToWorldPoint(const engine::Camera& camera) {
    return At(camera, 0.5f, 1.f);
  }
  static engine::Vec3 ViewportMiddleRightToWorldPoint(const engine::Camera& camera) {
    return At(camera, 1.f, 0.5f);
  }
  static engine::Vec3 ViewportMiddleBottomToWorldPoint(const engine::Camera& camera) {
    return At(camera, 0.5f, 0.f);
  }
  static engine::Vec3 ViewportMiddleLeftToWorldPoint(const engine::Camera& camera) {
    return At(camera, 0.f, 0.5f);
  }

 private:
  static engine::Vec3 At(const engine::Camera& camera, float u, float v) {
    return camera.ViewportToWorldPoint({u, v, camera.NearClipPlane()});
  }
};

}  // namespace game
