#pragma once
// The developer overlay's frame: six panels, one per screen corner and edge centre, each a
// translucent plate that stacks what is anchored in it (the frame-rate panel, the on-screen
// log) and fits itself around it. A panel shows only while one of its children is active.
//
// The overlay is on in debug and QA builds and whenever the builder asks for it (--overlay);
// otherwise, at its first frame, the controller switches the overlay's components off and
// hides its canvas, so a player's build pays nothing per frame for it. Main thread only.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frame/singleton_component.h"

namespace game {

// Spacing is in canvas units of the 1280 x 720 reference canvas. The plate is darker than a
// faint tint so that the coloured text stays legible over the bright world.
struct DebugControllerDef {
  bool displayBackgrounds = true;
  float backgroundAlpha = 0.6f;
  float padding = 6.f;
  float spacing = 3.f;
  // Shown whatever the build (the app's --overlay).
  bool forceOverlay = false;
};

class DebugController : public SingletonComponent<DebugController> {
 public:
  enum class AnchorType {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    BottomLeft = 3,
    BottomCenter = 4,
    BottomRight = 5,
  };
  static constexpr int kAnchorCount = 6;

  using Def = DebugControllerDef;

  // `debugObject` fills the overlay's canvas and holds the six panels.
  DebugController(Def def, engine::GameObject* debugObject);

  // Makes `rect` the last child of the panel at `position` (activating it) and, with a label,
  // aligns the label to the panel's side. Then every panel without an active child is hidden.
  // A position outside the enumeration only runs that last pass.
  void SetAnchorPosition(AnchorType position, engine::RectTransform* rect);
  void SetAnchorPosition(AnchorType position, engine::RectTransform* rect, engine::Label* label);
  // Hides every panel that has no active child, shows the others.
  void RefreshPanels();

  // Whether the overlay draws and its components run.
  bool OverlayShown() const { return _overlayShown; }
  void ShowOverlay(bool shown);

  engine::GameObject* Panel(AnchorType position) const;
  engine::Canvas* DebugCanvas() const { return _debugCanvas.Get(); }

  void Awake() override;
  void Start() override;

 private:
  struct AnchorPanel {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Image> background;
  };

  Def _def;
  engine::Ref<engine::GameObject> _debugObject;
  engine::Ref<engine::Canvas> _debugCanvas;
  engine::Ref<engine::RectTransform> _debugRect;
  std::array<AnchorPanel, kAnchorCount> _panels;
  bool _overlayShown = true;
};

// "Top Left", ... "Bottom Right".
const char* AnchorName(DebugController::AnchorType position);
// The anchors at the bottom of the screen stack their log above the frame-rate panel.
inline bool IsBottomAnchor(DebugController::AnchorType position) {
  return static_cast<int>(position) > static_cast<int>(DebugController::AnchorType::TopRight);
}

// `text` without its last line break, written into `out`; the overlay's labels show their
// text this way, so that a closing "\n" draws no empty line at the bottom of the plate.
std::string_view WithoutLastBreak(const std::string& text, std::string& out);

}  // namespace game
