/*
 * Tracks the enabled cameras and converts points between world, viewport and screen space.
 * Enabling and disabling a camera edits one shared list, whose front is the main camera.
 * Conversions between world and screen go through viewport space.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/render/render_registry.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
// A function-local static is built on first use, so the list is ready whichever source file's
// statics are initialised first.
std::vector<Camera*>& CameraList() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

namespace render_registry {
void Add(Camera* c) {
  auto& l = CameraList();
  // Adding twice keeps the first place; disabling and enabling again moves a camera to the back.
  if (std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
}
void Remove(Camera* c) {
  std::erase(CameraList(), c);
}
const std::vector<Camera*>& Cameras() {
  return CameraList();
}
}  // namespace render_registry

Camera* Camera::Main() {
  auto& l = CameraList();
  return l.empty() ? nullptr : l.front();
}

void Camera::OnEnable() {
  render_registry::Add(this);
}
void Camera::OnDisable() {
  render_registry::Remove(this);
}

int Camera::PixelWidth() const {
  // At least 1, so Aspect and the screen conversions don't divide by zero.
  return overrideWidth_ > 0 ? overrideWidth_ : std::max(1, Screen::Width());
}
int Camera::PixelHeight() const {
  return overrideHeight_ > 0 ? overrideHeight_ : std::max(1, Screen::Height());
}

void Camera::SetPixelSizeOverride(int width, int height) {
  // Both sizes must be positive to take effect: 800 x 0 clears the override.
  overrideWidth_ = width > 0 && height > 0 ? width : 0;
  overrideHeight_ = width > 0 && height > 0 ? height : 0;
}

Rect Camera::ViewRect() const {
  Vec3 p = transform().Position();
  float halfH = orthographicSize_, halfW = orthographicSize_ * Aspect();
  return {p.x - halfW, p.y - halfH, 2.f * halfW, 2.f * halfH};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 p = transform().Position();
  float halfH = orthographicSize_, halfW = orthographicSize_ * Aspect();
  // At size 5.4 with the camera at y 0, world y 2.7 gives 2.7 / 10.8 + 0.5 = 0.75.
  return {(world.x - p.x) / (2.f * halfW) + 0.5f, (world.y - p.y) / (2.f * halfH) + 0.5f,
          world.z - p.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  Vec3 p = transform().Position();
  float halfH = orthographicSize_, halfW = orthographicSize_ * Aspect();
  return {p.x + (viewport.x - 0.5f) * 2.f * halfW, p.y + (viewport.y - 0.5f) * 2.f * halfH,
          p.z + viewport.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  return {s.x / PixelWidth(), s.y / PixelHeight(), s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace engine
