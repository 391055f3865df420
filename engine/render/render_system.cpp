/*
 * Draws a frame in two phases: quads and triangles are gathered on the CPU into three layers of
 * batches, then each layer goes to the GL backend or to an SDL renderer. World quads are sorted
 * before batching, while UI geometry is batched in the order it is submitted. After a successful
 * construction either gl_ or renderer_ is set, not both, and many methods branch on that. Texture
 * ids index textures_, whose first slots are the atlas pages, loaded when a batch first uses them.
 * DrawFrame fixes the order: reset, collect, sort, UI painters, page loading, drawing, screenshot,
 * present.
 */
#include "engine/render/render_system.h"

#include <SDL.h>
#include "engine/render/image_library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/parallel_for.h"
#include "engine/render/render_dump.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprites.h"
#include "engine/time/time.h"

namespace engine {

namespace {

// Clamping comes before the cast because a byte would wrap: 1.2 would become 306 and then 50.
// Rounding to nearest turns 0.5 (127.5) into 128.
SDL_Color ToBytes(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Two triangles sharing the diagonal from corner 0 to corner 2. SubmitUiTriangles looks for this
// same split when it decides whether a triangle list is made of quads.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

}  // namespace

// The corners run bottom left, top left, top right, bottom right. CollectWorld builds its local
// corners in the same order, so uv i belongs to corner i; change one and the other must follow.
Quad SpriteUvs(const Sprite& s) {
  // Texture v grows downwards: the bottom corners take uvMax.y.
  return {Vec2{s.uvMin.x, s.uvMax.y}, Vec2{s.uvMin.x, s.uvMin.y}, Vec2{s.uvMax.x, s.uvMin.y},
          Vec2{s.uvMax.x, s.uvMax.y}};
}

// A run of triangles with one texture (and sampling), blend mode and clip rect: one draw call.
struct RenderSystem::Batch {
  TextureId texture = kNoTexture;
  BlendMode blend = BlendMode::Alpha;
  bool quads = true;  // only quads (4 vertices, 6 indices each): the GPU path's static indices
  bool clipped = false;
  // In target pixels with y down, and meaningful only when `clipped` is set.
  SDL_Rect clip{};
  // The starts and counts describe a slice of the layer's shared vertex and index arrays. New
  // geometry goes on the arrays' ends, so only the layer's last batch can still grow.
  int vertexStart = 0;
  int vertexCount = 0;
  int indexStart = 0;
  int indexCount = 0;
};

namespace {

// The offscreen target's pixels come zeroed from calloc, which maps fresh pages for a block
// this big: SDL's own surface would write every byte at once, and a frame that draws nothing
// would pay ~900 page faults for it.
SDL_Surface* CreateOffscreenSurface(int width, int height) {
  // Worked out in size_t, so that a large target does not overflow int before the allocation.
  const std::size_t pitch = static_cast<std::size_t>(width) * 4;
  void* pixels = std::calloc(pitch * static_cast<std::size_t>(height), 1);
  if (!pixels) {
    SDL_OutOfMemory();
    return nullptr;
  }
  // The surface borrows `pixels` and does not own them, which is why a failure here has to free
  // the block by hand.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, width, height, 32, static_cast<int>(pitch), SDL_PIXELFORMAT_RGBA32);
  if (!s) std::free(pixels);
  return s;
}

// SDL_FreeSurface leaves a caller's buffer alone, so the block is freed separately. Its pointer is
// read first, because the surface that holds it is gone by then.
void FreeOffscreenSurface(SDL_Surface* s) {
  if (!s) return;
  void* pixels = s->pixels;
  SDL_FreeSurface(s);
  std::free(pixels);
}

// Alpha is interpolated between the corners, so zero at each of them means zero across the whole
// shape.
bool Invisible(const SDL_Vertex* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (v[i].color.a != 0) return false;
  return true;
}

}  // namespace

// One layer's geometry for one frame. All batches share the two arrays and are drawn in the order
// they were opened, so a later batch covers an earlier one.
struct RenderSystem::Layer {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;  // relative to their batch's first vertex
  std::vector<Batch> batches;
  std::vector<Rect> clipStack;  // target space, already intersected
  // Set by a push or a pop. It makes the next BatchFor open a new batch even if texture and blend
  // are unchanged, since a batch has a single clip rect.
  bool clipChanged = false;
  int quads = 0;

  // The vectors keep their capacity, so later frames can reuse the memory. Emptying the clip stack
  // also stops a rect that a painter left pushed from reaching the next frame.
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    clipStack.clear();
    clipChanged = false;
    quads = 0;
  }

  // Extends the last batch when texture, blend and clip still match, and otherwise opens a new
  // one. The id is compared with its sampling bit, so one texture drawn with two filters makes two
  // batches. The returned reference is good only until the next batch is opened.
  Batch& BatchFor(TextureId texture, BlendMode blend = BlendMode::Alpha) {
    if (batches.empty() || batches.back().texture != texture || batches.back().blend != blend ||
        clipChanged) {
      Batch b;
      b.texture = texture;
      b.blend = blend;
      if (!clipStack.empty()) {
        const Rect& r = clipStack.back();
        b.clipped = true;
        // Rounds outwards so partly covered pixels stay visible: a rect from 10.3 to 15.5 becomes
        // 10 to 16, 6 pixels wide.
        int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
        int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
        b.clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
      }
      // A last batch that never received an index would draw nothing, so it is dropped. The new
      // one starts at the arrays' current ends and so steps over any vertices the dropped one left
      // behind.
      if (!batches.empty() && batches.back().indexCount == 0) batches.pop_back();
      b.vertexStart = static_cast<int>(vertices.size());
      b.indexStart = static_cast<int>(indices.size());
      batches.push_back(b);
      clipChanged = false;
    }
    return batches.back();
  }

  // maxArea > 0: quads larger than this many square pixels are drawn as a grid of smaller
  // ones (the software rasteriser's fixed-point maths overflows on big textured triangles).
  void AddQuad(TextureId texture, const SDL_Vertex v[4], float maxArea = 0.f,
               BlendMode blend = BlendMode::Alpha) {
    // Both blends scale by the colour's alpha, so a quad clear at every corner adds nothing:
    // it is counted as asked for, but no pixel is touched and its page need not be loaded.
    if (Invisible(v, 4)) {
      ++quads;
      return;
    }
    if (maxArea > 0.f) {
      float ax = v[1].position.x - v[0].position.x, ay = v[1].position.y - v[0].position.y;
      float bx = v[3].position.x - v[0].position.x, by = v[3].position.y - v[0].position.y;
      // The cross product of the two edges leaving corner 0, which is the area of the
      // parallelogram even when it is rotated: edges of 300 and 200 at a right angle give 60000.
      float area = std::fabs(ax * by - ay * bx);
      if (area > maxArea) return AddSplit(texture, v, area, maxArea, blend);
    }
    Batch& b = BatchFor(texture, blend);
    // Indices count from the batch's own first vertex. The second quad of a batch has base 4 and
    // gets 4, 5, 6, 6, 7, 4.
    int base = b.vertexCount;
    vertices.insert(vertices.end(), v, v + 4);
    for (int i : kQuadIndices) indices.push_back(base + i);
    b.vertexCount += 4;
    b.indexCount += 6;
    ++quads;
  }

  // Covers the quad with n by n pieces, n being the root of the area ratio rounded up: 2,000,000
  // px² against a limit of 100,000 is a ratio of 20, so n is 5 and each of the 25 pieces has
  // 80,000. The cap of 64 per side bounds the work at 4096 pieces and takes precedence over the
  // area limit.
  void AddSplit(TextureId texture, const SDL_Vertex v[4], float area, float maxArea,
                BlendMode blend) {
    int n = std::min(64, static_cast<int>(std::ceil(std::sqrt(area / maxArea))));
    // Bilinear over the corners: exact for the parallelograms sprites make.
    auto at = [&](float s, float t) {
      // Here a to d are the values at corners 0 to 3. t runs from corner 0 to corner 1 and s from
      // that side to the opposite one, so s = t = 0.5 gives the mean of the four.
      auto mix = [&](float a, float b, float c, float d) {
        return (a * (1 - t) + b * t) * (1 - s) + (d * (1 - t) + c * t) * s;
      };
      // Starting from corner 0 gives each piece that corner's colour; only position and uv are
      // interpolated. That is enough because the quads submitted to this class have one colour
      // throughout.
      SDL_Vertex out = v[0];
      out.position.x = mix(v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x);
      out.position.y = mix(v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y);
      out.tex_coord.x = mix(v[0].tex_coord.x, v[1].tex_coord.x, v[2].tex_coord.x, v[3].tex_coord.x);
      out.tex_coord.y = mix(v[0].tex_coord.y, v[1].tex_coord.y, v[2].tex_coord.y, v[3].tex_coord.y);
      return out;
    };
    int before = quads;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        float s0 = i / static_cast<float>(n), s1 = (i + 1) / static_cast<float>(n);
        float t0 = j / static_cast<float>(n), t1 = (j + 1) / static_cast<float>(n);
        // The same corner order as a whole quad, so kQuadIndices fits each piece.
        SDL_Vertex q[4] = {at(s0, t0), at(s0, t1), at(s1, t1), at(s1, t0)};
        // A limit of 0 means no limit, which keeps AddQuad from splitting the pieces again.
        AddQuad(texture, q, 0.f, blend);
      }
    quads = before + 1;  // still one quad as far as the counts go
  }

  // A triangle into `b` (already this layer's last batch), cut into four at its edges' middles
  // until each piece is under `maxArea` (px²), for the software renderer's limit.
  void AddTriangle(Batch& b, const SDL_Vertex& p, const SDL_Vertex& q, const SDL_Vertex& r,
                   float maxArea, int depth = 0) {
    // Half the cross product of two edges is the triangle's area, whichever way it winds.
    float area = 0.5f * std::fabs((q.position.x - p.position.x) * (r.position.y - p.position.y) -
                                  (q.position.y - p.position.y) * (r.position.x - p.position.x));
    // Each level leaves a quarter of the area: ten times the limit falls to 2.5 and then 0.625, so
    // two levels are enough. The depth cap ends the recursion for extreme sizes.
    if (area > maxArea && depth < 10) {
      // Swapping the two ends gives the same midpoint, so two triangles cut along a shared edge
      // get identical vertices there.
      auto mid = [](const SDL_Vertex& a, const SDL_Vertex& c) {
        SDL_Vertex m;
        m.position = {(a.position.x + c.position.x) * 0.5f, (a.position.y + c.position.y) * 0.5f};
        m.tex_coord = {(a.tex_coord.x + c.tex_coord.x) * 0.5f,
                       (a.tex_coord.y + c.tex_coord.y) * 0.5f};
        // The bytes are summed as ints, so nothing wraps, and the added 1 rounds halves up: 10 and
        // 13 give 12.
        auto avg = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x + y + 1) / 2); };
        m.color = {avg(a.color.r, c.color.r), avg(a.color.g, c.color.g), avg(a.color.b, c.color.b),
                   avg(a.color.a, c.color.a)};
        return m;
      };
      SDL_Vertex pq = mid(p, q), qr = mid(q, r), rp = mid(r, p);
      // Three corner pieces and then the middle one, each keeping the winding of the original
      // triangle.
      AddTriangle(b, p, pq, rp, maxArea, depth + 1);
      AddTriangle(b, pq, q, qr, maxArea, depth + 1);
      AddTriangle(b, rp, qr, r, maxArea, depth + 1);
      AddTriangle(b, pq, qr, rp, maxArea, depth + 1);
      return;
    }
    // Loose triangles do not fit the four-vertex pattern of the static quad indices, so from here
    // on the batch must be drawn from its own index list.
    b.quads = false;
    int base = b.vertexCount;
    vertices.push_back(p);
    vertices.push_back(q);
    vertices.push_back(r);
    for (int i = 0; i < 3; ++i) indices.push_back(base + i);
    b.vertexCount += 3;
    b.indexCount += 3;
  }
};

// A world quad already moved to target space, waiting to be sorted. Later camera or transform
// changes do not affect it.
struct RenderSystem::WorldItem {
  TextureId texture;
  BlendMode blend = BlendMode::Alpha;
  SDL_Vertex v[4];
};

// Null when no runtime is current, so callers have to check the result.
RenderSystem* RenderSystem::Current() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->GetSystem<RenderSystem>() : nullptr;
}

// With a window it tries GL (unless SDL was chosen), then an accelerated SDL renderer, then SDL's
// software one. Without a window it draws into a surface in memory. If everything fails it logs,
// returns before making texture slots and leaves Ok() false, on which the drawing and reading
// methods return early.
RenderSystem::RenderSystem(RenderSystemOptions options)
    : options_(std::move(options)),
      world_(std::make_unique<Layer>()),
      ui_(std::make_unique<Layer>()),
      onTop_(std::make_unique<Layer>()) {
  window_ = options_.window;
  RegisterRenderTreeDump();
  // SDL reads this hint when a texture is created, so it has to be set before the first one; "1"
  // makes linear sampling the default.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (window_ && options_.renderer != RendererChoice::Sdl) {
    std::string why;
    gl_ = GlRenderer::Create(window_, options_.vsync, why);
    // Said once per process: a window that is made again does not repeat it.
    static bool told = false;
    // An automatic choice reports the fallback once, as information. An explicit request for GL
    // that fails is reported on each construction, as a warning.
    if (!gl_ && (!told || options_.renderer == RendererChoice::Gl)) {
      told = true;
      std::string line =
          "No OpenGL 3.3 / ES 3.0 context (" + why + "); drawing through SDL's renderer.";
      if (options_.renderer == RendererChoice::Gl)
        LogWarning(line);
      else
        LogInfo(line);
    }
  }
  if (window_ && !gl_) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) {
      LogWarning(std::string("No accelerated renderer (") + SDL_GetError() +
                 "); drawing in software.");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
  } else if (!window_) {
    // At least 1 by 1: a zero size would ask for an empty block, and a negative one would turn
    // into a huge size_t.
    surface_ = CreateOffscreenSurface(std::max(1, options_.width), std::max(1, options_.height));
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  if (!Ok()) {
    LogError(std::string("The renderer could not be created: ") + SDL_GetError());
    return;
  }
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  RefreshOutputSize();
  // Also sets software_, which MaxQuadArea and LoadDrawnPages rely on, so it has to run before
  // anything is submitted or loaded.
  ReadInfo();
  // An atlas passed in the options wins over the shared one. It is used through a plain pointer
  // and not freed here, so it must outlive this object.
  if (options_.atlas)
    atlas_ = options_.atlas;
  else if (options_.loadSprites)
    atlas_ = &Sprites::Atlas();
  // Has to run while textures_ is still empty, because atlas page i must land in slot i.
  UploadAtlas();
}

// Teardown goes from the dependent to what it depends on: textures before the renderer or GL
// context that made them, and the renderer before the surface it draws into.
RenderSystem::~RenderSystem() {
  for (TextureSlot& t : textures_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.glTexture) gl_->DestroyTexture(t.glTexture);
  }
  gl_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  FreeOffscreenSurface(surface_);
}

// A failed query or a zero size, as a minimised window may report, keeps the last good size.
// CollectWorld takes its scale from height_, which therefore does not drop to zero here.
void RenderSystem::RefreshOutputSize() {
  int w = 0, h = 0;
  if (gl_) {
    gl_->DrawableSize(w, h);
    if (w > 0 && h > 0) width_ = w, height_ = h;
    return;
  }
  if (!renderer_) return;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
}

// The new surface and renderer are made before the old ones are touched, so a failed allocation
// leaves the current target working. Textures are carried across through CPU memory and keep their
// slots, so ids held by callers stay valid.
void RenderSystem::ResizeOffscreen(int width, int height) {
  if (!Offscreen() || width <= 0 || height <= 0) return;
  SDL_Surface* s = CreateOffscreenSurface(width, height);
  if (!s) return;
  // Textures belong to a renderer: make the new one, move every texture's pixels across.
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    FreeOffscreenSurface(s);
    return;
  }
  // One entry per slot. An entry left empty marks a slot that had no texture, such as a freed one
  // or an atlas page still pending, and the second loop skips it.
  std::vector<std::vector<std::uint8_t>> pixels(textures_.size());
  for (std::size_t i = 0; i < textures_.size(); ++i) {
    TextureSlot& t = textures_[i];
    if (!t.texture) continue;
    pixels[i].resize(static_cast<std::size_t>(t.width) * t.height * 4);
    SDL_Texture* tex = t.texture;
    // Static textures can't be read directly: draw each into a scratch target and read that.
    SDL_Texture* scratch = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_TARGET, t.width, t.height);
    if (scratch) {
      SDL_SetRenderTarget(renderer_, scratch);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderClear(renderer_);
      // Without blending the copy keeps the texture's exact colour and alpha; blended over the
      // clear scratch target, translucent pixels would change.
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(renderer_, tex, nullptr, nullptr);
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels[i].data(),
                           t.width * 4);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_DestroyTexture(scratch);
    }
    // Released while its own renderer still exists. Destroying the renderer first would free the
    // texture too and leave this pointer dangling.
    SDL_DestroyTexture(tex);
    t.texture = nullptr;
  }
  SDL_DestroyRenderer(renderer_);
  FreeOffscreenSurface(surface_);
  surface_ = s;
  renderer_ = r;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (std::size_t i = 0; i < textures_.size(); ++i) {
    TextureSlot& t = textures_[i];
    if (pixels[i].empty()) continue;
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  t.width, t.height);
    if (!t.texture) continue;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(t.texture, nullptr, pixels[i].data(), t.width * 4);
  }
  // width_ and height_ still hold the old size until this runs, and the projection, clip rects and
  // ReadPixels all use them.
  RefreshOutputSize();
}

// Fills info_ from the backend, with the driver's name deciding how much more can be asked. On an
// SDL "opengl" driver the context is already current, so GL itself is queried for device and
// version.
void RenderSystem::ReadInfo() {
  if (gl_) {
    info_ = gl_->Info();
    return;
  }
  SDL_RendererInfo ri{};
  if (SDL_GetRendererInfo(renderer_, &ri) == 0) {
    info_.rendererName = ri.name ? ri.name : "";
    info_.accelerated = (ri.flags & SDL_RENDERER_ACCELERATED) != 0;
    info_.vsync = (ri.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    info_.maxTextureSize = std::min(ri.max_texture_width, ri.max_texture_height);
  }
  const std::string& n = info_.rendererName;
  if (n.rfind("opengl", 0) == 0) {
    info_.apiName = n == "opengles2" || n == "opengles" ? "OpenGL ES" : "OpenGL";
    // The renderer made its context current; ask it what it runs on.
    using GetString = const unsigned char* (*)(unsigned int);
    auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (glGetString) {
      auto text = [&](unsigned int what) {
        const unsigned char* s = glGetString(what);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
      };
      info_.deviceName = text(0x1F01);  // GL_RENDERER
      std::string version = text(0x1F02);
      info_.apiVersion = version.empty() ? info_.apiName : info_.apiName + " " + version;
      std::string glsl = text(0x8B8C);  // GL_SHADING_LANGUAGE_VERSION
      int major = 0, minor = 0;
      // Skips any words in front of the number: "OpenGL ES GLSL ES 3.20" is read from the 3,
      // giving major 3 and minor 20, which is reduced to 2 for a level of 32.
      std::size_t digit = glsl.find_first_of("0123456789");
      if (digit != std::string::npos &&
          std::sscanf(glsl.c_str() + digit, "%d.%d", &major, &minor) == 2) {
        // "4.50" is level 45; "1.00 ES" is 10.
        while (minor >= 10) minor /= 10;
        info_.shaderLevel = major * 10 + minor;
      }
    }
  } else if (n == "software") {
    info_.apiName = "software";
    info_.deviceName = "SDL software renderer";
    info_.apiVersion = "software";
  } else {
    // A driver name that is not listed is passed through unchanged, so apiName is filled in for
    // those as well.
    info_.apiName = n == "direct3d"     ? "Direct3D 9"
                    : n == "direct3d11" ? "Direct3D 11"
                    : n == "direct3d12" ? "Direct3D 12"
                    : n == "metal"      ? "Metal"
                                        : n;
    info_.apiVersion = info_.apiName;
  }
  if (info_.deviceName.empty()) info_.deviceName = info_.rendererName;
  software_ = n == "software";
}

// info_.vsync records what the backend accepted, not what was asked: GL is read back, and SDL's
// result must be 0 before the field changes. An offscreen target has no display to wait for, so
// the call does nothing there.
void RenderSystem::SetVSync(bool on) {
  if (gl_) {
    gl_->SetVSync(on);
    info_.vsync = gl_->Info().vsync;
    return;
  }
  if (!renderer_ || Offscreen()) return;
  if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) info_.vsync = on;
}

// Uploads no pixels: each page gets a slot with its size and the pending flag. TextureSize and
// MaxQuadArea can therefore answer for a page before it is loaded.
void RenderSystem::UploadAtlas() {
  if (!atlas_ || (!renderer_ && !gl_)) return;
  // A page is loaded the first time something on it is drawn: a start shows its first frame
  // with the pages that frame needs, and a set never drawn (a headless run draws nothing)
  // never takes memory.
  for (int i = 0; i < atlas_->PageCount(); ++i) {
    const AtlasPage& p = atlas_->Page(i);
    textures_.push_back({.width = p.width, .height = p.height, .pending = true});
  }
}

void RenderSystem::EndFrame() {
  // A deferred atlas starts on the rest once the first frame is out, and its finished pages
  // are taken over here.
  if (atlas_) atlas_->Poll();
}

int RenderSystem::AtlasPagesLoaded() const {
  // The smaller count is used because a failed construction leaves textures_ without slots for the
  // pages.
  const int pages = atlas_ ? std::min(atlas_->PageCount(), static_cast<int>(textures_.size())) : 0;
  int loaded = 0;
  for (int i = 0; i < pages; ++i)
    if (textures_[i].texture || textures_[i].glTexture) ++loaded;
  return loaded;
}

// Finds the pending pages that this frame's batches use and reads them in one call. It has to run
// after the painters and EmitWorld have filled the layers and before DrawLayer looks up the
// textures.
void RenderSystem::LoadDrawnPages() {
  if (!atlas_) return;
  const int pages = std::min(atlas_->PageCount(), static_cast<int>(textures_.size()));
  std::vector<char> wanted;
  for (const Layer* layer : {world_.get(), ui_.get(), onTop_.get()})
    for (const Batch& b : layer->batches) {
      const TextureId slot = TextureSlotOf(b.texture);  // without the sampling bit
      if (slot < 0 || slot >= pages || !textures_[slot].pending) continue;
      // Sized at the first hit, so a frame with nothing to load allocates nothing and leaves at
      // the empty test below.
      if (wanted.empty()) wanted.resize(static_cast<std::size_t>(pages), 0);
      wanted[slot] = 1;
    }
  if (wanted.empty()) return;
  if (gl_) return LoadDrawnPagesGl(wanted);
  // Indexed by page number. A page that is not wanted, or whose texture could not be made or
  // locked, keeps a target without `dst`, and the last loop passes over it.
  std::vector<TextureAtlas::PageTarget> targets(static_cast<std::size_t>(pages));
  // The software renderer's streaming texture is a plain surface: lock it and the page is
  // copied (or decoded from the cache) straight into it. Elsewhere a lock hands out a staging
  // buffer kept for the texture's life, so pages go through one short-lived buffer instead.
  const bool direct = software_;
  std::vector<std::vector<std::uint8_t>> staging(direct ? 0 : targets.size());
  for (int i = 0; i < pages; ++i) {
    if (!wanted[i]) continue;
    TextureSlot& slot = textures_[i];
    slot.pending = false;  // tried once: a page that can't be had is not retried every frame
    SDL_Texture* t = SDL_CreateTexture(
        renderer_, SDL_PIXELFORMAT_RGBA32,
        direct ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, slot.width, slot.height);
    if (!t) {
      LogError(std::string("Atlas page ") + std::to_string(i) +
               " has no texture: " + SDL_GetError());
      continue;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    slot.texture = t;
    void* pixels = nullptr;
    int pitch = 0;
    if (!direct) {
      staging[i].resize(static_cast<std::size_t>(slot.width) * slot.height * 4);
      targets[i] = {staging[i].data(), slot.width * 4};
    } else if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
      // The texture stays locked while ReadPages writes into it and is unlocked in the loop below;
      // it must not be drawn in between.
      targets[i] = {static_cast<std::uint8_t*>(pixels), pitch};
    }
  }
  if (!atlas_->ReadPages(targets)) LogError("Some sprites will not show: their page is lost.");
  for (int i = 0; i < pages; ++i) {
    if (!targets[i].dst) continue;
    if (direct)
      SDL_UnlockTexture(textures_[i].texture);
    else
      SDL_UpdateTexture(textures_[i].texture, nullptr, targets[i].dst, targets[i].pitch);
  }
}

void RenderSystem::LoadDrawnPagesGl(const std::vector<char>& wanted) {
  // The pages go through one short-lived buffer each: GL copies them at upload. They are
  // premultiplied there in bands of rows on a few threads, so only the copy to the GPU is left
  // to this one.
  constexpr int kBandRows = 64;
  const int pages = static_cast<int>(wanted.size());
  std::vector<TextureAtlas::PageTarget> targets(static_cast<std::size_t>(pages));
  std::vector<std::vector<std::uint8_t>> staging(targets.size());
  std::vector<std::pair<int, int>> bands;  // page, first row
  for (int i = 0; i < pages; ++i) {
    if (!wanted[i]) continue;
    TextureSlot& slot = textures_[i];
    slot.pending = false;  // tried once: a page that can't be had is not retried every frame
    staging[i].resize(static_cast<std::size_t>(slot.width) * slot.height * 4);
    targets[i] = {staging[i].data(), slot.width * 4};
    // Cuts the page into bands of 64 rows: a height of 150 gives bands starting at 0, 64 and 128,
    // the last one 22 rows high.
    for (int y = 0; y < slot.height; y += kBandRows) bands.emplace_back(i, y);
  }
  if (!atlas_->ReadPages(targets)) LogError("Some sprites will not show: their page is lost.");
  // The bands do not overlap and textures_ is only read here, so the threads need no lock. They
  // run after ReadPages, when the pixels are in place, and before the upload below.
  atlas::ParallelFor(static_cast<int>(bands.size()), atlas::DefaultThreadCount(), [&](int b) {
    const auto [i, y] = bands[b];
    const TextureSlot& slot = textures_[i];
    GlRenderer::PremultiplyRows(targets[i].dst + static_cast<std::size_t>(y) * targets[i].pitch,
                                targets[i].pitch, slot.width, std::min(kBandRows, slot.height - y));
  });
  for (int i = 0; i < pages; ++i) {
    if (!targets[i].dst) continue;
    TextureSlot& slot = textures_[i];
    slot.glTexture =
        gl_->CreateTexture(slot.width, slot.height, targets[i].dst, targets[i].pitch, true);
    if (!slot.glTexture) LogError("Atlas page " + std::to_string(i) + " has no texture.");
    // Swapping with an empty vector frees this page's buffer at once, where clear() would keep it
    // until the function returns.
    std::vector<std::uint8_t>().swap(staging[i]);
  }
}

// --- textures ------------------------------------------------------------------------------

TextureId RenderSystem::CreateTexture(int width, int height, const void* rgba,
                                      TextureFilter filter) {
  // Nothing is created for an empty size or without a working renderer; callers have to expect
  // kNoTexture.
  if (!Ok() || width <= 0 || height <= 0) return kNoTexture;
  // Reuse a freed slot above the atlas pages.
  auto keep = [&](const TextureSlot& slot) {
    // Atlas slots are passed over even when they hold no texture, because a pending or failed page
    // still owns its number. A freed slot above them is handed out again, so an id must not be
    // kept after its texture is destroyed.
    int first = atlas_ ? atlas_->PageCount() : 0;
    for (int i = first; i < static_cast<int>(textures_.size()); ++i)
      if (!textures_[i].Live()) {
        textures_[i] = slot;
        // The filter travels inside the id, not in the slot, which is why other methods strip it
        // with TextureSlotOf before indexing.
        return WithFilter(i, filter);
      }
    textures_.push_back(slot);
    return WithFilter(static_cast<TextureId>(textures_.size() - 1), filter);
  };
  if (gl_) {
    unsigned t = gl_->CreateTexture(width, height, rgba, width * 4);
    if (!t) {
      LogWarning("A texture could not be created on the GPU.");
      return kNoTexture;
    }
    return keep({nullptr, width, height, t});
  }
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) {
    LogWarning(std::string("A texture could not be created: ") + SDL_GetError());
    return kNoTexture;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  if (rgba) {
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
  } else {
    // A new texture's contents are undefined, so null pixels mean an explicit upload of
    // transparent black.
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(width) * height * 4, 0);
    SDL_UpdateTexture(t, nullptr, clear.data(), width * 4);
  }
  return keep({t, width, height});
}

// Replaces one rectangle of a texture. `pitchBytes` is the distance between source rows, so part
// of a larger image can be passed without copying it first. An id without a slot or null pixels
// gives false.
bool RenderSystem::UpdateTexture(TextureId id, int x, int y, int width, int height,
                                 const void* rgba, int pitchBytes) {
  if (gl_) {
    id = TextureSlotOf(id);
    if (id < 0 || id >= static_cast<int>(textures_.size()) || !rgba) return false;
    return gl_->UpdateTexture(textures_[id].glTexture, x, y, width, height, rgba, pitchBytes);
  }
  SDL_Texture* t = TextureFor(id);
  if (!t || !rgba) return false;
  SDL_Rect r{x, y, width, height};
  return SDL_UpdateTexture(t, &r, rgba, pitchBytes) == 0;
}

void RenderSystem::DestroyTexture(TextureId id) {
  id = TextureSlotOf(id);
  if (id < 0 || id >= static_cast<int>(textures_.size())) return;
  if (atlas_ && id < atlas_->PageCount()) return;  // the atlas stays
  if (textures_[id].texture) SDL_DestroyTexture(textures_[id].texture);
  if (textures_[id].glTexture) gl_->DestroyTexture(textures_[id].glTexture);
  // The slot is emptied, not erased: erasing would shift the slots after it and change what their
  // ids mean.
  textures_[id] = {};
}

// Works for an atlas page that is not loaded yet, since its size is known from the start. A freed
// or unknown id gives zero by zero.
Vec2 RenderSystem::TextureSize(TextureId id) const {
  id = TextureSlotOf(id);
  if (id < 0 || id >= static_cast<int>(textures_.size()) ||
      (!textures_[id].Live() && !textures_[id].pending))
    return {};
  return {static_cast<float>(textures_[id].width), static_cast<float>(textures_[id].height)};
}

// The largest quad, in square pixels, that may be drawn whole, or 0 for no limit. Only the
// software renderer has one: a 2048-pixel page gives 2e8 / 2048, about 97,656, or a square some
// 312 pixels wide.
float RenderSystem::MaxQuadArea(TextureId id) const {
  id = TextureSlotOf(id);
  if (!software_ || id < 0 || id >= static_cast<int>(textures_.size())) return 0.f;
  const TextureSlot& t = textures_[id];
  int side = std::max(t.width, t.height);
  // SDL's software triangles overflow once area (px²) x texel passes about 5e8.
  return side > 0 ? 2.0e8f / side : 0.f;
}

// Null for an id outside the slots, which SDL_RenderGeometry draws in plain vertex colours.
SDL_Texture* RenderSystem::TextureFor(TextureId id) const {
  id = TextureSlotOf(id);
  if (id < 0 || id >= static_cast<int>(textures_.size())) return nullptr;
  return textures_[id].texture;
}

const Sprite& RenderSystem::WhiteSprite() const {
  return atlas_ ? atlas_->White() : Sprites::White();
}

// --- submission ----------------------------------------------------------------------------

int RenderSystem::AddWorldPainter(Painter painter) {
  // The flag tells UI painters from world ones. Both kinds share one list and one counter, so an
  // id is enough to remove either.
  painters_.push_back({nextPainterId_, false, std::move(painter)});
  return nextPainterId_++;
}

int RenderSystem::AddUiPainter(Painter painter) {
  painters_.push_back({nextPainterId_, true, std::move(painter)});
  return nextPainterId_++;
}

// Not to be called from inside a painter, and neither are the two add methods: the frame is
// looping over painters_ while it calls them.
void RenderSystem::RemovePainter(int id) {
  std::erase_if(painters_, [id](const PainterEntry& p) { return p.id == id; });
}

// Meant for world painters. Outside a frame, or without a main camera, there is no transform and
// the quad is dropped; one submitted after EmitWorld would no longer be read.
void RenderSystem::SubmitWorldQuad(int sortingOrder, TextureId texture, const Quad& corners,
                                   const Quad& uvs, Color color, BlendMode blend) {
  if (!worldCamera_) return;
  WorldItem item;
  item.texture = texture;
  item.blend = blend;
  SDL_Color c = ToBytes(color);
  for (int i = 0; i < 4; ++i) {
    Vec2 p = worldToTarget_.Apply(corners[i]);
    item.v[i] = {{p.x, p.y}, c, {uvs[i].x, uvs[i].y}};
  }
  AddWorldItem(sortingOrder, item);
}

// Stores the quad and a 64-bit sort key: sorting order in the high half, position in worldItems_
// in the low half. Equal orders therefore keep their submission order, and the key leads back to
// its item.
void RenderSystem::AddWorldItem(int sortingOrder, const WorldItem& item) {
  auto seq = static_cast<std::uint64_t>(worldItems_.size());
  // Adding 2^31 makes signed orders sort correctly as unsigned: -1 becomes 0x7fffffff, just below
  // 0 at 0x80000000.
  auto order = static_cast<std::uint64_t>(static_cast<std::int64_t>(sortingOrder) + 0x80000000LL);
  worldOrder_.push_back((order << 32) | seq);
  worldItems_.push_back(item);
}

RenderSystem::Layer& RenderSystem::UiLayerFor(UiLayer layer) {
  return layer == UiLayer::OnTop ? *onTop_ : *ui_;
}

// Goes straight into its layer without sorting, so within a layer a later call draws on top of an
// earlier one.
void RenderSystem::SubmitUiQuad(TextureId texture, const Quad& corners, const Quad& uvs,
                                Color color, UiLayer layer) {
  SDL_Color c = ToBytes(color);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 p = ToTarget(corners[i]);
    v[i] = {{p.x, p.y}, c, {uvs[i].x, uvs[i].y}};
  }
  UiLayerFor(layer).AddQuad(texture, v, MaxQuadArea(texture));
}

void RenderSystem::SubmitUiTriangles(TextureId texture, std::span<const UiVertex> vertices,
                                     std::span<const int> indices, UiLayer layer) {
  if (vertices.empty() || indices.empty()) return;
  Layer& l = UiLayerFor(layer);
  if (std::all_of(vertices.begin(), vertices.end(),
                  [](const UiVertex& u) { return ToBytes(u.color).a == 0; })) {
    // Two triangles count as one quad, rounded up, so 5 triangles count as 3. The same sum is used
    // on the drawn paths below, so the count does not depend on visibility.
    l.quads += static_cast<int>(((indices.size() - indices.size() % 3) / 3 + 1) / 2);
    return;
  }
  // The reference stays valid to the end because nothing below opens another batch in this layer;
  // AddTriangle appends to the one it is given.
  Batch& b = l.BatchFor(texture);
  int n = static_cast<int>(vertices.size());
  // Indices left over after the last whole triangle are ignored: 8 indices leave 6 usable.
  std::size_t usable = indices.size() - indices.size() % 3;
  auto vertexAt = [&](int idx) {
    // An index outside the span falls back to vertex 0 instead of reading past the end. The copy
    // loop at the end does the same.
    const UiVertex& u = vertices[idx >= 0 && idx < n ? idx : 0];
    Vec2 p = ToTarget(u.position);
    return SDL_Vertex{{p.x, p.y}, ToBytes(u.color), {u.uv.x, u.uv.y}};
  };
  // The software renderer goes wrong on large textured triangles (a smear of the texture, or
  // nothing at all), as with quads: cut the big ones into pieces it draws right.
  if (float maxTriangle = 0.5f * MaxQuadArea(texture); maxTriangle > 0.f) {
    // Looks for one oversized triangle before committing. Cutting gives each triangle three
    // vertices of its own, so a list without big ones keeps its shared vertices instead.
    bool big = false;
    for (std::size_t i = 0; i < usable && !big; i += 3) {
      SDL_Vertex p = vertexAt(indices[i]), q = vertexAt(indices[i + 1]),
                 r = vertexAt(indices[i + 2]);
      big = 0.5f * std::fabs((q.position.x - p.position.x) * (r.position.y - p.position.y) -
                             (q.position.y - p.position.y) * (r.position.x - p.position.x)) >
            maxTriangle;
    }
    if (big) {
      for (std::size_t i = 0; i < usable; i += 3)
        l.AddTriangle(b, vertexAt(indices[i]), vertexAt(indices[i + 1]), vertexAt(indices[i + 2]),
                      maxTriangle);
      l.quads += static_cast<int>((usable / 3 + 1) / 2);
      return;
    }
  }
  // The UI's quads come as triangle lists; when that is all they are, the GPU path draws them
  // from its static indices like any other quads.
  bool quads = n % 4 == 0 && usable == static_cast<std::size_t>(n / 4) * 6;
  for (std::size_t i = 0; quads && i < usable; i += 6) {
    const int q = static_cast<int>(i / 6) * 4;
    quads = indices[i] == q && indices[i + 1] == q + 1 && indices[i + 2] == q + 2 &&
            ((indices[i + 3] == q + 2 && indices[i + 4] == q + 3 && indices[i + 5] == q) ||
             (indices[i + 3] == q && indices[i + 4] == q + 2 && indices[i + 5] == q + 3));
  }
  if (!quads) b.quads = false;
  // Vertices already in the batch; the caller's indices start at 0 and are shifted by this much.
  int base = b.vertexCount;
  for (const UiVertex& u : vertices) {
    Vec2 p = ToTarget(u.position);
    l.vertices.push_back({{p.x, p.y}, ToBytes(u.color), {u.uv.x, u.uv.y}});
  }
  for (std::size_t i = 0; i < usable; ++i) {
    int idx = indices[i];
    l.indices.push_back(base + (idx >= 0 && idx < n ? idx : 0));
  }
  b.vertexCount += n;
  b.indexCount += static_cast<int>(usable);
  l.quads += static_cast<int>((usable / 3 + 1) / 2);
}

// Screen rects have y up, so the top edge becomes the start: on a 600-pixel target, y 100 with
// height 50 starts at 450. The rect is cut down to the one already on the stack, so nesting can
// only narrow it. Rects that do not overlap give a zero size, which SDL's path skips.
void RenderSystem::PushClipRect(Rect screen, UiLayer layer) {
  Layer& l = UiLayerFor(layer);
  // To target space (y down).
  Rect r{screen.x, static_cast<float>(height_) - screen.yMax(), screen.width, screen.height};
  if (!l.clipStack.empty()) {
    const Rect& o = l.clipStack.back();
    float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
    float x1 = std::min(r.xMax(), o.xMax()), y1 = std::min(r.yMax(), o.yMax());
    r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  l.clipStack.push_back(r);
  l.clipChanged = true;
}

// The rect underneath was already intersected when it was pushed, so nothing is recomputed. A pop
// with nothing pushed is ignored.
void RenderSystem::PopClipRect(UiLayer layer) {
  Layer& l = UiLayerFor(layer);
  if (l.clipStack.empty()) return;
  l.clipStack.pop_back();
  l.clipChanged = true;
}

// --- the frame -----------------------------------------------------------------------------

void RenderSystem::Render() {
  DrawFrame();
}

void RenderSystem::ResetFrame() {
  world_->Clear();
  ui_->Clear();
  onTop_->Clear();
  worldItems_.clear();
  worldOrder_.clear();
  current_ = {};
  current_.frame = Time::FrameCount();
}

// Turns the enabled sprites into world items for the main camera, then lets the world painters add
// theirs. Without a main camera it returns early, and the frame has neither sprites nor painted
// world quads.
void RenderSystem::CollectWorld() {
  Camera* cam = Camera::Main();
  worldCamera_ = cam;
  if (!cam) return;
  // World units to target pixels (y down), for this camera and this output size.
  float ppu = height_ / (2.f * cam->OrthographicSize());
  Vec3 c = cam->transform().Position();
  // Puts the camera's position at the centre of the target and flips y. With that scale, a width
  // of 1920 and the camera at x = 2, a point at x = 3 lands on 324 + 960 - 216 = 1068, one unit
  // right of the centre.
  worldToTarget_ = {ppu, 0.f, 0.f, -ppu, width_ * 0.5f - c.x * ppu, height_ * 0.5f + c.y * ppu};

  // Removes the holes left by renderers that were disabled during an earlier frame; the null test
  // in the loop covers new ones.
  render_registry::Compact();
  for (SpriteRenderer* r : render_registry::Renderers()) {
    if (!r || !r->IsActiveAndEnabled()) continue;
    const Sprite* s = r->GetSprite();
    if (!s) continue;
    Affine2 m = worldToTarget_ * r->transform().WorldMatrix();
    Vec2 size = s->Size();
    // The pivot is a fraction of the size: 0.25 on a width of 4 gives x from -1 to 3, and FlipX
    // turns that into 1 to -3.
    float x0 = -s->pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -s->pivot.y * size.y, y1 = y0 + size.y;
    // Flipping mirrors the corners about the pivot; the uvs stay with their corners.
    if (r->FlipX()) x0 = -x0, x1 = -x1;
    if (r->FlipY()) y0 = -y0, y1 = -y1;
    Quad uv = SpriteUvs(*s);
    const Vec2 local[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    WorldItem item;
    item.texture = s->texture;
    item.blend = r->GetBlendMode();
    SDL_Color col = ToBytes(r->GetColor());
    for (int i = 0; i < 4; ++i) {
      Vec2 p = m.Apply(local[i]);
      item.v[i] = {{p.x, p.y}, col, {uv[i].x, uv[i].y}};
    }
    AddWorldItem(r->SortingOrder(), item);
    ++current_.spriteRenderers;
  }
  // Painters run after the sprites, so at the same sorting order their quads come later and land
  // on top.
  for (PainterEntry& p : painters_)
    if (!p.ui) p.fn(*this);
}

// Sorts the small keys rather than the items. No two keys are equal, so std::sort, which is not
// stable, still gives one fixed order.
void RenderSystem::EmitWorld() {
  std::sort(worldOrder_.begin(), worldOrder_.end());
  for (std::uint64_t key : worldOrder_) {
    const WorldItem& item = worldItems_[key & 0xffffffffu];
    world_->AddQuad(item.texture, item.v, MaxQuadArea(item.texture), item.blend);
  }
}

void RenderSystem::ApplySampling(TextureId id, BlendMode blend) {
  const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  SDL_Texture* t = TextureFor(id);
  // Geometry without a texture takes its blend mode from the renderer, not from a texture.
  if (!t) {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    return;
  }
  // Blend modes go with each queued draw; the scale mode is the texture's, applied at once,
  // so the draws queued with the old one go out first.
  SDL_SetTextureBlendMode(t, mode);
  TextureSlot& slot = textures_[TextureSlotOf(id)];
  const int scale =
      FilterOf(id) == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  if (slot.scaleMode != scale) {
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(t, static_cast<SDL_ScaleMode>(scale));
    slot.scaleMode = scale;
  }
}

// Sends the layer's batches to the backend in order. Both paths skip batches without indices, and
// both add to the same counters.
void RenderSystem::DrawLayer(Layer& layer) {
  if (gl_) {
    glDraws_.clear();
    bool clipped = false;
    for (const Batch& b : layer.batches) {
      if (b.indexCount == 0) continue;
      // Counted as SDL's path counts them: every clipped batch, and the return to none.
      if (b.clipped != clipped || b.clipped) ++current_.clipChanges;
      clipped = b.clipped;
      GlDraw d;
      const TextureId slot = TextureSlotOf(b.texture);
      d.texture =
          slot >= 0 && slot < static_cast<int>(textures_.size()) ? textures_[slot].glTexture : 0;
      if (slot >= 0 && !d.texture) continue;  // a page that failed to upload draws nothing
      d.filter = FilterOf(b.texture);
      d.blend = b.blend;
      d.clipped = b.clipped;
      d.clip = b.clip;
      d.vertexStart = b.vertexStart;
      d.vertexCount = b.vertexCount;
      d.indexStart = b.indexStart;
      d.indexCount = b.indexCount;
      d.quads = b.quads;
      glDraws_.push_back(d);
    }
    current_.drawCalls += gl_->Draw(layer.vertices, layer.indices, glDraws_);
    return;
  }
  bool clipped = false;
  for (const Batch& b : layer.batches) {
    if (b.indexCount == 0) continue;
    // Sets the rect for each clipped batch, as two neighbours may have different ones, and turns
    // clipping off once when an unclipped batch follows.
    if (b.clipped != clipped || b.clipped) {
      SDL_RenderSetClipRect(renderer_, b.clipped ? &b.clip : nullptr);
      clipped = b.clipped;
      ++current_.clipChanges;
    }
    // Nested clips that do not overlap leave a rect without area, in which nothing could show.
    if (b.clipped && (b.clip.w == 0 || b.clip.h == 0)) continue;
    ApplySampling(b.texture, b.blend);
    // The vertex pointer is moved to the batch's first vertex because its indices count from
    // there.
    SDL_RenderGeometry(renderer_, TextureFor(b.texture), layer.vertices.data() + b.vertexStart,
                       b.vertexCount, layer.indices.data() + b.indexStart, b.indexCount);
    ++current_.drawCalls;
  }
  // The next layer starts by assuming that no clip is set, so one must not be left behind.
  if (clipped) SDL_RenderSetClipRect(renderer_, nullptr);
}

void RenderSystem::DrawFrame() {
  // The flag stops a painter that asks for a render from starting a second frame, which would
  // clear the layers being filled.
  if (!Ok() || drawing_) return;
  drawing_ = true;
  ResetFrame();
  CollectWorld();
  EmitWorld();
  for (PainterEntry& p : painters_)
    if (p.ui) p.fn(*this);

  const std::array<const Layer*, 3> layers{world_.get(), ui_.get(), onTop_.get()};
  Color bg = worldCamera_ ? worldCamera_->BackgroundColor() : options_.clearColor;
  SDL_Color b = ToBytes(bg);
  if (gl_) {
    LoadDrawnPages();
    gl_->Begin(width_, height_, Color::FromBytes(b.r, b.g, b.b, b.a));
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
    const bool drawsNothing = std::all_of(layers.begin(), layers.end(),
                                          [](const Layer* l) { return l->vertices.empty(); });
    // An empty offscreen frame only remembers its colour. The clear would touch each pixel of a
    // surface nobody may read, so ReadPixels does it on demand.
    if (Offscreen() && drawsNothing) {
      clearPending_ = true;
      pendingClear_ = bg;
    } else {
      // This frame's own clear replaces one still owed from an earlier empty frame; running that
      // later would wipe out what is drawn now.
      clearPending_ = false;
      SDL_SetRenderDrawColor(renderer_, b.r, b.g, b.b, b.a);
      SDL_RenderClear(renderer_);
    }
    LoadDrawnPages();
  }
  DrawLayer(*world_);
  DrawLayer(*ui_);
  DrawLayer(*onTop_);

  current_.worldQuads = world_->quads;
  current_.uiQuads = ui_->quads + onTop_->quads;
  current_.quads = current_.worldQuads + current_.uiQuads;
  // Published in one go, so stats_ describes the last finished frame and not one half built.
  stats_ = current_;
  ++framesDrawn_;
  // From here SubmitWorldQuad ignores calls until the next frame, and no pointer is kept to a
  // camera that may be destroyed in between.
  worldCamera_ = nullptr;

  if (renderer_) SDL_RenderFlush(renderer_);
  if (!screenshotPath_.empty()) {
    // The request is taken and cleared before saving, so it is served once. The explicit clear is
    // needed because a moved-from path has no guaranteed value. Saving comes before presenting,
    // after which the back buffer's contents can no longer be relied on.
    std::filesystem::path path = std::move(screenshotPath_);
    screenshotPath_.clear();
    SaveScreenshot(path);
  }
  if (gl_)
    gl_->Present();
  else if (!Offscreen())
    SDL_RenderPresent(renderer_);
  drawing_ = false;
}

// --- output --------------------------------------------------------------------------------

void RenderSystem::RequestScreenshot(std::filesystem::path path) {
  // One path is kept, so a second request before the next frame replaces the first. The file is
  // written at the end of that frame, not here.
  screenshotPath_ = std::move(path);
  if (Runtime* rt = Runtime::Current()) rt->RequestRender();
}

// Carries out the clear that DrawFrame put off. The flag is dropped first, so reading twice clears
// once.
void RenderSystem::ClearPending() {
  if (!clearPending_ || !renderer_) return;
  clearPending_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Color b = ToBytes(pendingClear_);
  SDL_SetRenderDrawColor(renderer_, b.r, b.g, b.b, b.a);
  SDL_RenderClear(renderer_);
}

// Fills `rgba` with tightly packed rows at the current output size. Offscreen pixels are copied
// from the surface itself; the other paths ask the backend.
bool RenderSystem::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!Ok()) return false;
  width = width_;
  height = height_;
  if (gl_) return gl_->ReadPixels(rgba, width_, height_);
  rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
  if (Offscreen()) {
    // The owed clear goes first, and the flush then runs the queued commands; without it the copy
    // below could miss them.
    ClearPending();
    SDL_RenderFlush(renderer_);
    SDL_LockSurface(surface_);
    for (int y = 0; y < height_; ++y)
      std::memcpy(rgba.data() + static_cast<std::size_t>(y) * width_ * 4,
                  static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch,
                  static_cast<std::size_t>(width_) * 4);
    SDL_UnlockSurface(surface_);
    return true;
  }
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                              width_ * 4) == 0;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& path) {
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  if (!ReadPixels(pixels, w, h)) {
    LogError("Screenshot " + path.string() + " failed: " + SDL_GetError());
    return false;
  }
  // Wraps the vector's memory without copying, so `pixels` has to outlive the surface.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, writing the file fails and
  // is reported below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  bool ok = image::SavePNG(s, path.string().c_str()) == 0;
  SDL_FreeSurface(s);
  if (ok)
    LogInfo("Screenshot saved to " + path.string());
  else
    LogError("Screenshot " + path.string() + " could not be written: " + IMG_GetError());
  return ok;
}

}  // namespace engine
