/*
 * Builds the overlay's panels in Awake, empty and hidden, and lets Start decide whether the
 * overlay stays on. Callers hang their rects into a panel through SetAnchorPosition, which ends in
 * RefreshPanels so that a panel's visibility follows its children. Panel gives null for a position
 * out of range or a panel that was not built, and SetAnchorPosition relies on that to skip the
 * move.
 */
#include "game/debug/debug_controller.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/debug/debug_fps.h"
#include "game/debug/debug_screen.h"
#include "game/frame/game_controller.h"
#include "game/util/ui_rect_extension.h"

namespace game {
namespace {

using AnchorType = DebugController::AnchorType;
using Preset = UIRectExtension::AnchorPreset;

struct Place {
  const char* name;
  Preset preset;
  engine::Vec2 pivot;
};

// The rows must stay in the order of AnchorType's values, because AnchorName and Awake's loop pair
// them by index: BottomLeft is 3 and so the fourth row. Each pivot lies on the panel's own corner
// or edge, so the panel grows inwards: {1, 1} at the top right extends left and down.
constexpr std::array<Place, DebugController::kAnchorCount> kPlaces = {{
    {"Top Left", Preset::TopLeft, {0.f, 1.f}},
    {"Top Center", Preset::TopCenter, {0.5f, 1.f}},
    {"Top Right", Preset::TopRight, {1.f, 1.f}},
    {"Bottom Left", Preset::BottomLeft, {0.f, 0.f}},
    {"Bottom Center", Preset::BottomCenter, {0.5f, 0.f}},
    {"Bottom Right", Preset::BottomRight, {1.f, 0.f}},
}};

// Checked as a signed int before any cast to size_t: a position of -1 would otherwise turn into a
// huge index, and 6 would read one past the end.
bool InRange(AnchorType position) {
  int i = static_cast<int>(position);
  return i >= 0 && i < DebugController::kAnchorCount;
}

// Asks for the child's own flag, not its state in the hierarchy: under a hidden panel no child is
// active in the hierarchy, so the panel could never come back.
bool HasActiveChild(const engine::GameObject* panel) {
  for (const engine::GameObject* child : panel->Children())
    if (child->ActiveSelf()) return true;
  return false;
}

// Labels on the right-hand panels read from the right edge; the bottom centre reads as the
// left ones do.
engine::TextAnchor LabelAlignment(AnchorType position) {
  switch (position) {
    case AnchorType::TopCenter:
    case AnchorType::TopRight:
    case AnchorType::BottomRight:
      return engine::TextAnchor::UpperRight;
    default:
      return engine::TextAnchor::UpperLeft;
  }
}

}  // namespace

const char* AnchorName(AnchorType position) {
  return InRange(position) ? kPlaces[static_cast<std::size_t>(position)].name : "";
}

DebugController::DebugController(Def def, engine::GameObject* debugObject)
    : _def(def), _debugObject(debugObject) {}

void DebugController::Awake() {
  if (!ClaimAndPersist()) return;
  _debugCanvas = gameObject()->GetComponentInChildren<engine::Canvas>(true);

  engine::GameObject* debugObject = _debugObject.Get();
  // Without the object no panel is built, and the empty entries in _panels are skipped by
  // RefreshPanels.
  if (!debugObject) return;
  auto* debugRect = debugObject->GetComponent<engine::RectTransform>();
  if (!debugRect) debugRect = debugObject->AddComponent<engine::RectTransform>();
  debugRect->SetAnchoredPosition({0.f, 0.f});
  debugRect->SetSizeDelta({0.f, 0.f});
  UIRectExtension::Anchors fill = UIRectExtension::AnchorsOf(Preset::StretchStretch);
  debugRect->SetAnchors(fill.min, fill.max);
  debugRect->SetPivot({0.5f, 0.5f});
  debugObject->transform().SetLocalScale({1.f, 1.f, 1.f});
  _debugRect = debugRect;

  for (std::size_t i = 0; i < kPlaces.size(); ++i) {
    const Place& place = kPlaces[i];
    engine::GameObject* panel = debugObject->CreateChild(place.name);
    auto* rect = panel->AddComponent<engine::RectTransform>();
    UIRectExtension::Anchors anchors = UIRectExtension::AnchorsOf(place.preset);
    rect->SetAnchors(anchors.min, anchors.max);
    rect->SetPivot(place.pivot);
    rect->SetAnchoredPosition({0.f, 0.f});

    auto* layout = panel->AddComponent<engine::VerticalLayoutGroup>();
    layout->padding = {_def.padding, _def.padding, _def.padding, _def.padding};
    layout->spacing = _def.spacing;
    layout->childAlignment = engine::TextAnchor::UpperLeft;
    layout->childControlWidth = layout->childControlHeight = true;
    layout->childForceExpandWidth = layout->childForceExpandHeight = true;

    auto* fitter = panel->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;

    auto* background = panel->AddComponent<engine::Image>();
    background->SetColor(engine::Color(0.f, 0.f, 0.f, _def.backgroundAlpha));
    // The plate never takes a tap meant for the game beneath it; the panels' labels do.
    background->SetRaycastTarget(false);
    if (!_def.displayBackgrounds) background->SetEnabled(false);

    // Nothing hangs in it yet; SetAnchorPosition switches it on with its first rect.
    panel->SetActive(false);
    _panels[i] = {panel, rect, background};
  }
}

void DebugController::Start() {
  if (!Claimed()) return;
  if (_def.forceOverlay) return;
  const GameController* game = GameController::Instance();
  // Without a GameController this is false, so the overlay goes off as in a PublishBuild.
  bool developerBuild = game && game->Build() != BuildType::PublishBuild;
  if (!developerBuild) ShowOverlay(false);
}

void DebugController::ShowOverlay(bool shown) {
  _overlayShown = shown;
  if (auto* fps = GetComponent<DebugFPS>()) fps->SetEnabled(shown);
  if (auto* screen = GetComponent<DebugScreen>()) screen->SetEnabled(shown);
  if (engine::Canvas* canvas = _debugCanvas.Get()) canvas->gameObject()->SetActive(shown);
}

engine::GameObject* DebugController::Panel(AnchorType position) const {
  return InRange(position) ? _panels[static_cast<std::size_t>(position)].object.Get() : nullptr;
}

void DebugController::SetAnchorPosition(AnchorType position, engine::RectTransform* rect) {
  engine::GameObject* panel = Panel(position);
  if (panel && rect) {
    if (!panel->ActiveSelf()) panel->SetActive(true);
    rect->gameObject()->SetParent(panel, false);
    rect->gameObject()->SetAsLastSibling();
  }
  // Runs even when nothing was moved. After a move, the panel the rect came from may have lost its
  // last active child, and the panel just switched on is hidden again if the rect itself is
  // inactive.
  RefreshPanels();
}

void DebugController::SetAnchorPosition(AnchorType position, engine::RectTransform* rect,
                                        engine::Label* label) {
  if (label && InRange(position)) label->SetAlignment(LabelAlignment(position));
  SetAnchorPosition(position, rect);
}

// The returned view points into `out`, so it holds only until `out` is changed or destroyed.
// Earlier breaks stay: "a\nb\n</b>" becomes "a\nb</b>", and a text without a break comes back
// unchanged.
std::string_view WithoutLastBreak(const std::string& text, std::string& out) {
  out.assign(text);
  // Only markup follows the last line break; drawn, it would be an empty line on the plate.
  if (std::size_t at = out.rfind('\n'); at != std::string::npos) out.erase(at, 1);
  return out;
}

void DebugController::RefreshPanels() {
  for (const AnchorPanel& p : _panels) {
    engine::GameObject* panel = p.object.Get();
    if (!panel) continue;
    bool shown = HasActiveChild(panel);
    if (panel->ActiveSelf() != shown) panel->SetActive(shown);
  }
}

}  // namespace game
