#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

namespace parvell::test {

// A current OpenGL context on an offscreen surface, for drawing into
// framebuffer objects. ok() is false when the display offers no OpenGL.
class GlTestContext {
public:
    GlTestContext() {
        m_surface.create();
        if (!m_context.create())
            return;
        m_ok = m_context.makeCurrent(&m_surface);
    }
    ~GlTestContext() {
        if (m_ok)
            m_context.doneCurrent();
    }
    bool ok() const { return m_ok; }

private:
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    bool m_ok = false;
};

} // namespace parvell::test
