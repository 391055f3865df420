/*
 * Declares a table of OpenGL function pointers, with the GL types and constants needed to call
 * through it, so no system GL header has to be included. One macro list holds the return type,
 * name and arguments of each call, and expanding it inside Api turns every entry into a pointer
 * member that starts null. LoadApi fills the table and needs a current context; it must return
 * true before anything is called through the table. After a false return at least one pointer has
 * not been found, so the table can't be used as it stands.
 */
#pragma once
// The few OpenGL (ES 3.0 / desktop 3.3 core) entry points the GPU renderer calls, fetched once
// per context through SDL_GL_GetProcAddress, so no loader library is needed. Only the shared
// subset of the two APIs is listed: one set of calls serves both. Render-internal.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::gl {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLintptr = std::ptrdiff_t;
using GLsizeiptr = std::ptrdiff_t;

#if defined(_WIN32)
// GL entry points on Windows use the stdcall convention. In 32-bit code the callee pops the
// arguments there, so a pointer type without it would leave the stack wrong after a call; 64-bit
// targets ignore the keyword. Elsewhere the macro is empty and the default convention applies.
#define STOKER_GL_CALL __stdcall
#else
#define STOKER_GL_CALL
#endif

// The values are those of the GL standard and must match it exactly. They are typed GLenum, so
// places where GL takes a GLint, such as the filters in TexParameteri or the internal format in
// TexImage2D, cast them at the call. kZero and kNoError share the value 0, so each has meaning
// only in its own place: kZero is a blend factor, kNoError a result of GetError.
inline constexpr GLenum kTexture2D = 0x0DE1, kRgba = 0x1908, kRgba8 = 0x8058,
                        kUnsignedByte = 0x1401, kUnsignedInt = 0x1405, kFloat = 0x1406,
                        kTriangles = 0x0004, kArrayBuffer = 0x8892, kElementArrayBuffer = 0x8893,
                        kStreamDraw = 0x88E0, kStaticDraw = 0x88E4, kVertexShader = 0x8B31,
                        kFragmentShader = 0x8B30, kCompileStatus = 0x8B81, kLinkStatus = 0x8B82,
                        kInfoLogLength = 0x8B84, kTextureMinFilter = 0x2801,
                        kTextureMagFilter = 0x2800, kTextureWrapS = 0x2802, kTextureWrapT = 0x2803,
                        kClampToEdge = 0x812F, kNearest = 0x2600, kLinear = 0x2601, kBlend = 0x0BE2,
                        kZero = 0, kOne = 1, kOneMinusSrcAlpha = 0x0303, kScissorTest = 0x0C11,
                        kDepthTest = 0x0B71, kCullFace = 0x0B44, kColorBufferBit = 0x4000,
                        kTexture0 = 0x84C0, kUnpackAlignment = 0x0CF5, kPackAlignment = 0x0D05,
                        kRenderer = 0x1F01, kVersion = 0x1F02, kShadingLanguageVersion = 0x8B8C,
                        kMaxTextureSize = 0x0D33, kNoError = 0;

// Function pointers can belong to the context they were fetched from, so each renderer holds its
// own Api. Assigning {} sets every pointer back to null, which GlRenderer uses to mark a table
// that failed to load.
struct Api {
// A new GL call is added here and nowhere else in this header. Each entry gives the return type,
// the GL name without its gl prefix, and the parameters in brackets, which keep their commas from
// splitting the macro argument. An entry has to exist in both APIs, and its signature must match
// GL's, because nothing checks a fetched pointer against it. The list stays defined after the
// struct, so other code can expand it with a macro of its own.
#define STOKER_GL_FUNCTIONS(X)                                                           \
  X(const GLubyte*, GetString, (GLenum))                                                 \
  X(void, GetIntegerv, (GLenum, GLint*))                                                 \
  X(GLenum, GetError, ())                                                                \
  X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                    \
  X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                              \
  X(void, Clear, (GLbitfield))                                                           \
  X(void, Enable, (GLenum))                                                              \
  X(void, Disable, (GLenum))                                                             \
  X(void, BlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum))                           \
  X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                     \
  X(void, GenTextures, (GLsizei, GLuint*))                                               \
  X(void, DeleteTextures, (GLsizei, const GLuint*))                                      \
  X(void, BindTexture, (GLenum, GLuint))                                                 \
  X(void, TexImage2D,                                                                    \
    (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))        \
  X(void, TexSubImage2D,                                                                 \
    (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))        \
  X(void, TexParameteri, (GLenum, GLenum, GLint))                                        \
  X(void, PixelStorei, (GLenum, GLint))                                                  \
  X(void, ActiveTexture, (GLenum))                                                       \
  X(void, GenSamplers, (GLsizei, GLuint*))                                               \
  X(void, DeleteSamplers, (GLsizei, const GLuint*))                                      \
  X(void, BindSampler, (GLuint, GLuint))                                                 \
  X(void, SamplerParameteri, (GLuint, GLenum, GLint))                                    \
  X(void, GenBuffers, (GLsizei, GLuint*))                                                \
  X(void, DeleteBuffers, (GLsizei, const GLuint*))                                       \
  X(void, BindBuffer, (GLenum, GLuint))                                                  \
  X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                         \
  X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                    \
  X(void, GenVertexArrays, (GLsizei, GLuint*))                                           \
  X(void, DeleteVertexArrays, (GLsizei, const GLuint*))                                  \
  X(void, BindVertexArray, (GLuint))                                                     \
  X(void, EnableVertexAttribArray, (GLuint))                                             \
  X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*)) \
  X(GLuint, CreateShader, (GLenum))                                                      \
  X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))           \
  X(void, CompileShader, (GLuint))                                                       \
  X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                         \
  X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                        \
  X(void, DeleteShader, (GLuint))                                                        \
  X(GLuint, CreateProgram, ())                                                           \
  X(void, AttachShader, (GLuint, GLuint))                                                \
  X(void, LinkProgram, (GLuint))                                                         \
  X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                        \
  X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                       \
  X(void, DeleteProgram, (GLuint))                                                       \
  X(void, UseProgram, (GLuint))                                                          \
  X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                  \
  X(void, Uniform1i, (GLint, GLint))                                                     \
  X(void, Uniform2f, (GLint, GLfloat, GLfloat))                                          \
  X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                          \
  X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))

// Makes one member from one entry: X(void, Clear, (GLbitfield)) becomes a pointer named Clear that
// takes a GLbitfield and returns void, so a call reads as gl.Clear(mask).
#define STOKER_GL_MEMBER(ret, name, args) ret(STOKER_GL_CALL* name) args = nullptr;
  // The null start matters: GlRenderer's destructor tests DeleteProgram to learn whether the table
  // was loaded before it deletes any GL object.
  STOKER_GL_FUNCTIONS(STOKER_GL_MEMBER)
#undef STOKER_GL_MEMBER
};

// Fills `api` from the current context. False, naming the first missing call in `why`.
bool LoadApi(Api& api, std::string& why);

}  // namespace engine::gl
