#pragma once
// The UI system: runs pointer events, layout and drawing for every canvas.
//   LateUpdate: screen size → canvases, layout passes over the subtrees where something
//               changed, pointer events (raycasts in draw order against what was laid out),
//               layout pass again for what the handlers changed.
//   Render:     a UI painter of the render system walks each canvas in hierarchy order and
//               submits its triangles with clip rects.
// Pointers come from engine::Input (touches, else the left mouse button); tests and tools
// may feed them directly with ProcessPointer. Canvases draw by sorting order, then in the
// order they were enabled.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_draw.h"

namespace engine {

class Canvas;
class Graphic;
class LayoutSettingsWatch;
class RectTransform;
class RenderSystem;

struct UiSystemOptions {
  // Pixels a press must travel before it becomes a drag.
  float dragThreshold = 10.f;
  // Read pointers from engine::Input each frame.
  bool readInput = true;
};

class UiSystem : public System {
 public:
  explicit UiSystem(UiSystemOptions options = {});
  ~UiSystem() override;

  // The current runtime's UI system, or null.
  static UiSystem* Current();

  // --- sprites ---
  // Resolves a sprite of the atlas ("ui/button") for images; false when unknown.
  static bool ResolveSprite(std::string_view name, UiSprite& out);
  // Changes when the sprite source changes, so images look their sprite up again.
  static std::uint64_t SpriteGeneration();
  // What images without a sprite draw with: the renderer's white sprite, so that flat quads
  // batch with the atlas art; untextured (-1) when there is no renderer.
  static const UiSprite& PlainSprite();
  // Tests can stand in their own sprites.
  using SpriteResolver = std::function<bool(std::string_view, UiSprite&)>;
  void SetSpriteResolver(SpriteResolver resolver);

  // --- screen ---
  Vec2 ScreenSize() const { return screen_; }
  // Normally read from the render system each frame.
  void SetScreenSize(Vec2 pixels);

  // --- canvases ---
  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);
  const std::vector<Canvas*>& Canvases() const { return canvases_; }
  // Layout components whose plain fields are compared once a frame (see LayoutSettingsWatch).
  void WatchLayoutSettings(LayoutSettingsWatch* watch);
  void UnwatchLayoutSettings(LayoutSettingsWatch* watch);

  // --- pointers ---
  // One pointer's state this frame; call once per frame per pointer that exists.
  // id -1 is the mouse, touches count from 0. Screen pixels, origin bottom-left.
  void ProcessPointer(int id, Vec2 position, bool down);
  // The top-most raycast target under a screen point, or null. Points off the screen find
  // nothing below a mask that lies wholly off it.
  GameObject* Raycast(Vec2 screen);
  // Raycast for several questions asked in one go while nothing moves between them (a bot
  // looking over a screen in its update): the targets the first one of this frame gathered are
  // used again, until the UI system's own work of the frame starts.
  GameObject* RaycastAgain(Vec2 screen);
  // Every raycast target under the point, top-most first.
  void RaycastAll(Vec2 screen, std::vector<GameObject*>& out);
  bool IsPointerOverUI(Vec2 screen) { return Raycast(screen) != nullptr; }
  // Whether the given pointer's last position is over UI (-1 the mouse, else a touch id).
  bool IsPointerOverUI(int pointerId) const;
  float DragThreshold() const { return options_.dragThreshold; }
  void SetDragThreshold(float pixels) { options_.dragThreshold = pixels; }
  // A press somewhere that is not `selected` sends it OnDeselect.
  GameObject* Selected() const { return selected_.Get(); }
  void SetSelected(GameObject* object);

  // World canvases: screen point ↔ world point through the main camera.
  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 ScreenToWorld(Vec2 screen) const;
  // Screen point → a rect's local space (origin at its pivot), for any canvas kind.
  Vec2 ScreenToLocal(const RectTransform& rect, Vec2 screen) const;
  Vec2 LocalToScreen(const RectTransform& rect, Vec2 local) const;

  // --- frame work (public for tests and tools) ---
  // Lays out every canvas that changed since its last pass.
  void LayoutAll();
  // Builds this frame's draw list (it stays valid until the next build).
  const UiDrawList& BuildDrawList();
  const UiDrawList& DrawList() const { return drawList_; }

  // System hooks.
  void BeginFrame() override;
  void LateUpdate() override;
  void OnObjectDestroyed(GameObject* object) override;

 private:
  struct Layer {
    Canvas* canvas;
    GameObject* root;
    int sortingOrder;
    int sequence;
  };
  struct Target {
    Ref<Graphic> graphic;
    Affine2 screenToLocal;
    Rect local;
    bool clipped;
    Rect clip;
  };
  struct PointerState {
    int id = 0;
    bool active = false;
    bool down = false;
    bool seenThisFrame = false;
    Vec2 lastPosition;
    bool overUi = false;
    PointerEventData data;
    Ref<GameObject> enter, press, rawPress, drag, lastClicked;
  };
  struct WalkState {
    Affine2 parentToScreen;
    float alpha;
    bool blocks;
    bool clipped;
    Rect clip;
    Rect rect;  // the walked rect's rect(), for its children
  };

  void CollectLayers();
  void Walk(GameObject* o, const WalkState& parent, bool draw, bool raycast, float pixelsPerUnit,
            bool isRoot);
  void EnsureTargets();
  GameObject* RaycastCached(Vec2 screen);
  void ReadInput();
  void FinishPointers();
  PointerState& Pointer(int id);
  void UpdateHover(PointerState& p, GameObject* hit);
  void Release(PointerState& p, GameObject* hit);
  void Submit(RenderSystem& render);
  void UploadFontPages(RenderSystem& render);
  Affine2 LayerToScreen(const Layer& layer) const;
  float LayerPixelsPerUnit(const Layer& layer) const;

  UiSystemOptions options_;
  Vec2 screen_{1280.f, 720.f};
  bool screenPinned_ = false;
  SpriteResolver resolver_;
  std::uint64_t spriteGeneration_ = 1;
  std::uint64_t laidOutGeneration_ = 1;
  UiSprite plain_;
  RenderSystem* plainFrom_ = nullptr;
  std::unordered_map<std::string, UiSprite> spriteCache_;

  std::vector<Canvas*> canvases_;
  std::vector<LayoutSettingsWatch*> layoutWatches_;
  std::vector<int> canvasSequence_;
  int nextSequence_ = 0;
  std::vector<Layer> layers_;
  std::vector<Target> targets_;
  bool targetsDirty_ = true;
  std::int64_t heldFrame_ = -1;  // the frame whose outside Raycast gathered targets_
  bool dispatched_ = false;
  bool scanned_ = false;  // a pointer event reached a handler this frame
  std::vector<PointerState> pointers_;
  Ref<GameObject> selected_;

  UiDrawList drawList_;
  RenderSystem* painterOwner_ = nullptr;
  int painterId_ = 0;
  std::vector<TextureId> fontTextures_;      // per glyph page, in this render system
  std::vector<std::uint64_t> fontUploaded_;  // page version uploaded
  std::vector<GameObject*> scratchHits_;
  std::vector<ObjectId> laying_;  // the subtrees of the canvas being laid out
};

}  // namespace engine
