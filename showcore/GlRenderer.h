#pragma once

// Draws the show with raw OpenGL 2.0 into whatever framebuffer is bound in
// the current context: the shown picture alone, or a transition from it to
// the next one. It knows nothing of windows. Usage, always with the same
// context current:
//
//   GlFunctions gl;  gl.load(lookUp, user);
//   GlRenderer renderer;
//   std::string why;
//   if (!renderer.initialize(gl, &why)) { /* show plain cuts without GL */ }
//   renderer.setOld(shownFrame);                 // composed to the screen size
//   // a change of picture:
//   renderer.setNew(nextFrame);
//   if (!renderer.prepare(effect)) effect = kStill;   // cut instead
//   each frame: renderer.render(effect, progress, width, height, background);
//   at the end: renderer.promoteNew();  then render(kStill, 0, ...)
//   before the context goes: renderer.release();
//
// Frames are rows top to bottom; the first row is drawn at the top of the
// viewport. Only the shown picture and the coming one are held, as
// textures; the caller's pixels are not kept.

#include "showcore/GlFunctions.h"
#include "showcore/RgbaImage.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace parvell::show {

// The order of the four bytes of a pixel in memory.
enum class PixelOrder {
    Rgba, // RgbaImage, QImage::Format_RGBA8888
    Bgra, // QImage::Format_RGB32 and ARGB32 on little-endian machines
};

// Pixels someone else owns, read only during the call they are passed to.
struct PixelView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t bytesPerRow = 0; // at least width * 4
    PixelOrder order = PixelOrder::Rgba;
};

struct RgbColor {
    std::uint8_t r = 0, g = 0, b = 0;
};

class GlRenderer {
public:
    GlRenderer() = default;
    // Frees nothing of the context's (it may be gone): call release() first.
    ~GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Returns false (with the reason) when shaders cannot be used at all:
    // an entry point is missing or the plain picture's shader fails.
    bool initialize(const GlFunctions& gl, std::string* error = nullptr);
    bool ready() const { return m_ready; }

    // The pictures, already composed to the size of the viewport. An empty
    // view clears that picture. False when the picture could not be made a
    // texture (too large for the driver, out of memory): it is then cleared.
    bool setOld(const PixelView& frame);
    bool setNew(const PixelView& frame);
    bool setOld(const RgbaImage& frame);
    bool setNew(const RgbaImage& frame);
    bool hasOld() const { return m_old != 0; }
    bool hasNew() const { return m_new != 0; }
    // After a transition the new picture becomes the shown one.
    void promoteNew();

    // Compiles an effect (an index into effectTable()) ahead of its first
    // use; false when it cannot be compiled (the show then cuts instead).
    // Only the plain picture's program and this one are kept.
    bool prepare(int effect, std::string* error = nullptr);

    // Draws into a viewport of width x height pixels at (0, 0): the old
    // picture alone when effect is kStill, else the effect at `progress`
    // (0..1); the background alone while there is no old picture. An effect
    // that does not compile is drawn as a cut at its midpoint.
    void render(int effect, float progress, int width, int height, RgbColor background);

    // Frees the programs, textures and buffer; call with the context current.
    void release();

private:
    struct Program {
        gl::GLuint id = 0;
        gl::GLint old = -1, next = -1, progress = -1, size = -1, background = -1;
    };

    const Program* program(int effect, std::string* error);
    bool compile(int effect, Program& out, std::string& log);
    gl::GLuint compileShader(gl::GLenum kind, const std::string& source, std::string& log);
    bool upload(gl::GLuint& texture, const PixelView& frame);
    void drop(gl::GLuint& texture);
    void drainErrors();

    GlFunctions m_gl;
    bool m_ready = false;
    gl::GLuint m_quad = 0;
    gl::GLuint m_old = 0, m_new = 0;
    std::map<int, Program> m_programs;
    std::map<int, std::string> m_failed;
};

} // namespace parvell::show
