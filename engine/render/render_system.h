#pragma once
// The renderer. On a window it draws through OpenGL 3.3 core / ES 3.0 (gl_renderer.h) when
// such a context can be made, else through SDL's renderer; with no display, SDL's software
// renderer draws into an offscreen RGBA surface. Either way it draws a frame in three layers:
//   1. the world: the main camera's background colour, then every enabled SpriteRenderer
//      and every quad the world painters submit, sorted by (sorting order, submission order);
//   2. the UI, submitted by the UI painters in hierarchy order, with clip rects;
//   3. the "on top" UI, drawn last.
// Quads are batched: one draw call per change of texture, sampling, blend mode or clip rect, so
// a frame of the game costs a handful of draw calls. Both paths draw the same picture, up to
// the rounding of edges (the GPU path blends premultiplied colour).
//
// Coordinates. World: units, y up. Screen: pixels of the render output, origin at the
// bottom-left, y up (touch and mouse positions from engine::Input use the same space).
// UI quads and clip rects are given in screen space.
//
// Painters are called from Render(), only on frames that are drawn; they may submit but must
// not add or remove painters, sprite renderers or textures. Main thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Camera;
class GlRenderer;
struct GlDraw;
class TextureAtlas;

// What the developer panel shows about graphics (the backend hands it to the platform).
struct RendererInfo {
  std::string rendererName;  // SDL's name of the backend: "opengl", "software", ...
  std::string deviceName;    // "llvmpipe (LLVM 15.0.6, 256 bits)" when OpenGL says so
  std::string apiName;       // "OpenGL", "Direct3D 11", "software"
  std::string apiVersion;    // "OpenGL 4.5 (Core Profile) Mesa 22.3.6"
  int shaderLevel = 0;       // major*10 + minor of the shading language, 0 when unknown
  int maxTextureSize = 0;
  bool accelerated = false;
  bool vsync = false;
};

// Counts of the last drawn frame.
struct RenderStats {
  std::int64_t frame = -1;  // Time::FrameCount() of that frame
  int drawCalls = 0;        // geometry draw calls (clear not counted)
  int quads = 0;            // all quads (a triangle list counts its triangles / 2, rounded up)
  int worldQuads = 0;
  int uiQuads = 0;
  int spriteRenderers = 0;  // sprite renderers drawn
  int clipChanges = 0;
};

enum class UiLayer { Normal, OnTop };

// A UI vertex in screen space.
struct UiVertex {
  Vec2 position;
  Vec2 uv;
  Color color;
};

// Corner order everywhere: bottom-left, top-left, top-right, bottom-right.
using Quad = std::array<Vec2, 4>;
// The uvs of a whole sprite in that corner order.
Quad SpriteUvs(const Sprite& sprite);

// Which path draws a window. Auto takes the GPU path when its context can be made.
enum class RendererChoice { Auto, Gl, Sdl };

struct RenderSystemOptions {
  SDL_Window* window = nullptr;  // null: offscreen software renderer
  // Window only; Gl and Auto need a window made with SDL_WINDOW_OPENGL.
  RendererChoice renderer = RendererChoice::Auto;
  int width = 1280;  // the offscreen target's size
  int height = 720;
  bool vsync = true;  // window only
  // Upload the shared sprite atlas (Sprites::Atlas()); off for tests that bring their own.
  bool loadSprites = true;
  // An atlas to use in place of the shared one (it must outlive the render system).
  const TextureAtlas* atlas = nullptr;
  Color clearColor = Color::Black();  // when no camera is enabled
};

class RenderSystem : public System {
 public:
  explicit RenderSystem(RenderSystemOptions options = {});
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The current runtime's render system, or null.
  static RenderSystem* Current();

  // --- the target ---
  bool Ok() const { return renderer_ != nullptr || gl_ != nullptr; }
  // True when the window draws through the GPU path.
  bool UsesGl() const { return gl_ != nullptr; }
  bool Offscreen() const { return window_ == nullptr; }
  int Width() const { return width_; }  // output pixels
  int Height() const { return height_; }
  // The backend calls this when the window changed size; it re-reads the output size.
  void RefreshOutputSize();
  // Offscreen only: a new target size (the old picture is dropped).
  void ResizeOffscreen(int width, int height);
  const RendererInfo& Info() const { return info_; }
  void SetVSync(bool on);

  // --- textures ---
  // RGBA bytes, rows top to bottom, or null for a transparent texture to fill later. The id
  // carries the sampling asked for (sprite.h); the other filter is WithFilter(id, ...).
  // Raw pixels are taken to be drawn 1:1, so they sample nearest unless the caller scales
  // them and asks for linear.
  TextureId CreateTexture(int width, int height, const void* rgba = nullptr,
                          TextureFilter filter = TextureFilter::Nearest);
  bool UpdateTexture(TextureId id, int x, int y, int width, int height, const void* rgba,
                     int pitchBytes);
  void DestroyTexture(TextureId id);
  // {0, 0} for an unknown id.
  Vec2 TextureSize(TextureId id) const;
  const TextureAtlas* Atlas() const { return atlas_; }
  // Atlas pages are loaded the first time a frame draws from them: how many are in so far.
  int AtlasPagesLoaded() const;
  // The atlas's white sprite (for flat colour) and placeholder.
  const Sprite& WhiteSprite() const;

  // --- the world ---
  // Painters run on each drawn frame, in the order added; they return an id for removal.
  using Painter = std::function<void(RenderSystem&)>;
  int AddWorldPainter(Painter painter);
  int AddUiPainter(Painter painter);
  void RemovePainter(int id);
  // A quad in world units, sorted with the sprites.
  void SubmitWorldQuad(int sortingOrder, TextureId texture, const Quad& corners, const Quad& uvs,
                       Color color, BlendMode blend = BlendMode::Alpha);

  // --- the UI (screen space) ---
  void SubmitUiQuad(TextureId texture, const Quad& corners, const Quad& uvs, Color color,
                    UiLayer layer = UiLayer::Normal);
  // A triangle list; indices refer to `vertices`.
  void SubmitUiTriangles(TextureId texture, std::span<const UiVertex> vertices,
                         std::span<const int> indices, UiLayer layer = UiLayer::Normal);
  // Clip rects nest: the pushed rect is intersected with the current one.
  void PushClipRect(Rect screenRect, UiLayer layer = UiLayer::Normal);
  void PopClipRect(UiLayer layer = UiLayer::Normal);

  // --- output ---
  const RenderStats& LastFrameStats() const { return stats_; }
  std::int64_t FramesDrawn() const { return framesDrawn_; }
  // Draws the next frame (the runtime is asked to draw one) and saves it as a PNG after
  // drawing. Later requests before that frame replace the path.
  void RequestScreenshot(std::filesystem::path path);
  bool ScreenshotPending() const { return !screenshotPath_.empty(); }
  // Writes the last drawn frame (offscreen) or the frame being drawn (window, from a painter).
  bool SaveScreenshot(const std::filesystem::path& path);
  // The picture of the last drawn frame as RGBA bytes, rows top to bottom.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
  // Draws a frame now, outside the runtime's frame (tests, screenshots at the end of a run).
  void DrawFrame();

  // System hooks.
  void Render() override;
  void EndFrame() override;

 private:
  struct Batch;
  struct Layer;
  struct WorldItem;
  struct TextureSlot {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    unsigned glTexture = 0;  // the GPU path's
    int scaleMode = -1;      // SDL's, as last set
    bool Live() const { return texture != nullptr || glTexture != 0; }
    bool pending = false;  // an atlas page not drawn yet, so not loaded yet
  };

  void ReadInfo();
  void UploadAtlas();
  void ApplySampling(TextureId id, BlendMode blend);
  // Loads the atlas pages the frame's batches draw from that are not loaded yet.
  // Waits for a page a deferred atlas has not made yet.
  void LoadDrawnPages();
  void LoadDrawnPagesGl(const std::vector<char>& wanted);
  void CollectWorld();
  void EmitWorld();
  void DrawLayer(Layer& layer);
  void ResetFrame();
  void AddWorldItem(int sortingOrder, const WorldItem& item);
  Layer& UiLayerFor(UiLayer layer);
  Vec2 ToTarget(Vec2 screen) const { return {screen.x, static_cast<float>(height_) - screen.y}; }
  SDL_Texture* TextureFor(TextureId id) const;
  float MaxQuadArea(TextureId id) const;

  RenderSystemOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  // An offscreen frame that draws nothing leaves its clear for whoever reads the pixels
  // first: a headless first frame (the logo at alpha 0) never touches the target's memory.
  bool clearPending_ = false;
  Color pendingClear_;
  void ClearPending();
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<GlRenderer> gl_;
  std::vector<GlDraw> glDraws_;
  int width_ = 0, height_ = 0;
  RendererInfo info_;
  bool software_ = false;
  const TextureAtlas* atlas_ = nullptr;
  std::vector<TextureSlot> textures_;

  struct PainterEntry {
    int id;
    bool ui;
    Painter fn;
  };
  std::vector<PainterEntry> painters_;
  int nextPainterId_ = 1;

  std::unique_ptr<Layer> world_, ui_, onTop_;
  std::vector<WorldItem> worldItems_;
  std::vector<std::uint64_t> worldOrder_;
  bool drawing_ = false;
  Camera* worldCamera_ = nullptr;  // while a frame is drawn
  Affine2 worldToTarget_;

  RenderStats stats_;
  std::int64_t framesDrawn_ = 0;
  RenderStats current_;
  std::filesystem::path screenshotPath_;
};

}  // namespace engine
