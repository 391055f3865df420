/*
 * Draws batches of SDL vertices through an OpenGL context created on an SDL window. Create tries
 * desktop GL, then ES, and Setup builds the program, buffers, samplers and white texture that
 * later calls share. A frame is Begin, then Draw once per layer, then Present: Begin resets the
 * cursors vertexUsed_ and indexUsed_, and each Draw appends behind them. Texels are premultiplied
 * on upload and vertex colours in the vertex shader, and the blend factors in Draw rely on both.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace engine {

using namespace gl;

namespace {

// SDL_Vertex is the vertex the render system batches; the GPU reads it as it is.
static_assert(sizeof(SDL_Vertex) == 20);
// Setup hands these offsets to VertexAttribPointer, where a changed layout would draw garbage
// without any error.
static_assert(offsetof(SDL_Vertex, position) == 0);
static_assert(offsetof(SDL_Vertex, color) == 8);
static_assert(offsetof(SDL_Vertex, tex_coord) == 12);

// Maps target pixels to clip space and flips y: on an 800x600 target (0, 0) becomes (-1, 1) and
// (800, 600) becomes (1, -1). There is no #version line because Setup puts the right one in front.
// The locations must match the attribute numbers in Setup.
constexpr const char* kVertexShaderSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform vec2 uTargetSize;
out vec4 vColor;
out vec2 vUv;
void main() {
  vec2 ndc = aPosition / uTargetSize * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  vUv = aUv;
}
)";

// highp: texture coordinates on a 2048-pixel page need more than mediump's 10 bits.
constexpr const char* kFragmentShaderSource = R"(
precision highp float;
uniform sampler2D uTexture;
in vec4 vColor;
in vec2 vUv;
out vec4 outColor;
void main() {
  outColor = texture(uTexture, vUv) * vColor;
}
)";

// s and d may be the same row, as PremultiplyRows passes them: alpha is read first, and each
// channel is read before its own byte is overwritten.
void PremultiplyRow(const std::uint8_t* s, std::uint8_t* d, int width) {
  for (int x = 0; x < width; ++x, s += 4, d += 4) {
    unsigned a = s[3];
    // Adding 127 rounds to nearest: 101 at alpha 128 is 12928, plus 127 is 13055, and over 255
    // gives 51, where plain truncation would give 50.
    d[0] = static_cast<std::uint8_t>((s[0] * a + 127) / 255);
    d[1] = static_cast<std::uint8_t>((s[1] * a + 127) / 255);
    d[2] = static_cast<std::uint8_t>((s[2] * a + 127) / 255);
    d[3] = static_cast<std::uint8_t>(a);
  }
}

// Straight alpha rows into tightly packed premultiplied ones.
void Premultiply(const std::uint8_t* src, int pitch, int width, int height,
                 std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    PremultiplyRow(src + static_cast<std::ptrdiff_t>(y) * pitch,
                   out.data() + static_cast<std::size_t>(y) * width * 4, width);
}

// A null from GetString becomes an empty string, which Setup's version check then turns down.
std::string Text(const Api& gl, GLenum what) {
  const GLubyte* s = gl.GetString(what);
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

}  // namespace

// On success the GL attributes keep the values of the try that worked; only a complete failure
// resets them, with the reasons of both tries joined in `why`.
std::unique_ptr<GlRenderer> GlRenderer::Create(SDL_Window* window, bool vsync, std::string& why) {
  if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
    why = "the window was not made for OpenGL";
    return nullptr;
  }
  struct Try {
    bool es;
    int major, minor;
    const char* name;
  };
  // Desktop first where it exists; ES is what phones and some embedded drivers offer.
  const Try tries[] = {{false, 3, 3, "OpenGL 3.3 core"}, {true, 3, 0, "OpenGL ES 3.0"}};
  std::string reasons;
  for (const Try& t : tries) {
    // Clears what the previous try set. The attributes must be in place before
    // SDL_GL_CreateContext, which reads them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        t.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Plain new, because make_unique can't reach the private constructor. The window and context
    // are stored before Setup runs, so the destructor can clean up if it fails.
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->window_ = window;
    r->context_ = SDL_GL_CreateContext(window);
    std::string reason;
    if (!r->context_)
      reason = SDL_GetError();
    else if (r->Setup(t.es, reason)) {
      r->SetVSync(vsync);
      return r;
    }
    if (!reasons.empty()) reasons += "; ";
    reasons += std::string(t.name) + ": " + reason;
    // r's destructor deletes what Setup made, then the context.
  }
  SDL_GL_ResetAttributes();
  why = reasons;
  return nullptr;
}

// Also runs after a Setup that stopped halfway, so handles may still be 0; GL ignores zeros in the
// buffer and sampler arrays.
GlRenderer::~GlRenderer() {
  if (!context_) return;
  SDL_GL_MakeCurrent(window_, context_);
  // Null means LoadApi failed and the table was wiped: no GL object exists yet and none of these
  // calls can be made.
  if (gl_.DeleteProgram) {
    if (program_) gl_.DeleteProgram(program_);
    GLuint buffers[] = {vertexBuffer_, quadIndices_, streamIndices_};
    gl_.DeleteBuffers(3, buffers);
    if (vao_) gl_.DeleteVertexArrays(1, &vao_);
    gl_.DeleteSamplers(2, samplers_);
    if (white_) gl_.DeleteTextures(1, &white_);
  }
  SDL_GL_DeleteContext(context_);
}

// Makes what lives as long as the renderer and fills info_. Handles go into members as soon as
// they exist, so after a false return the destructor frees them; the two shaders are locals and
// are deleted here.
bool GlRenderer::Setup(bool es, std::string& why) {
  if (!LoadApi(gl_, why)) {
    // A partly filled table would mislead the destructor, which takes a non-null DeleteProgram to
    // mean that all the calls are there.
    gl_ = {};
    return false;
  }
  const std::string version = Text(gl_, kVersion);
  // A 3.3 request may still hand back something older on some drivers: check.
  int major = 0, minor = 0;
  // ES version strings put text before the number, so parsing starts at the first digit. Version
  // 4.1 counts as 41 and passes the desktop limit of 33; 3.2 counts as 32 and fails it.
  std::size_t digit = version.find_first_of("0123456789");
  if (digit == std::string::npos ||
      std::sscanf(version.c_str() + digit, "%d.%d", &major, &minor) != 2 ||
      major * 10 + minor < (es ? 30 : 33)) {
    why = "the context is " + version;
    return false;
  }
  const char* versionLine = es ? "#version 300 es\n" : "#version 330 core\n";
  // Returns 0 with the log in `why` on failure, after deleting the shader. GL joins the two source
  // strings, so both APIs share one body; null lengths mean the strings are null-terminated.
  auto compile = [&](GLenum kind, const char* body) -> GLuint {
    GLuint s = gl_.CreateShader(kind);
    const char* parts[] = {versionLine, body};
    gl_.ShaderSource(s, 2, parts, nullptr);
    gl_.CompileShader(s);
    GLint ok = 0;
    gl_.GetShaderiv(s, kCompileStatus, &ok);
    if (!ok) {
      char log[512] = {};
      gl_.GetShaderInfoLog(s, sizeof log, nullptr, log);
      why = std::string("a shader did not compile: ") + log;
      gl_.DeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint vs = compile(kVertexShader, kVertexShaderSource);
  GLuint fs = vs ? compile(kFragmentShader, kFragmentShaderSource) : 0;
  if (!vs || !fs) {
    if (vs) gl_.DeleteShader(vs);
    return false;
  }
  program_ = gl_.CreateProgram();
  gl_.AttachShader(program_, vs);
  gl_.AttachShader(program_, fs);
  gl_.LinkProgram(program_);
  // The shaders are still attached, so GL only marks them here and frees them with the program.
  gl_.DeleteShader(vs);
  gl_.DeleteShader(fs);
  GLint linked = 0;
  gl_.GetProgramiv(program_, kLinkStatus, &linked);
  if (!linked) {
    char log[512] = {};
    gl_.GetProgramInfoLog(program_, sizeof log, nullptr, log);
    why = std::string("the shaders did not link: ") + log;
    return false;
  }
  gl_.UseProgram(program_);
  // Uniform values stay with the program, so the texture unit is set once. It must be the unit
  // that ActiveTexture selects below and that Draw binds its samplers to.
  gl_.Uniform1i(gl_.GetUniformLocation(program_, "uTexture"), 0);
  targetSizeAt_ = gl_.GetUniformLocation(program_, "uTargetSize");

  gl_.GenVertexArrays(1, &vao_);
  // The vertex array records the attribute layout and the buffer bound at each VertexAttribPointer
  // call, so vertexBuffer_ is bound first. Later BufferData calls keep the buffer's name, so this
  // layout stays valid.
  gl_.BindVertexArray(vao_);
  GLuint buffers[3] = {};
  gl_.GenBuffers(3, buffers);
  vertexBuffer_ = buffers[0];
  quadIndices_ = buffers[1];
  streamIndices_ = buffers[2];
  gl_.BindBuffer(kArrayBuffer, vertexBuffer_);
  constexpr GLsizei stride = sizeof(SDL_Vertex);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, kFloat, 0, stride,
                          reinterpret_cast<const void*>(offsetof(SDL_Vertex, position)));
  gl_.EnableVertexAttribArray(1);
  // The 1 asks for normalised values: a colour byte of 255 reaches the shader as 1.0.
  gl_.VertexAttribPointer(1, 4, kUnsignedByte, 1, stride,
                          reinterpret_cast<const void*>(offsetof(SDL_Vertex, color)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 2, kFloat, 0, stride,
                          reinterpret_cast<const void*>(offsetof(SDL_Vertex, tex_coord)));
  // 4096 quads are 16384 vertices, the least size Draw gives the vertex buffer.
  GrowQuadIndices(4096);

  // The order is fixed, since Draw picks index 0 for linear and 1 for nearest.
  gl_.GenSamplers(2, samplers_);
  for (int i = 0; i < 2; ++i) {
    GLint f = i == 0 ? static_cast<GLint>(kLinear) : static_cast<GLint>(kNearest);
    gl_.SamplerParameteri(samplers_[i], kTextureMinFilter, f);
    gl_.SamplerParameteri(samplers_[i], kTextureMagFilter, f);
    gl_.SamplerParameteri(samplers_[i], kTextureWrapS, static_cast<GLint>(kClampToEdge));
    gl_.SamplerParameteri(samplers_[i], kTextureWrapT, static_cast<GLint>(kClampToEdge));
  }
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Untextured draws sample this white texel, so the shader's multiplication leaves the vertex
  // colour as it is and one program serves both kinds.
  white_ = CreateTexture(1, 1, white, 4);

  gl_.Disable(kDepthTest);
  gl_.Disable(kCullFace);
  gl_.Enable(kBlend);
  gl_.ActiveTexture(kTexture0);
  gl_.PixelStorei(kUnpackAlignment, 1);
  gl_.PixelStorei(kPackAlignment, 1);
  // GL keeps an error until it is read, so one check covers several calls. An error from before
  // CreateTexture is read there and shows up as white_ being 0, hence the second test.
  if (GLenum e = gl_.GetError(); e != kNoError || !white_) {
    why = "setting up failed (GL error " + std::to_string(e) + ")";
    return false;
  }

  info_.rendererName = "gl";
  info_.apiName = es ? "OpenGL ES" : "OpenGL";
  info_.deviceName = Text(gl_, kRenderer);
  // ES version strings already begin with the API's name.
  info_.apiVersion = (es ? "" : "OpenGL ") + version;
  std::string glsl = Text(gl_, kShadingLanguageVersion);
  int smajor = 0, sminor = 0;
  // The minor number is cut to its first digit: "3.30" parses as 3 and 30 and becomes level 33,
  // "4.60" becomes 46.
  if (std::size_t d = glsl.find_first_of("0123456789");
      d != std::string::npos && std::sscanf(glsl.c_str() + d, "%d.%d", &smajor, &sminor) == 2) {
    while (sminor >= 10) sminor /= 10;
    info_.shaderLevel = smajor * 10 + sminor;
  }
  GLint maxSize = 0;
  gl_.GetIntegerv(kMaxTextureSize, &maxSize);
  info_.maxTextureSize = maxSize;
  int accelerated = 0;
  info_.accelerated =
      SDL_GL_GetAttribute(SDL_GL_ACCELERATED_VISUAL, &accelerated) == 0 && accelerated != 0;
  if (info_.deviceName.empty()) info_.deviceName = info_.apiName;
  return true;
}

void GlRenderer::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

// If the interval is refused, info_.vsync reads false whatever was asked. Create ignores the
// result, so a refusal doesn't fail the renderer.
bool GlRenderer::SetVSync(bool on) {
  bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
  info_.vsync = ok ? on : false;
  return ok;
}

// Makes the static pattern cover at least `quads` quads; it never shrinks. Growing leaves
// quadIndices_ bound, so Draw calls this before it binds an element buffer itself.
void GlRenderer::GrowQuadIndices(int quads) {
  if (quads <= quadIndexCapacity_) return;
  // At least doubling keeps regrowth rare: from 4096, a need for 5000 makes 8192 and a need for
  // 10000 makes 10000.
  int n = std::max(quads, quadIndexCapacity_ * 2);
  std::vector<std::uint32_t> idx(static_cast<std::size_t>(n) * 6);
  for (int q = 0; q < n; ++q) {
    // Quad q uses vertices 4q to 4q + 3 as two triangles sharing a diagonal: quad 1 gives 4, 5, 6
    // and 6, 7, 4.
    const std::uint32_t b = static_cast<std::uint32_t>(q) * 4;
    const std::uint32_t quad[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
    std::memcpy(&idx[static_cast<std::size_t>(q) * 6], quad, sizeof quad);
  }
  // The element buffer binding belongs to the vertex array; the draws rebind as they go.
  gl_.BindBuffer(kElementArrayBuffer, quadIndices_);
  gl_.BufferData(kElementArrayBuffer, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 kStaticDraw);
  quadIndexCapacity_ = n;
}

// --- textures ----------------------------------------------------------------------------

void GlRenderer::PremultiplyRows(std::uint8_t* rgba, int pitchBytes, int width, int rows) {
  for (int y = 0; y < rows; ++y) {
    std::uint8_t* row = rgba + static_cast<std::ptrdiff_t>(y) * pitchBytes;
    PremultiplyRow(row, row, width);
  }
}

// The caller owns the returned texture and frees it with DestroyTexture. The new texture stays
// bound, which is one reason Draw can't assume any binding from an earlier call.
GLuint GlRenderer::CreateTexture(int width, int height, const void* rgba, int pitchBytes,
                                 bool premultiplied) {
  if (width <= 0 || height <= 0) return 0;
  GLuint t = 0;
  gl_.GenTextures(1, &t);
  if (!t) return 0;
  gl_.BindTexture(kTexture2D, t);
  // Sampling lives in the sampler objects; these only stand in when none is bound.
  gl_.TexParameteri(kTexture2D, kTextureMinFilter, static_cast<GLint>(kLinear));
  gl_.TexParameteri(kTexture2D, kTextureMagFilter, static_cast<GLint>(kLinear));
  gl_.TexParameteri(kTexture2D, kTextureWrapS, static_cast<GLint>(kClampToEdge));
  gl_.TexParameteri(kTexture2D, kTextureWrapT, static_cast<GLint>(kClampToEdge));
  const void* pixels = rgba;
  // The direct path needs tight rows, because no row length is set for the upload.
  if (rgba && premultiplied && pitchBytes == width * 4) {
    // Ready as they are: no copy.
  } else if (rgba) {
    Premultiply(static_cast<const std::uint8_t*>(rgba), pitchBytes, width, height, scratchPixels_);
    pixels = scratchPixels_.data();
  } else {
    // Zeros are sent because GL leaves the texels undefined when it is given a null pointer.
    scratchPixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    pixels = scratchPixels_.data();
  }
  gl_.TexImage2D(kTexture2D, 0, static_cast<GLint>(kRgba8), width, height, 0, kRgba, kUnsignedByte,
                 pixels);
  if (gl_.GetError() != kNoError) {
    gl_.DeleteTextures(1, &t);
    return 0;
  }
  // Atlas pages are tens of megabytes: don't keep the scratch at that size.
  if (scratchPixels_.capacity() > (std::size_t{4} << 20))
    std::vector<std::uint8_t>().swap(scratchPixels_);
  return t;
}

// Takes straight alpha only, since the rows are always premultiplied here. GL rejects a rectangle
// that reaches outside the texture, and the result is then false.
bool GlRenderer::UpdateTexture(GLuint texture, int x, int y, int width, int height,
                               const void* rgba, int pitchBytes) {
  if (!texture || !rgba || width <= 0 || height <= 0) return false;
  Premultiply(static_cast<const std::uint8_t*>(rgba), pitchBytes, width, height, scratchPixels_);
  gl_.BindTexture(kTexture2D, texture);
  gl_.TexSubImage2D(kTexture2D, 0, x, y, width, height, kRgba, kUnsignedByte,
                    scratchPixels_.data());
  return gl_.GetError() == kNoError;
}

void GlRenderer::DestroyTexture(GLuint texture) {
  if (texture) gl_.DeleteTextures(1, &texture);
}

// --- the frame ---------------------------------------------------------------------------

void GlRenderer::Begin(int width, int height, Color clear) {
  width_ = width;
  height_ = height;
  vertexUsed_ = 0;
  indexUsed_ = 0;
  gl_.UseProgram(program_);
  gl_.BindVertexArray(vao_);
  gl_.Viewport(0, 0, width, height);
  gl_.Uniform2f(targetSizeAt_, static_cast<float>(width), static_cast<float>(height));
  // Clear obeys the scissor rectangle, so the test must be off for the whole target to be cleared.
  gl_.Disable(kScissorTest);
  gl_.ClearColor(clear.r, clear.g, clear.b, clear.a);
  gl_.Clear(kColorBufferBit);
  // Last frame's vertices may still be read: orphan the storage rather than wait for them.
  gl_.BindBuffer(kArrayBuffer, vertexBuffer_);
  if (vertexCapacity_ > 0)
    gl_.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(SDL_Vertex)),
                   nullptr, kStreamDraw);
  if (indexCapacity_ > 0) {
    gl_.BindBuffer(kElementArrayBuffer, streamIndices_);
    gl_.BufferData(kElementArrayBuffer, static_cast<GLsizeiptr>(indexCapacity_ * 4), nullptr,
                   kStreamDraw);
  }
}

// Works in three steps: append the vertices, stream the indices that need it, then issue the draws
// in the order given. All uploads come before the layer's first draw call, so a buffer can be
// replaced without splitting the layer.
int GlRenderer::Draw(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                     std::span<const GlDraw> draws) {
  if (vertices.empty() || draws.empty()) return 0;
  // Each layer starts on a quad boundary, so its quads index the static buffer directly.
  std::size_t base = (vertexUsed_ + 3) / 4 * 4;
  // With 5 vertices used, base is 8 and 5 to 7 stay unused. Growth adds half as much again: a need
  // for 20000 vertices reserves 30000.
  if (base + vertices.size() > vertexCapacity_) {
    // Growing mid-frame gives fresh storage; draws already made keep reading the old one.
    vertexCapacity_ = std::max<std::size_t>((base + vertices.size()) * 3 / 2, 16384);
    gl_.BindBuffer(kArrayBuffer, vertexBuffer_);
    gl_.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(SDL_Vertex)),
                   nullptr, kStreamDraw);
    // The new storage is empty, so this layer goes to its front; earlier layers have been drawn
    // already and need no copy.
    base = 0;
  }
  gl_.BindBuffer(kArrayBuffer, vertexBuffer_);
  gl_.BufferSubData(kArrayBuffer, static_cast<GLintptr>(base * sizeof(SDL_Vertex)),
                    static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data());
  vertexUsed_ = base + vertices.size();
  // Counts quads from the start of the buffer, not of this layer, because the static indices are
  // absolute.
  GrowQuadIndices(static_cast<int>((vertexUsed_ + 3) / 4));

  // Triangle lists (and quads off a quad boundary) take their indices along, made absolute.
  scratchIndices_.clear();
  // Where each draw's indices begin in scratchIndices_. Entries of draws that use the static
  // buffer stay 0 and are not read.
  std::vector<std::size_t> streamAt(draws.size(), 0);
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const GlDraw& d = draws[i];
    // The draw loop repeats this test, and the two must agree, or a draw would look for indices
    // that were never streamed.
    if (d.quads && (base + d.vertexStart) % 4 == 0) continue;
    streamAt[i] = scratchIndices_.size();
    // DrawElements takes no base vertex, so it is added here: base 8, vertexStart 3 and index 2
    // give 13.
    const std::uint32_t first = static_cast<std::uint32_t>(base + d.vertexStart);
    for (int k = 0; k < d.indexCount; ++k)
      scratchIndices_.push_back(first + static_cast<std::uint32_t>(indices[d.indexStart + k]));
  }
  std::size_t indexBase = indexUsed_;
  if (!scratchIndices_.empty()) {
    gl_.BindBuffer(kElementArrayBuffer, streamIndices_);
    if (indexBase + scratchIndices_.size() > indexCapacity_) {
      indexCapacity_ = std::max<std::size_t>((indexBase + scratchIndices_.size()) * 3 / 2, 16384);
      gl_.BufferData(kElementArrayBuffer, static_cast<GLsizeiptr>(indexCapacity_ * 4), nullptr,
                     kStreamDraw);
      indexBase = 0;
    }
    gl_.BufferSubData(kElementArrayBuffer, static_cast<GLintptr>(indexBase * 4),
                      static_cast<GLsizeiptr>(scratchIndices_.size() * 4), scratchIndices_.data());
    indexUsed_ = indexBase + scratchIndices_.size();
  }

  int calls = 0;
  // Remembers the bindings for this call only. The starting values match no draw, so the first one
  // sets everything.
  GLuint boundElements = 0, boundTexture = ~0u;
  int boundSampler = -1, boundBlend = -1;
  bool scissor = false;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const GlDraw& d = draws[i];
    if (d.indexCount == 0) continue;
    if (d.clipped) {
      // An empty clip shows nothing, and GL refuses negative sizes. For the flip below, a clip at
      // y 10 with height 50 on a 600-pixel target starts at row 540.
      if (d.clip.w <= 0 || d.clip.h <= 0) continue;
      if (!scissor) gl_.Enable(kScissorTest);
      scissor = true;
      // GL counts rows from the bottom.
      gl_.Scissor(d.clip.x, height_ - (d.clip.y + d.clip.h), d.clip.w, d.clip.h);
    } else if (scissor) {
      gl_.Disable(kScissorTest);
      scissor = false;
    }
    GLuint tex = d.texture ? d.texture : white_;
    if (tex != boundTexture) gl_.BindTexture(kTexture2D, boundTexture = tex);
    int sampler = d.filter == TextureFilter::Nearest ? 1 : 0;
    if (sampler != boundSampler) gl_.BindSampler(0, samplers_[boundSampler = sampler]);
    int blend = d.blend == BlendMode::Additive ? 1 : 0;
    if (blend != boundBlend) {
      boundBlend = blend;
      // Premultiplied: "over" is ONE, ONE_MINUS_SRC_ALPHA; light adds and leaves alpha be.
      if (blend)
        gl_.BlendFuncSeparate(kOne, kOne, kZero, kOne);
      else
        gl_.BlendFuncSeparate(kOne, kOneMinusSrcAlpha, kOne, kOneMinusSrcAlpha);
    }
    const bool fromQuads = d.quads && (base + d.vertexStart) % 4 == 0;
    GLuint elements = fromQuads ? quadIndices_ : streamIndices_;
    if (elements != boundElements) gl_.BindBuffer(kElementArrayBuffer, boundElements = elements);
    // Vertex 12 starts quad 3, whose indices begin at 18; GL takes that as a byte offset, 72.
    std::size_t first = fromQuads ? (base + d.vertexStart) / 4 * 6 : indexBase + streamAt[i];
    gl_.DrawElements(kTriangles, d.indexCount, kUnsignedInt,
                     reinterpret_cast<const void*>(first * 4));
    ++calls;
  }
  // The next Draw assumes the test is off when it starts.
  if (scissor) gl_.Disable(kScissorTest);
  return calls;
}

void GlRenderer::Present() {
  SDL_GL_SwapWindow(window_);
}

// Reads from GL's bottom-left corner, so a height below the target's gives its lower rows. On
// failure `rgba` is left as it was.
bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  scratchPixels_.resize(row * height);
  gl_.ReadPixels(0, 0, width, height, kRgba, kUnsignedByte, scratchPixels_.data());
  if (gl_.GetError() != kNoError) return false;
  rgba.resize(row * height);
  // GL's rows run bottom to top.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                scratchPixels_.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  return true;
}

}  // namespace engine
