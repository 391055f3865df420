#pragma once
// The GPU path under the render system: desktop OpenGL 3.3 core, else OpenGL ES 3.0, through
// SDL's GL context on the window (the same shaders, with their version line). The render
// system collects, sorts and batches as it does for SDL's renderer and hands each layer here:
//   - textures are uploaded premultiplied (blending is ONE, ONE_MINUS_SRC_ALPHA), so linear
//     filtering never pulls the colour of transparent texels into an edge;
//   - a frame's vertices stream into one vertex buffer that lives as long as the renderer
//     (orphaned and refilled each frame); quads are four vertices each, drawn through a static
//     index buffer, and only other triangle lists stream their indices;
//   - one draw call per run of one texture, sampling, blend mode and clip rect;
//   - nearest or linear sampling is a sampler object, so one texture serves both.
// Coordinates are the render target's pixels, y down, as for SDL's renderer.
// Main thread only, with the renderer's context current (it is made current at creation and
// nothing else in the engine makes another).
#include <SDL.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_system.h"

namespace engine {

// One draw call of a layer: vertices and indices refer to the spans handed to Draw.
struct GlDraw {
  gl::GLuint texture = 0;  // 0: flat colour
  TextureFilter filter = TextureFilter::Linear;
  BlendMode blend = BlendMode::Alpha;
  bool clipped = false;
  SDL_Rect clip{};  // target pixels, y down
  int vertexStart = 0, vertexCount = 0;
  int indexStart = 0, indexCount = 0;  // indices relative to vertexStart
  bool quads = false;                  // 4 vertices per quad in corner order, 6 indices each
};

class GlRenderer {
 public:
  // A context on `window` (made with SDL_WINDOW_OPENGL), or null with the reason in `why`;
  // on failure the GL attributes are reset so SDL's own renderer can start afresh.
  static std::unique_ptr<GlRenderer> Create(SDL_Window* window, bool vsync, std::string& why);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  const RendererInfo& Info() const { return info_; }
  void DrawableSize(int& width, int& height) const;
  bool SetVSync(bool on);

  // RGBA rows (straight alpha, or premultiplied already and tightly packed), null for a
  // transparent texture; 0 when it can't be made.
  gl::GLuint CreateTexture(int width, int height, const void* rgba, int pitchBytes,
                           bool premultiplied = false);
  // Premultiplies straight-alpha rows in place, as CreateTexture does: callers with many rows
  // to upload do it on several threads first.
  static void PremultiplyRows(std::uint8_t* rgba, int pitchBytes, int width, int rows);
  bool UpdateTexture(gl::GLuint texture, int x, int y, int width, int height, const void* rgba,
                     int pitchBytes);
  void DestroyTexture(gl::GLuint texture);

  // A frame: Begin clears, each Draw sends one layer, Present shows it.
  void Begin(int width, int height, Color clear);
  // Returns the draw calls made.
  int Draw(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
           std::span<const GlDraw> draws);
  void Present();
  // The back buffer as RGBA rows, top to bottom (call before Present for this frame's picture).
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int width, int height);

 private:
  GlRenderer() = default;
  bool Setup(bool es, std::string& why);
  void GrowQuadIndices(int quads);

  gl::Api gl_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  RendererInfo info_;
  gl::GLuint program_ = 0, vao_ = 0, vertexBuffer_ = 0, quadIndices_ = 0, streamIndices_ = 0;
  gl::GLuint samplers_[2] = {0, 0};  // linear, nearest
  gl::GLuint white_ = 0;
  gl::GLint targetSizeAt_ = -1;
  int quadIndexCapacity_ = 0;  // quads the static index buffer covers
  std::size_t vertexCapacity_ = 0;
  std::size_t vertexUsed_ = 0;  // this frame, in vertices
  std::size_t indexCapacity_ = 0;
  std::size_t indexUsed_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> scratchIndices_;
  std::vector<std::uint8_t> scratchPixels_;
};

}  // namespace engine
