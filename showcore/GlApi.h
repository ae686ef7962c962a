#pragma once

// The few OpenGL 2.0 types and constants the core renderer uses, declared
// here so that the core needs no system GL header: on Windows <GL/gl.h>
// stops at OpenGL 1.1. The constants are spelt kName (GL_NAME in the
// registry) so that neither the GL_ macros of a system header nor the
// macros of <windows.h> can collide with them. Values are those of the OpenGL registry. Functions
// come through GlFunctions (GlFunctions.h), never by linking.

#include <cstddef>
#include <cstdint>

// The calling convention of OpenGL entry points: stdcall on 32-bit Windows,
// the one convention everywhere else.
#if defined(_WIN32) && !defined(_WIN64)
#define PARVELL_GLAPI __stdcall
#else
#define PARVELL_GLAPI
#endif

namespace parvell::show::gl {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLsizeiptr = std::ptrdiff_t;

constexpr GLenum kNoError = 0;
constexpr GLenum kOutOfMemory = 0x0505;

constexpr GLbitfield kColorBufferBit = 0x00004000;
constexpr GLenum kTriangleStrip = 0x0005;
constexpr GLenum kFloat = 0x1406;
constexpr GLenum kUnsignedByte = 0x1401;
constexpr GLboolean kFalse = 0;
constexpr GLboolean kTrue = 1;

constexpr GLenum kBlend = 0x0BE2;
constexpr GLenum kSrcAlpha = 0x0302;
constexpr GLenum kOneMinusSrcAlpha = 0x0303;
constexpr GLenum kDepthTest = 0x0B71;
constexpr GLenum kScissorTest = 0x0C11;

constexpr GLenum kVendor = 0x1F00;
constexpr GLenum kRenderer = 0x1F01;
constexpr GLenum kVersion = 0x1F02;
constexpr GLenum kShadingLanguageVersion = 0x8B8C;
constexpr GLenum kExtensions = 0x1F03;

constexpr GLenum kTexture2D = 0x0DE1;
constexpr GLenum kTexture0 = 0x84C0;
constexpr GLenum kTexture1 = 0x84C1;
constexpr GLenum kTextureMagFilter = 0x2800;
constexpr GLenum kTextureMinFilter = 0x2801;
constexpr GLenum kTextureWrapS = 0x2802;
constexpr GLenum kTextureWrapT = 0x2803;
constexpr GLint kLinear = 0x2601;
constexpr GLint kLinearMipmapLinear = 0x2703;
// OpenGL 1.4: the driver remakes the smaller levels whenever level 0 is
// uploaded; the way to mipmaps where glGenerateMipmap is missing.
constexpr GLenum kGenerateMipmap = 0x8191;
constexpr GLint kClampToEdge = 0x812F;
constexpr GLenum kUnpackAlignment = 0x0CF5;
constexpr GLenum kRgba = 0x1908;
// OpenGL 1.2 (and the EXT_bgra of every Windows driver): Qt's 32-bit
// pictures are B, G, R, A in memory on little-endian machines.
constexpr GLenum kBgra = 0x80E1;

constexpr GLenum kArrayBuffer = 0x8892;
constexpr GLenum kStaticDraw = 0x88E4;

constexpr GLenum kFragmentShader = 0x8B30;
constexpr GLenum kVertexShader = 0x8B31;
constexpr GLenum kCompileStatus = 0x8B81;
constexpr GLenum kLinkStatus = 0x8B82;
constexpr GLenum kInfoLogLength = 0x8B84;

} // namespace parvell::show::gl
