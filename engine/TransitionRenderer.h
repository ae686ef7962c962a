#pragma once

#include <QColor>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QSize>

#include <map>
#include <memory>

namespace parvell::engine {

// Draws the show into whatever framebuffer is bound in the current OpenGL
// context: the shown picture alone, or a transition from it to the next
// one. It knows nothing of windows, so the same drawing is what tests
// render offscreen. All calls need the context it was initialised in.
class TransitionRenderer : protected QOpenGLFunctions {
public:
    TransitionRenderer() = default;
    ~TransitionRenderer();
    TransitionRenderer(const TransitionRenderer&) = delete;
    TransitionRenderer& operator=(const TransitionRenderer&) = delete;

    // Returns false (with the reason) when shaders cannot be used at all.
    bool initialize(QString* error = nullptr);

    // The pictures, already composed to the size of the screen.
    void setOld(const QImage& frame);
    void setNew(const QImage& frame);
    // After a transition the new picture becomes the shown one.
    void promoteNew();

    // Compiles an effect ahead of its first use; false when it cannot be
    // compiled (the show then cuts instead).
    bool prepare(int effect, QString* error = nullptr);

    // Draws into a viewport of `pixels`: the old picture alone when effect
    // is -1, else the effect at `progress` (0..1).
    void render(int effect, float progress, const QSize& pixels, const QColor& background);

    // Frees what belongs to the context; call with it current.
    void release();

private:
    QOpenGLShaderProgram* program(int effect, QString* error);
    static std::unique_ptr<QOpenGLTexture> upload(const QImage& frame);

    bool m_ready = false;
    QOpenGLBuffer m_quad{QOpenGLBuffer::VertexBuffer};
    std::map<int, std::unique_ptr<QOpenGLShaderProgram>> m_programs;
    std::map<int, QString> m_failed;
    std::unique_ptr<QOpenGLTexture> m_old, m_new;
};

} // namespace parvell::engine
