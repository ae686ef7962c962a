#pragma once

#include "showcore/GlRenderer.h"
#include "showcore/Slide.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace parvell::engine {

// The engine core's renderer (showcore/GlRenderer.h) in Qt's terms: it
// draws the show into whatever framebuffer is bound in the current OpenGL
// context, fetching the functions from that context. It knows nothing of
// windows, so the same drawing is what tests render offscreen. All calls
// need the context it was initialised in.
class GlRendererQt {
public:
    GlRendererQt() = default;
    GlRendererQt(const GlRendererQt&) = delete;
    GlRendererQt& operator=(const GlRendererQt&) = delete;

    // Returns false (with the reason) when shaders cannot be used at all.
    bool initialize(QString* error = nullptr);

    // The pictures, already composed to the size of the screen. 32-bit
    // frames are read in place; others are converted first.
    void setOld(const QImage& frame);
    void setNew(const QImage& frame);
    // A slide's frame (its caption drawn in) and placed rectangle (its
    // view whole), as the show hands it over.
    void setOld(const show::Slide& slide);
    void setNew(const show::Slide& slide);
    // After a transition the new picture becomes the shown one, with its
    // view.
    void promoteNew();

    // Where the picture lies on its frame and the part of it shown (pan and
    // zoom); an empty rectangle shows the frame as it is.
    void setOldView(const QRect& placed, const show::ViewRect& view);
    void setNewView(const QRect& placed, const show::ViewRect& view);

    // The shown picture over the background at `opacity`: the fade-in.
    void renderFadeIn(float opacity, const QSize& pixels, const QColor& background);

    // Compiles an effect ahead of its first use; false when it cannot be
    // compiled (the show then cuts instead).
    bool prepare(int effect, QString* error = nullptr);

    // Draws into a viewport of `pixels`: the old picture alone when effect
    // is -1, else the effect at `progress` (0..1).
    void render(int effect, float progress, const QSize& pixels, const QColor& background);

    // Frees what belongs to the context; call with it current.
    void release();

private:
    show::GlRenderer m_renderer;
};

} // namespace parvell::engine
