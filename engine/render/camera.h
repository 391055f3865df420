#pragma once
// An orthographic camera looking down the z axis. Its orthographic size is half the view's
// height in world units (5.4 by default: 10.8 units over the screen's height); the width
// follows the screen's aspect. Viewport space is (0, 0) at the bottom-left of the view and
// (1, 1) at the top-right; screen space is in pixels of the render output, origin at the
// bottom-left. The z of a viewport or screen point is the distance in front of the camera.
// The camera's rotation is ignored (the view stays upright).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Component {
 public:
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size > 1e-4f ? size : 1e-4f; }
  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }
  float NearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float d) { nearClipPlane_ = d; }

  // The output size this camera maps to: the render system's, else 1280 x 720. Tests may
  // pin a size (0 x 0 follows the screen again).
  int PixelWidth() const;
  int PixelHeight() const;
  void SetPixelSizeOverride(int width, int height);
  float Aspect() const { return static_cast<float>(PixelWidth()) / PixelHeight(); }
  // Screen pixels per world unit.
  float PixelsPerUnit() const { return PixelHeight() / (2.f * orthographicSize_); }
  // The view in world units.
  Rect ViewRect() const;

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;

  // The first enabled camera, in the order cameras were enabled; null when there is none.
  static Camera* Main();

  void OnEnable() override;
  void OnDisable() override;

 private:
  float orthographicSize_ = 5.4f;
  Color backgroundColor_ = Color::FromBytes(49, 77, 121);
  float nearClipPlane_ = 0.3f;
  int overrideWidth_ = 0, overrideHeight_ = 0;
};

}  // namespace engine
