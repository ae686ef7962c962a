#pragma once

// The OpenGL entry points the core renderer uses, fetched at run time from
// whatever context is current. Usage:
//
//   parvell::show::GlFunctions gl;
//   if (!gl.load(lookUp, user))            // with the context current
//       log("OpenGL lacks " + gl.missing);
//
// lookUp(name, user) returns the entry point of `name` or null. On Windows
// wglGetProcAddress gives only what came after OpenGL 1.1, so lookUp falls
// back to GetProcAddress on opengl32.dll (and treats the 1, 2, 3 and -1
// some drivers return from wglGetProcAddress as null); on Linux QOpenGLContext's
// getProcAddress gives every one. The pointers belong to the context they
// were loaded in (on Windows they may differ between contexts).

#include "showcore/GlApi.h"

#include <string>

namespace parvell::show {

struct GlFunctions {
    using GLenum = gl::GLenum;
    using GLboolean = gl::GLboolean;
    using GLbitfield = gl::GLbitfield;
    using GLint = gl::GLint;
    using GLuint = gl::GLuint;
    using GLsizei = gl::GLsizei;
    using GLfloat = gl::GLfloat;
    using GLchar = gl::GLchar;
    using GLubyte = gl::GLubyte;
    using GLsizeiptr = gl::GLsizeiptr;

    // OpenGL 1.1: the frame, textures and state.
    void(PARVELL_GLAPI* Viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void(PARVELL_GLAPI* ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void(PARVELL_GLAPI* Clear)(GLbitfield) = nullptr;
    void(PARVELL_GLAPI* Disable)(GLenum) = nullptr;
    void(PARVELL_GLAPI* Enable)(GLenum) = nullptr;
    void(PARVELL_GLAPI* BlendFunc)(GLenum, GLenum) = nullptr;
    void(PARVELL_GLAPI* ColorMask)(GLboolean, GLboolean, GLboolean, GLboolean) = nullptr;
    void(PARVELL_GLAPI* DrawArrays)(GLenum, GLint, GLsizei) = nullptr;
    GLenum(PARVELL_GLAPI* GetError)() = nullptr;
    const GLubyte*(PARVELL_GLAPI* GetString)(GLenum) = nullptr;
    void(PARVELL_GLAPI* PixelStorei)(GLenum, GLint) = nullptr;
    void(PARVELL_GLAPI* GenTextures)(GLsizei, GLuint*) = nullptr;
    void(PARVELL_GLAPI* DeleteTextures)(GLsizei, const GLuint*) = nullptr;
    void(PARVELL_GLAPI* BindTexture)(GLenum, GLuint) = nullptr;
    void(PARVELL_GLAPI* TexParameteri)(GLenum, GLenum, GLint) = nullptr;
    void(PARVELL_GLAPI* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                    const void*) = nullptr;

    // OpenGL 1.3 and 1.5: texture units and vertex buffers.
    void(PARVELL_GLAPI* ActiveTexture)(GLenum) = nullptr;
    void(PARVELL_GLAPI* GenBuffers)(GLsizei, GLuint*) = nullptr;
    void(PARVELL_GLAPI* DeleteBuffers)(GLsizei, const GLuint*) = nullptr;
    void(PARVELL_GLAPI* BindBuffer)(GLenum, GLuint) = nullptr;
    void(PARVELL_GLAPI* BufferData)(GLenum, GLsizeiptr, const void*, GLenum) = nullptr;

    // OpenGL 2.0: shaders, programs, uniforms and attributes.
    GLuint(PARVELL_GLAPI* CreateShader)(GLenum) = nullptr;
    void(PARVELL_GLAPI* ShaderSource)(GLuint, GLsizei, const GLchar* const*,
                                      const GLint*) = nullptr;
    void(PARVELL_GLAPI* CompileShader)(GLuint) = nullptr;
    void(PARVELL_GLAPI* GetShaderiv)(GLuint, GLenum, GLint*) = nullptr;
    void(PARVELL_GLAPI* GetShaderInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = nullptr;
    void(PARVELL_GLAPI* DeleteShader)(GLuint) = nullptr;
    GLuint(PARVELL_GLAPI* CreateProgram)() = nullptr;
    void(PARVELL_GLAPI* AttachShader)(GLuint, GLuint) = nullptr;
    void(PARVELL_GLAPI* BindAttribLocation)(GLuint, GLuint, const GLchar*) = nullptr;
    void(PARVELL_GLAPI* LinkProgram)(GLuint) = nullptr;
    void(PARVELL_GLAPI* GetProgramiv)(GLuint, GLenum, GLint*) = nullptr;
    void(PARVELL_GLAPI* GetProgramInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = nullptr;
    void(PARVELL_GLAPI* UseProgram)(GLuint) = nullptr;
    void(PARVELL_GLAPI* DeleteProgram)(GLuint) = nullptr;
    GLint(PARVELL_GLAPI* GetUniformLocation)(GLuint, const GLchar*) = nullptr;
    void(PARVELL_GLAPI* Uniform1i)(GLint, GLint) = nullptr;
    void(PARVELL_GLAPI* Uniform1f)(GLint, GLfloat) = nullptr;
    void(PARVELL_GLAPI* Uniform2f)(GLint, GLfloat, GLfloat) = nullptr;
    void(PARVELL_GLAPI* Uniform4f)(GLint, GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void(PARVELL_GLAPI* VertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei,
                                             const void*) = nullptr;
    void(PARVELL_GLAPI* EnableVertexAttribArray)(GLuint) = nullptr;
    void(PARVELL_GLAPI* DisableVertexAttribArray)(GLuint) = nullptr;

    // OpenGL 3.0 (and ARB_framebuffer_object): optional, null where the
    // driver lacks it; the renderer then makes its mipmaps another way.
    void(PARVELL_GLAPI* GenerateMipmap)(GLenum) = nullptr;

    using LookUp = void* (*)(const char* name, void* user);

    // Fetches every entry point above through lookUp. False when one or more
    // of those not marked optional are missing; `missing` then names them ("glCreateShader,
    // glUniform1f"). Safe to call again, for instance after a context was made anew.
    bool load(LookUp lookUp, void* user);

    // True once load() has found every entry point.
    bool loaded() const { return m_loaded; }

    // The names load() could not find, comma-separated; empty when none.
    std::string missing;

private:
    bool m_loaded = false;
};

} // namespace parvell::show
