/*
 * Runs the UI's frame: lays out the registered canvases, turns touches and the mouse into handler
 * calls, and hands the tree to the renderer as batches of triangles. LateUpdate does the layout,
 * then the input, then a second layout if handlers were called; the render system calls Submit
 * through the painter registered there. Walk serves both drawing and hit testing and visits
 * graphics in the same order for both, so reading the target list backwards meets the topmost
 * graphic first. That list is rebuilt lazily: code that may move, add or remove something sets
 * targetsDirty_, and EnsureTargets does the walk when a raycast next needs it.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <span>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprites.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_dump.h"

namespace engine {

namespace {

// An object waiting to be destroyed can still be reached through lists and references, so being
// active and enabled is not enough to be called or drawn.
bool Usable(const Component* c) {
  return c->IsActiveAndEnabled() && !c->IsDestroyPending();
}

// The nearest object from `o` up its parents with a usable component implementing I.
template <class I>
GameObject* HandlerFor(GameObject* o) {
  for (; o; o = o->Parent()) {
    const auto& comps = o->Components();
    for (std::size_t i = 0; i < comps.size(); ++i)
      if (dynamic_cast<I*>(comps[i].get()) && Usable(comps[i].get())) return o;
  }
  return nullptr;
}

// Calls every usable handler of I on `o`. Indices, not iterators: a handler may add components.
template <class I, class F>
bool ExecuteOn(GameObject* o, F&& fn) {
  // The size and the component are read anew on each turn, and Usable is asked just before the
  // call, so a handler that an earlier one disabled is skipped. The result tells whether at least
  // one handler ran.
  if (!o) return false;
  bool any = false;
  for (std::size_t i = 0; i < o->Components().size(); ++i) {
    Component* c = o->Components()[i].get();
    if (auto* h = dynamic_cast<I*>(c); h && Usable(c)) {
      any = true;
      fn(*h);
    }
  }
  return any;
}

// Only the nearest object with a handler gets the event; its parents do not. That object is
// returned, or null when nobody up the chain handles it.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* o, F&& fn) {
  GameObject* target = HandlerFor<I>(o);
  if (target) ExecuteOn<I>(target, fn);
  return target;
}

// Rects that do not meet give a size of zero, not a negative one: x from 0 to 10 against 20 to 30
// gives x 20 and width 0. UiDrawList drops whatever is drawn under such a clip.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The square root of the area factor, one number for both axes: a scale of 2 by 8 gives 4.
// Rotation and mirroring do not change it.
float MatrixScale(const Affine2& m) {
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

}  // namespace

// Room is taken up front so that a UI within these sizes does not grow the vectors in the middle
// of a frame.
UiSystem::UiSystem(UiSystemOptions options) : options_(options) {
  canvases_.reserve(16);
  layoutWatches_.reserve(32);
  layers_.reserve(16);
  targets_.reserve(256);
  pointers_.reserve(8);
  drawList_.Reserve(1024);
  scratchHits_.reserve(16);
  laying_.reserve(Canvas::kDirtySubtreeRoom);
  RegisterUiTreeDump();
}

// The painter holds a pointer to this system, so it has to be removed before the system goes. Its
// id means something only to the render system that gave it out, hence the comparison with
// painterOwner_.
UiSystem::~UiSystem() {
  // While the runtime tears down, its systems are already unlisted: nothing to unhook.
  if (RenderSystem* rs = RenderSystem::Current(); rs && rs == painterOwner_)
    rs->RemovePainter(painterId_);
}

UiSystem* UiSystem::Current() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->GetSystem<UiSystem>() : nullptr;
}

// ---------------------------------------------------------------- sprites

bool UiSystem::ResolveSprite(std::string_view name, UiSprite& out) {
  UiSystem* ui = Current();
  // A resolver replaces the Sprites lookup altogether: when it returns false, the name is not
  // looked up a second time.
  if (ui && ui->resolver_) return ui->resolver_(name, out);
  const Sprite* s = Sprites::Find(name);
  if (!s) {
    Sprites::Get(name);  // logs the missing name once
    return false;
  }
  out = UiSprite{};
  out.texture = s->texture;
  // The sprite keeps two corners, UiSprite a corner and a size: u from 0.25 to 0.75 becomes x 0.25
  // and width 0.5.
  out.uv = {s->uvMin.x, s->uvMin.y, s->uvMax.x - s->uvMin.x, s->uvMax.y - s->uvMin.y};
  out.size = s->Size();
  // Borders are divided by this to become canvas units: 16 at 8 pixels per unit gives 2. A value
  // of zero or less counts as 1, which keeps the division defined.
  float ppu = s->pixelsPerUnit > 0.f ? s->pixelsPerUnit : 1.f;
  out.border[0] = s->borderLeft / ppu;
  out.border[1] = s->borderBottom / ppu;
  out.border[2] = s->borderRight / ppu;
  out.border[3] = s->borderTop / ppu;
  out.valid = true;
  return true;
}

// The sprite is cached in the UI system and built again when a different render system is current.
// Until a working renderer with an atlas exists, callers get the untextured one, so the result
// should be asked for again and not kept.
const UiSprite& UiSystem::PlainSprite() {
  static const UiSprite kUntextured{};
  UiSystem* ui = Current();
  if (!ui) return kUntextured;
  RenderSystem* rs = RenderSystem::Current();
  if (!rs || !rs->Ok() || !rs->Atlas()) return kUntextured;
  if (ui->plainFrom_ != rs) {
    ui->plainFrom_ = rs;
    const Sprite& w = rs->WhiteSprite();
    ui->plain_ = UiSprite{};
    ui->plain_.texture = w.texture;
    // The middle of the white square, clear of its filtered edges.
    Vec2 size = w.uvMax - w.uvMin;
    // A quarter is cut from each side: u from 0.2 to 0.6 becomes 0.3 to 0.5.
    ui->plain_.uv = {w.uvMin.x + size.x * 0.25f, w.uvMin.y + size.y * 0.25f, size.x * 0.5f,
                     size.y * 0.5f};
    ui->plain_.size = {0.f, 0.f};
  }
  return ui->plain_;
}

std::uint64_t UiSystem::SpriteGeneration() {
  UiSystem* ui = Current();
  return ui ? ui->spriteGeneration_ : 1;
}

void UiSystem::SetSpriteResolver(SpriteResolver resolver) {
  resolver_ = std::move(resolver);
  // LayoutAll compares this number with the one it last laid out for, and marks the canvases dirty
  // once when they differ.
  ++spriteGeneration_;
}

// ---------------------------------------------------------------- canvases and screen

void UiSystem::SetScreenSize(Vec2 pixels) {
  screen_ = pixels;
  // From here on BeginFrame no longer follows the renderer's size.
  screenPinned_ = true;
  for (Canvas* c : canvases_) c->ApplyScreenSize(screen_);
  targetsDirty_ = true;
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
  // Registering twice is harmless, which the scan in LateUpdate relies on: it may find canvases
  // that are already listed.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
  canvases_.push_back(canvas);
  // canvasSequence_ runs parallel to canvases_, index by index. The number breaks ties between
  // equal sorting orders, so the canvas registered later is drawn later, on top.
  canvasSequence_.push_back(nextSequence_++);
  targetsDirty_ = true;
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
  for (std::size_t i = 0; i < canvases_.size(); ++i)
    if (canvases_[i] == canvas) {
      // Both vectors lose the same index, or the remaining canvases would get each other's
      // sequence numbers.
      canvases_.erase(canvases_.begin() + static_cast<std::ptrdiff_t>(i));
      canvasSequence_.erase(canvasSequence_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  targetsDirty_ = true;
}

void UiSystem::WatchLayoutSettings(LayoutSettingsWatch* watch) {
  if (std::find(layoutWatches_.begin(), layoutWatches_.end(), watch) == layoutWatches_.end())
    layoutWatches_.push_back(watch);
}

void UiSystem::UnwatchLayoutSettings(LayoutSettingsWatch* watch) {
  std::erase(layoutWatches_, watch);
}

void UiSystem::OnObjectDestroyed(GameObject* /*object*/) {
  targetsDirty_ = true;
}

void UiSystem::CollectLayers() {
  layers_.clear();
  for (std::size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    if (!Usable(c)) continue;
    // A nested canvas that does not override sorting is no layer of its own; Walk draws it as part
    // of the layer above it.
    if (!c->IsRootCanvas() && !c->OverrideSorting()) continue;
    layers_.push_back({c, c->gameObject(), c->SortingOrder(), canvasSequence_[i]});
  }
  // Insertion sort: stable, few layers, and unlike std::stable_sort it needs no buffer.
  for (std::size_t i = 1; i < layers_.size(); ++i) {
    // Orders 5, 0, 5 become 0, 5, 5, the two fives in the order of their sequence numbers. Lower
    // orders come first and so are drawn underneath.
    Layer l = layers_[i];
    std::size_t j = i;
    for (; j > 0; --j) {
      const Layer& p = layers_[j - 1];
      if (p.sortingOrder < l.sortingOrder ||
          (p.sortingOrder == l.sortingOrder && p.sequence <= l.sequence))
        break;
      layers_[j] = p;
    }
    layers_[j] = l;
  }
}

// Without a main camera the point is returned unchanged, and ScreenToWorld does the same, so the
// two stay each other's counterpart.
Vec2 UiSystem::WorldToScreen(Vec2 world) const {
  Camera* cam = Camera::Main();
  if (!cam) return world;
  Vec3 s = cam->WorldToScreenPoint({world.x, world.y, 0.f});
  return {s.x, s.y};
}

Vec2 UiSystem::ScreenToWorld(Vec2 screen) const {
  Camera* cam = Camera::Main();
  if (!cam) return screen;
  Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0.f});
  return {w.x, w.y};
}

// Maps the space of the layer root's parent to screen pixels. The root's own local matrix is left
// out because Walk multiplies it in, as it does for the objects below. Layers that are not in
// world space already have their world coordinates in screen pixels, so the parent's matrix is
// enough for them.
Affine2 UiSystem::LayerToScreen(const Layer& layer) const {
  GameObject* parent = layer.root->Parent();
  Affine2 parentWorld = parent ? parent->transform().WorldMatrix() : Affine2{};
  Canvas* root = layer.canvas->RootCanvas();
  if (root->GetRenderMode() != Canvas::RenderMode::WorldSpace) return parentWorld;
  Camera* cam = Camera::Main();
  if (!cam) return parentWorld;
  float ppu = cam->PixelsPerUnit();
  Vec3 c = cam->transform().Position();
  // Puts the camera's position in the middle of the screen: with 100 pixels per unit, a width of
  // 800 and the camera at x 2, the offset is 400 - 200 = 200, and world x 2 lands on pixel 400.
  Affine2 view{ppu,
               0.f,
               0.f,
               ppu,
               cam->PixelWidth() * 0.5f - c.x * ppu,
               cam->PixelHeight() * 0.5f - c.y * ppu};
  return view * parentWorld;
}

float UiSystem::LayerPixelsPerUnit(const Layer& layer) const {
  Canvas* root = layer.canvas->RootCanvas();
  if (root->GetRenderMode() != Canvas::RenderMode::WorldSpace) return root->ScaleFactor();
  // LayerToScreen stops at the parent, so the root's own scale is added here. The lower bound
  // keeps the glyph scale above zero when the canvas is shrunk to almost nothing.
  Affine2 m = LayerToScreen(layer) * layer.root->transform().LocalMatrix();
  return std::max(MatrixScale(m), 0.01f);
}

Vec2 UiSystem::ScreenToLocal(const RectTransform& rect, Vec2 screen) const {
  // Sync comes first so that the world matrix read below matches the rect's current values. A rect
  // without a canvas above it is treated like one on an overlay canvas, where world and screen
  // coordinates are the same.
  rect.Sync();
  Canvas* c = rect.gameObject()->GetComponentInParent<Canvas>();
  bool world = c && c->RootCanvas()->GetRenderMode() == Canvas::RenderMode::WorldSpace;
  Vec2 p = world ? ScreenToWorld(screen) : screen;
  return rect.transform().WorldMatrix().Inverse().Apply(p);
}

Vec2 UiSystem::LocalToScreen(const RectTransform& rect, Vec2 local) const {
  rect.Sync();
  Vec2 w = rect.transform().WorldMatrix().Apply(local);
  Canvas* c = rect.gameObject()->GetComponentInParent<Canvas>();
  bool world = c && c->RootCanvas()->GetRenderMode() == Canvas::RenderMode::WorldSpace;
  return world ? WorldToScreen(w) : w;
}

// ---------------------------------------------------------------- layout

void UiSystem::LayoutAll() {
  // The checks run before the dirty flags are read, so a canvas they mark is laid out in this same
  // call. The steps after them also depend on their order: sprite changes mark canvases, nested
  // canvases pass their request up, and then the root canvases do the work.
  for (std::size_t i = 0; i < layoutWatches_.size(); ++i) layoutWatches_[i]->CheckSettings();
  if (laidOutGeneration_ != spriteGeneration_) {
    // New sprites, new preferred sizes for images everywhere.
    laidOutGeneration_ = spriteGeneration_;
    for (Canvas* c : canvases_) c->MarkLayoutDirty();
  }
  // A canvas below another is laid out by the passes of the root above it.
  for (Canvas* c : canvases_)
    if (c->LayoutDirty() && Usable(c) && !c->IsRootCanvas()) {
      // The request moves from the nested canvas to its root as a dirty subtree, which the next
      // loop picks up. An unusable canvas keeps its flag until it can be used again.
      c->ClearLayoutDirty();
      c->RootCanvas()->MarkSubtreeDirty(*c->Rect());
    }
  for (Canvas* c : canvases_) {
    if (!Usable(c) || !c->IsRootCanvas()) continue;
    // The screen size is applied before the flag is tested, so that layout asked for by a new size
    // happens in this pass.
    if (c->ScreenSize() != screen_) c->ApplyScreenSize(screen_);
    // Cleared first: what a pass itself changes asks for one more pass, until it settles.
    if (c->LayoutDirty()) {
      c->ClearLayoutDirty();
      LayoutRebuilder::Rebuild(c->gameObject());
      if (auto* rt = c->gameObject()->GetComponentCached<RectTransform>()) rt->SyncTree();
      continue;
    }
    if (!c->HasDirtySubtrees()) continue;
    // The list is moved out first, because a rebuild may itself mark subtrees. It holds ids, not
    // pointers: rebuilding one subtree may destroy the root of another, and such an entry is
    // skipped.
    c->TakeDirtySubtrees(laying_);
    for (ObjectId id : laying_) {
      auto* root = static_cast<GameObject*>(Object::Resolve(id));
      if (!root || root->IsDestroyPending()) continue;
      LayoutRebuilder::Rebuild(root);
      if (auto* rt = root->GetComponentCached<RectTransform>()) rt->SyncTree();
    }
    laying_.clear();
  }
  targetsDirty_ = true;
}

// ---------------------------------------------------------------- the tree walk

void UiSystem::Walk(GameObject* o, const WalkState& parent, bool draw, bool raycast, float ppu,
                    bool isRoot) {
  // Visits an object and what lies below it, drawing, collecting raycast targets, or both. An
  // inactive object, or one without a RectTransform, ends the walk for its whole branch.
  if (!o->ActiveInHierarchy()) return;
  auto* rt = o->GetComponentCached<RectTransform>();
  if (!rt) return;
  const UiRoles& roles = rt->Roles();
  if (!isRoot)
    if (Canvas* c = roles.canvas; c && c->Enabled() && c->OverrideSorting())
      return;  // its own layer
  // The root of a layer reads its rect the long way; below it each rect's comes from its
  // parent's.
  const Rect rect = isRoot ? (rt->Sync(), rt->rect()) : rt->SyncIn(parent.rect);
  // A copy, so what this object changes reaches its children but not its siblings.
  WalkState s = parent;
  s.rect = rect;
  s.parentToScreen = parent.parentToScreen * o->transform().LocalMatrix();
  // Alphas multiply: a group at 0.5 within another at 0.5 draws at 0.25. Once a group stops
  // blocking raycasts, the groups below cannot turn it on again unless they ignore their parents.
  if (CanvasGroup* g = roles.canvasGroup; g && g->Enabled()) {
    if (g->IgnoreParentGroups()) {
      s.alpha = g->Alpha();
      s.blocks = g->BlocksRaycasts();
    } else {
      s.alpha *= g->Alpha();
      s.blocks = s.blocks && g->BlocksRaycasts();
    }
  }
  RectMask* mask = roles.mask;
  if (mask && (!mask->Enabled() || mask->IsDestroyPending())) mask = nullptr;
  auto* fullMask = dynamic_cast<Mask*>(mask);
  const float det =
      s.parentToScreen.a * s.parentToScreen.d - s.parentToScreen.b * s.parentToScreen.c;
  // Scaled to nothing, as a hidden screen is: so is everything below, which then neither
  // draws nor takes a pointer. Not walked, so hidden screens cost the walks nothing.
  if (det == 0.f) return;
  // Nearly flat but not zero: a scale of 1e-7 both ways has a determinant of 1e-14. The object
  // itself is neither drawn nor hit, since its matrix cannot be inverted sensibly, yet its
  // children are still visited.
  bool degenerate = std::fabs(det) < 1e-12f;

  // An object's own graphics come before its children, so the children lie on top.
  for (std::size_t i = 0; i < roles.graphics.size(); ++i) {
    Graphic* g = roles.graphics[i];
    if (!Usable(g)) continue;
    // A mask that hides its graphic skips just the drawing; the graphic can still become a raycast
    // target below.
    if (draw && !degenerate && !(fullMask && !fullMask->ShowMaskGraphic())) {
      UiDrawContext ctx;
      ctx.list = &drawList_;
      ctx.toScreen = s.parentToScreen;
      ctx.alpha = s.alpha;
      // Points into this call's local state, so it must not be kept after Populate. UiDrawList
      // copies the rect into its batch.
      ctx.clip = s.clipped ? &s.clip : nullptr;
      ctx.pixelsPerUnit = ppu;
      g->Populate(ctx);
    }
    if (raycast && !degenerate && g->RaycastTarget() && s.blocks)
      targets_.push_back({g, s.parentToScreen.Inverse(), rect, s.clipped, s.clip});
  }
  // Done after the object's own graphics, so a mask clips its children but not itself.
  if (mask && !degenerate) {
    Rect r = rect;
    // The padding order is left, bottom, right, top: a width of 100 with 10 on the left and 5 on
    // the right starts 10 further in and is 85 wide.
    r = {r.x + mask->padding[0], r.y + mask->padding[1],
         r.width - mask->padding[0] - mask->padding[2],
         r.height - mask->padding[1] - mask->padding[3]};
    Vec2 c[4] = {
        s.parentToScreen.Apply({r.xMin(), r.yMin()}), s.parentToScreen.Apply({r.xMin(), r.yMax()}),
        s.parentToScreen.Apply({r.xMax(), r.yMax()}), s.parentToScreen.Apply({r.xMax(), r.yMin()})};
    // Clip rects have no rotation, so a turned mask clips to the box around its corners: a square
    // of 100 turned by 45 degrees clips to about 141 by 141.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
      y1 = std::max(y1, p.y);
    }
    Rect clip{x0, y0, x1 - x0, y1 - y0};
    // Nested masks can only narrow the visible area.
    s.clip = s.clipped ? Intersect(s.clip, clip) : clip;
    s.clipped = true;
    // A mask wholly off the screen (a list on a screen moved out of view): nothing below it
    // can be seen or touched there, so it is not walked.
    if (s.clip.xMax() < 0.f || s.clip.yMax() < 0.f || s.clip.x > screen_.x ||
        s.clip.y > screen_.y)
      return;
  }
  for (std::size_t i = 0; i < o->Children().size(); ++i)
    Walk(o->Children()[i], s, draw, raycast, ppu, false);
}

void UiSystem::EnsureTargets() {
  if (!targetsDirty_) return;
  targetsDirty_ = false;
  targets_.clear();
  CollectLayers();
  for (const Layer& l : layers_) {
    // A layer starts opaque, blocking and unclipped. The scale of 1 passed to Walk does not matter
    // here, because just Populate uses it and nothing is drawn.
    WalkState s{LayerToScreen(l), 1.f, true, false, {}};
    Walk(l.root, s, false, true, 1.f, true);
  }
}

GameObject* UiSystem::Raycast(Vec2 screen) {
  targetsDirty_ = true;  // asked from outside: whatever moved since counts
  GameObject* hit = RaycastCached(screen);
  // Marks the target list as fresh for this frame, so RaycastAgain can reuse it.
  heldFrame_ = Time::FrameCount();
  return hit;
}

GameObject* UiSystem::RaycastAgain(Vec2 screen) {
  // BeginFrame and LateUpdate reset heldFrame_, so the first call after either of them does a full
  // Raycast.
  if (heldFrame_ != Time::FrameCount()) return Raycast(screen);
  return RaycastCached(screen);
}

GameObject* UiSystem::RaycastCached(Vec2 screen) {
  EnsureTargets();
  for (std::size_t i = targets_.size(); i-- > 0;) {
    const Target& t = targets_[i];
    // The list may be older than the last destruction or disabling, so the graphic is resolved and
    // tested again.
    Graphic* g = t.graphic.Get();
    if (!g || !Usable(g)) continue;
    // Points on the edge count as inside, for the clip as well as for the rect below.
    if (t.clipped && !(screen.x >= t.clip.x && screen.x <= t.clip.xMax() && screen.y >= t.clip.y &&
                       screen.y <= t.clip.yMax()))
      continue;
    Vec2 p = t.screenToLocal.Apply(screen);
    if (p.x < t.local.xMin() || p.x > t.local.xMax() || p.y < t.local.yMin() ||
        p.y > t.local.yMax())
      continue;
    // The graphic may refuse a point within its rect; the search then goes on to what lies
    // beneath.
    if (!g->RaycastLocal(p)) continue;
    return g->gameObject();
  }
  return nullptr;
}

// The same tests as in RaycastCached, but it goes on after a hit: out holds the topmost object
// first, and an object with several hit graphics appears once for each.
void UiSystem::RaycastAll(Vec2 screen, std::vector<GameObject*>& out) {
  out.clear();
  targetsDirty_ = true;
  EnsureTargets();
  for (std::size_t i = targets_.size(); i-- > 0;) {
    const Target& t = targets_[i];
    Graphic* g = t.graphic.Get();
    if (!g || !Usable(g)) continue;
    if (t.clipped && !(screen.x >= t.clip.x && screen.x <= t.clip.xMax() && screen.y >= t.clip.y &&
                       screen.y <= t.clip.yMax()))
      continue;
    Vec2 p = t.screenToLocal.Apply(screen);
    if (p.x < t.local.xMin() || p.x > t.local.xMax() || p.y < t.local.yMin() ||
        p.y > t.local.yMax())
      continue;
    if (g->RaycastLocal(p)) out.push_back(g->gameObject());
  }
}

bool UiSystem::IsPointerOverUI(int pointerId) const {
  // Answers from the last time the pointer was processed and casts nothing itself. A pointer not
  // seen so far is over nothing.
  for (const PointerState& p : pointers_)
    if (p.id == pointerId && p.active) return p.overUi;
  return false;
}

// ---------------------------------------------------------------- pointers

UiSystem::PointerState& UiSystem::Pointer(int id) {
  // States are kept after release, so the last clicked object and its time are still there to
  // count a double click.
  for (PointerState& p : pointers_)
    if (p.id == id) return p;
  pointers_.emplace_back();
  pointers_.back().id = id;
  return pointers_.back();
}

void UiSystem::SetSelected(GameObject* object) {
  GameObject* old = selected_.Get();
  if (old == object) return;
  // Set before OnDeselect is called, so a handler that asks for the selection sees the new one.
  selected_ = object;
  if (old) ExecuteOn<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
}

void UiSystem::UpdateHover(PointerState& p, GameObject* hit) {
  GameObject* old = p.enter.Get();
  if (old == hit) return;
  // Exit the old chain up to (not including) the common ancestor, enter the new one.
  GameObject* common = nullptr;
  // Climbs from the old object to the first one that is, or contains, the new hit. With C and D
  // both under B, moving from C to D exits C and enters D, while B hears nothing. With no hit
  // there is no common object, and the old chain is exited up to its top.
  for (GameObject* a = old; a && !common; a = a->Parent())
    if (hit && (hit == a || hit->IsChildOf(a))) common = a;
  PointerEventData& e = p.data;
  for (GameObject* a = old; a && a != common; a = a->Parent())
    ExecuteOn<IPointerExitHandler>(a, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  p.enter = hit;
  e.pointerEnter = hit;
  for (GameObject* a = hit; a && a != common; a = a->Parent())
    ExecuteOn<IPointerEnterHandler>(a, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

// Takes one pointer through one step: finds what is under it, then updates the hover, press, drag
// and release in that order. A press or a release is a difference between down and the state kept
// from the last call, so p.down is changed only at the end.
void UiSystem::ProcessPointer(int id, Vec2 position, bool down) {
  PointerState& p = Pointer(id);
  PointerEventData& e = p.data;
  p.seenThisFrame = true;
  e.pointerId = id;
  // A pointer's first appearance has no earlier position, so it reports no movement.
  e.delta = p.active ? position - p.lastPosition : Vec2{};
  e.position = position;
  targetsDirty_ = true;
  GameObject* hit = RaycastCached(position);
  p.overUi = hit != nullptr;
  e.pointerCurrentRaycast = hit;
  bool pressed = down && !p.down;
  bool released = !down && p.down;
  // Copies the tracked references into the event before handlers run. An earlier handler may have
  // destroyed one of the objects, and Get then gives null instead of a stale pointer.
  auto refresh = [&] {
    e.pointerPress = p.press.Get();
    e.rawPointerPress = p.rawPress.Get();
    e.pointerDrag = p.drag.Get();
    e.pointerEnter = p.enter.Get();
  };

  // The mouse has id -1 and hovers without a button held; a finger hovers only while it touches.
  if (id < 0 || down || released) UpdateHover(p, hit);

  if (pressed) {
    e.eligibleForClick = true;
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = position;
    e.delta = {};
    e.used = false;
    if (GameObject* sel = selected_.Get(); sel && !(hit && (hit == sel || hit->IsChildOf(sel))))
      SetSelected(nullptr);
    refresh();
    GameObject* newPressed = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // If nothing takes the press itself, the nearest click handler counts as pressed, so an object
    // that handles just clicks can still be clicked.
    if (!newPressed) newPressed = HandlerFor<IPointerClickHandler>(hit);
    double now = Time::UnscaledTime();
    // The time is measured from the last completed click to this press: a click at 1.0 s and a
    // press on the same object at 1.2 s count as 2, a press at 1.4 s starts again at 1.
    if (newPressed && newPressed == p.lastClicked.Get() && now - e.clickTime < 0.3)
      ++e.clickCount;
    else
      e.clickCount = 1;
    p.press = newPressed;
    p.rawPress = hit;
    // Looked up separately from the press, so a drag can belong to a parent of the pressed object.
    p.drag = HandlerFor<IDragHandler>(hit);
    refresh();
    // Comes before any movement. If useDragThreshold is cleared here, the drag starts with the
    // first movement.
    if (GameObject* d = p.drag.Get())
      ExecuteOn<IInitializePotentialDragHandler>(
          d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
    targetsDirty_ = true;
    dispatched_ = true;
  }

  if (down && p.down && e.delta.SqrLength() > 0.f) {
    GameObject* d = p.drag.Get();
    // Squared lengths are compared, which saves a root: with a threshold of 10, a move of 6 by 8
    // gives 100 and starts the drag.
    if (d && !e.dragging &&
        (!e.useDragThreshold || (position - e.pressPosition).SqrLength() >=
                                    options_.dragThreshold * options_.dragThreshold)) {
      refresh();
      ExecuteOn<IBeginDragHandler>(d, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      e.dragging = true;
      targetsDirty_ = true;
    }
    // Fetched again, because OnBeginDrag may have destroyed the dragged object.
    if (e.dragging && (d = p.drag.Get())) {
      // A drag takes the pointer from whatever it was pressed on.
      if (GameObject* pr = p.press.Get(); pr && pr != d) {
        refresh();
        ExecuteOn<IPointerUpHandler>(pr, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // The pressed object has had its pointer-up and gets no click later. An object that is
        // both pressed and dragged keeps its press.
        e.eligibleForClick = false;
        p.press.Reset();
        p.rawPress.Reset();
      }
      refresh();
      ExecuteOn<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
      targetsDirty_ = true;
      dispatched_ = true;
    }
  }

  if (released) {
    Release(p, hit);
    if (id >= 0) UpdateHover(p, nullptr);  // a lifted finger hovers nothing
  }
  p.down = down;
  p.lastPosition = position;
  p.active = true;
}

// Ends a press in the order up, click, end of drag, then forgets the objects. A null hit, as
// FinishPointers passes, cannot produce a click.
void UiSystem::Release(PointerState& p, GameObject* hit) {
  PointerEventData& e = p.data;
  e.pointerPress = p.press.Get();
  e.rawPointerPress = p.rawPress.Get();
  e.pointerDrag = p.drag.Get();
  if (GameObject* pr = p.press.Get())
    ExecuteOn<IPointerUpHandler>(pr, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  GameObject* clickHandler = HandlerFor<IPointerClickHandler>(hit);
  // The click goes through only if the pointer was let go over the object it pressed. The
  // reference is read again because OnPointerUp may have destroyed that object.
  if (GameObject* pr = p.press.Get(); pr && pr == clickHandler && e.eligibleForClick) {
    ExecuteOn<IPointerClickHandler>(pr, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    e.clickTime = Time::UnscaledTime();
    p.lastClicked = pr;
  }
  if (GameObject* d = p.drag.Get(); d && e.dragging)
    ExecuteOn<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  p.press.Reset();
  p.rawPress.Reset();
  p.drag.Reset();
  e.dragging = false;
  e.eligibleForClick = false;
  e.pointerPress = e.rawPointerPress = e.pointerDrag = nullptr;
  targetsDirty_ = true;
  dispatched_ = true;
}

void UiSystem::ReadInput() {
  InputSystem* in = InputSystem::Current();
  if (!in) return;
  if (in->TouchCount() > 0) {
    for (const Touch& t : in->Touches()) {
      // An ended or cancelled touch is passed on as not down, which makes ProcessPointer release
      // it.
      bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
      ProcessPointer(t.fingerId, t.position, down);
    }
  }
  if (!in->MousePresent()) return;
  Vec2 pos = in->MousePosition();
  bool held = in->GetMouseButton(MouseButton::Left);
  if (in->GetMouseButtonDown(MouseButton::Left) && !held) {
    // Pressed and released within one frame: still a click.
    ProcessPointer(-1, pos, true);
    ProcessPointer(-1, pos, false);
  } else {
    ProcessPointer(-1, pos, held);
  }
  // The wheel goes to the nearest scroll handler above what is under the mouse, so a list scrolls
  // even when the pointer is over one of its entries.
  if (Vec2 wheel = in->MouseScrollDelta(); wheel.SqrLength() > 0.f)
    if (GameObject* hit = RaycastCached(pos)) {
      PointerEventData& e = Pointer(-1).data;
      ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(e, wheel); });
    }
}

void UiSystem::FinishPointers() {
  for (PointerState& p : pointers_) {
    if (!p.seenThisFrame && p.down) {
      // The pointer vanished while down (a touch cancelled): let go where it was.
      Release(p, nullptr);
      p.down = false;
      UpdateHover(p, nullptr);
    }
    // Cleared for the next frame, where ProcessPointer sets it again for pointers that still
    // report.
    p.seenThisFrame = false;
  }
}

// ---------------------------------------------------------------- frame hooks

void UiSystem::BeginFrame() {
  heldFrame_ = -1;
  if (!screenPinned_)
    if (RenderSystem* rs = RenderSystem::Current(); rs && rs->Ok()) {
      Vec2 size{static_cast<float>(rs->Width()), static_cast<float>(rs->Height())};
      if (size != screen_) {
        screen_ = size;
        targetsDirty_ = true;
      }
    }
}

void UiSystem::LateUpdate() {
  heldFrame_ = -1;  // what moves from here on is this system's own work
  if (!scanned_) {
    // Canvases enabled before this system was added did not find it.
    scanned_ = true;
    std::vector<Canvas*> existing;
    if (Runtime* rt = Runtime::Current()) rt->FindObjectsOfType<Canvas>(existing);
    // Duplicates are ignored by RegisterCanvas, and by WatchLayoutSettings below.
    for (Canvas* c : existing) RegisterCanvas(c);
    std::vector<LayoutGroup*> groups;
    std::vector<ContentSizeFitter*> fitters;
    if (Runtime* rt = Runtime::Current()) {
      rt->FindObjectsOfType<LayoutGroup>(groups);
      rt->FindObjectsOfType<ContentSizeFitter>(fitters);
    }
    for (LayoutGroup* g : groups) WatchLayoutSettings(g);
    for (ContentSizeFitter* f : fitters) WatchLayoutSettings(f);
  }
  // A different render system knows nothing of the old font textures. Forgetting them makes
  // UploadFontPages create the pages anew, and the painter is registered with the new system.
  if (RenderSystem* rs = RenderSystem::Current(); rs && rs != painterOwner_) {
    painterOwner_ = rs;
    fontTextures_.clear();
    fontUploaded_.clear();
    painterId_ = rs->AddUiPainter([this](RenderSystem& r) { Submit(r); });
  }
  // Layout comes before input so that pointers are tested against this frame's positions.
  LayoutAll();
  dispatched_ = false;
  if (options_.readInput) ReadInput();
  FinishPointers();
  if (dispatched_) LayoutAll();  // what the handlers changed shows this frame
}

// ---------------------------------------------------------------- drawing

const UiDrawList& UiSystem::BuildDrawList() {
  // Clearing keeps the storage. The returned list is valid until the next build.
  drawList_.Clear();
  CollectLayers();
  for (const Layer& l : layers_) {
    WalkState s{LayerToScreen(l), 1.f, true, false, {}};
    Walk(l.root, s, true, false, LayerPixelsPerUnit(l), true);
  }
  return drawList_;
}

void UiSystem::UploadFontPages(RenderSystem& render) {
  auto& pages = FontCache::Get().Pages();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    FontCache::Page& p = pages[i];
    if (i >= fontTextures_.size()) {
      // New pages are rare (the first text of a run); they are made here so that a frame's
      // new glyphs show in that same frame.
      fontTextures_.push_back(
          render.CreateTexture(FontCache::kPageSize, FontCache::kPageSize, p.pixels.data(),
                               TextureFilter::Linear));  // the canvas scales text
      fontUploaded_.push_back(p.version);
      // An empty range, top below bottom, says that nothing waits for upload.
      p.dirtyTop = FontCache::kPageSize;
      p.dirtyBottom = 0;
      continue;
    }
    if (fontUploaded_[i] == p.version || p.dirtyBottom <= p.dirtyTop) continue;
    constexpr int pitch = FontCache::kPageSize * 4;
    // Just the changed rows are sent: for rows 100 to 120 the data starts 100 rows into the page
    // and the update is 20 rows high.
    const std::uint8_t* rows = p.pixels.data() + static_cast<std::size_t>(p.dirtyTop) * pitch;
    render.UpdateTexture(fontTextures_[i], 0, p.dirtyTop, FontCache::kPageSize,
                         p.dirtyBottom - p.dirtyTop, rows, pitch);
    fontUploaded_[i] = p.version;
    p.dirtyTop = FontCache::kPageSize;
    p.dirtyBottom = 0;
  }
}

void UiSystem::Submit(RenderSystem& render) {
  // Building the list comes first, because drawing text may put new glyphs on the font pages,
  // which the upload then carries over before the batches use them.
  BuildDrawList();
  UploadFontPages(render);
  for (const UiDrawBatch& b : drawList_.batches) {
    if (b.indexCount == 0) continue;
    TextureId tex = b.texture;
    if (tex <= -2) {
      // Id -2 is page 0 and -3 is page 1. A batch whose page has no texture is skipped.
      int page = UiDrawList::FontPageOf(tex);
      tex = page < static_cast<int>(fontTextures_.size()) ? fontTextures_[page] : kNoTexture;
      if (tex == kNoTexture) continue;
    }
    if (b.clipped) render.PushClipRect(b.clip);
    // The vertex span starts at the batch's first vertex, which is where its indices count from,
    // so they can be passed on unchanged.
    render.SubmitUiTriangles(
        tex, std::span<const UiVertex>(drawList_.vertices.data() + b.firstVertex, b.vertexCount),
        std::span<const int>(drawList_.indices.data() + b.firstIndex, b.indexCount));
    if (b.clipped) render.PopClipRect();
  }
}

}  // namespace engine
