#pragma once

// Draws the show with raw OpenGL 2.0 into whatever framebuffer is bound in
// the current context: the shown picture alone, or a transition from it to
// the next one, each with its pan-and-zoom view. Captions are part of the
// pictures' frames (the slide recipe draws them in), so they go wherever
// their picture goes. It knows nothing of windows. Usage, always with the same context current:
//
//   GlFunctions gl;  gl.load(lookUp, user);
//   GlRenderer renderer;
//   std::string why;
//   if (!renderer.initialize(gl, &why)) { /* show plain cuts without GL */ }
//   renderer.setOld(shownFrame);                 // composed to the screen size
//   renderer.setOldView(placed, view);           // optional: PanZoom
//   the first picture, over 0.6 s: renderer.renderFadeIn(opacity, width, height, background);
//   // a change of picture:
//   renderer.setNew(nextFrame);  setNewView(...);
//   if (!renderer.prepare(effect)) effect = kStill;   // cut instead
//   each frame: renderer.render(effect, progress, width, height, background);
//               (with PanZoom, setOldView / setNewView before it with the views of now)
//   at the end: renderer.promoteNew();  then render(kStill, 0, ...)
//   before the context goes: renderer.release();
//
// promoteNew() moves the new picture's frame and view to the old one's
// place and leaves the new one empty, without a view. setOld and setNew
// change only the frame; views stay until changed. With no view set,
// everything draws as if views did not exist.
//
// It needs an OpenGL 2.0 context, or a compatibility profile of a later one
// (it binds no vertex array object, which core profiles require). It
// changes the viewport, the texture bound on units 0 and 1 and the active
// unit, and leaves blending, depth and scissor tests disabled and every
// colour channel writable.
//
// Frames are rows top to bottom; the first row is drawn at the top of the
// viewport. Only the shown picture and the coming one are held, as
// textures; the caller's pixels are not kept.

#include "showcore/GlFunctions.h"
#include "showcore/PanZoom.h"
#include "showcore/PixelView.h"
#include "showcore/Placement.h"
#include "showcore/RgbaImage.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace parvell::show {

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

    // How pictures drawn smaller than their frame (zooms, spins) are
    // filtered: mipmaps made by glGenerateMipmap, or by the driver on
    // upload (OpenGL 1.4), or, failing both, a box of samples in the shader.
    enum class Mipmaps { Generated, OnUpload, None };
    Mipmaps mipmaps() const { return m_mipmaps; }

    // The pictures, already composed to the size of the viewport. An empty
    // view clears that picture. False when the picture could not be made a
    // texture (too large for the driver, out of memory): it is then cleared.
    bool setOld(const PixelView& frame);
    bool setNew(const PixelView& frame);
    bool setOld(const RgbaImage& frame);
    bool setNew(const RgbaImage& frame);
    bool hasOld() const { return m_old.texture != 0; }
    bool hasNew() const { return m_new.texture != 0; }
    // After a transition the new picture becomes the shown one, with its
    // view.
    void promoteNew();

    // Where the old / new picture lies on its frame (frame pixels) and the
    // part of it shown; the default (an empty rect) shows the frame as it
    // is. A rectangle reaching past the frame is cut to it first (the
    // frame holds only what shows), and the view is kept inside the
    // rectangle, so nothing outside it ever shows inside it.
    void setOldView(const Rect& placed, const ViewRect& view);
    void setNewView(const Rect& placed, const ViewRect& view);

    // The old picture (with its view) over the background at
    // `opacity` (0: background only, 1: the picture, exactly as
    // render(kStill, ...)): the first picture's fade-in.
    void renderFadeIn(float opacity, int width, int height, RgbColor background);

    // Compiles an effect (an index into effectTable()) ahead of its first
    // use; false when it cannot be compiled (the show then cuts instead).
    // Only the plain picture's program and this one are kept. With both
    // pictures set it draws one pixel of the effect at the viewport's
    // corner, which the next frame covers: some drivers compile only then.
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
        gl::GLint oldPlaced = -1, oldView = -1, oldTexel = -1;
        gl::GLint newPlaced = -1, newView = -1, newTexel = -1;
    };
    // The program that lays the fade-in's veil over a frame.
    struct Overlay {
        gl::GLuint id = 0;
        gl::GLint color = -1, opacity = -1;
    };
    // One picture's frame and what is drawn of it.
    struct Picture {
        gl::GLuint texture = 0;
        Size size; // of the frame
        Rect placed;
        ViewRect view;
    };

    // Each effect comes in two builds, with and without the views' code;
    // the one without serves every frame that has no view set.
    const Program* program(int effect, bool views, std::string* error);
    bool compile(int effect, bool views, Program& out, std::string& log);
    bool viewsInUse() const;
    gl::GLuint link(const std::string& vertex, const std::string& fragment, std::string& log);
    bool makeOverlay();
    void setViewUniforms(const Program& prog, const Picture& picture, bool old);
    void drawQuad();
    // Lays `color` at `opacity` over the whole viewport.
    void drawOverlay(RgbColor color, float opacity);
    gl::GLuint compileShader(gl::GLenum kind, const std::string& source, std::string& log);
    bool upload(gl::GLuint& texture, const PixelView& frame);
    bool upload(Picture& picture, const PixelView& frame);
    void drop(gl::GLuint& texture);
    void drainErrors();
    Mipmaps mipmapWay() const;

    GlFunctions m_gl;
    bool m_ready = false;
    Mipmaps m_mipmaps = Mipmaps::None;
    gl::GLuint m_quad = 0;
    Picture m_old, m_new;
    Overlay m_overlay;
    bool m_overlayFailed = false;
    std::map<int, Program> m_programs;
    std::map<int, std::string> m_failed;
};

} // namespace parvell::show
