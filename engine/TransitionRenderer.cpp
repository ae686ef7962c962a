#include "TransitionRenderer.h"

#include "Transitions.h"

#include <QVector2D>
#include <QVector4D>

namespace parvell::engine {

namespace {
// The program that shows one picture without any transition.
constexpr int kStill = -1;
} // namespace

TransitionRenderer::~TransitionRenderer() = default;

bool TransitionRenderer::initialize(QString* error) {
    initializeOpenGLFunctions();
    const GLfloat quad[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    if (!m_quad.create()) {
        if (error)
            *error = QStringLiteral("cannot create a vertex buffer");
        return false;
    }
    m_quad.bind();
    m_quad.allocate(quad, sizeof(quad));
    m_quad.release();
    m_ready = program(kStill, error) != nullptr;
    return m_ready;
}

std::unique_ptr<QOpenGLTexture> TransitionRenderer::upload(const QImage& frame) {
    if (frame.isNull())
        return nullptr;
    auto texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
    // Row 0 of the image lands at t = 0, which the vertex shader maps to
    // the top of the screen; no mirroring needed.
    texture->setData(frame.convertToFormat(QImage::Format_RGBA8888),
                     QOpenGLTexture::DontGenerateMipMaps);
    texture->setMinificationFilter(QOpenGLTexture::Linear);
    texture->setMagnificationFilter(QOpenGLTexture::Linear);
    texture->setWrapMode(QOpenGLTexture::ClampToEdge);
    return texture;
}

void TransitionRenderer::setOld(const QImage& frame) {
    m_old = upload(frame);
}
void TransitionRenderer::setNew(const QImage& frame) {
    m_new = upload(frame);
}

void TransitionRenderer::promoteNew() {
    if (m_new)
        m_old = std::move(m_new);
}

QOpenGLShaderProgram* TransitionRenderer::program(int effect, QString* error) {
    if (auto it = m_programs.find(effect); it != m_programs.end())
        return it->second.get();
    if (auto it = m_failed.find(effect); it != m_failed.end()) {
        if (error)
            *error = it->second;
        return nullptr;
    }
    const auto& effects = transitionEffects();
    QString body;
    if (effect == kStill)
        body = QStringLiteral("return A(uv);");
    else if (effect >= 0 && effect < int(effects.size()))
        body = effects[effect].body;
    else
        return nullptr;

    auto prog = std::make_unique<QOpenGLShaderProgram>();
    const bool ok =
        prog->addShaderFromSourceCode(QOpenGLShader::Vertex, transitionVertexShader()) &&
        prog->addShaderFromSourceCode(QOpenGLShader::Fragment, transitionFragmentShader(body)) &&
        (prog->bindAttributeLocation("aPos", 0), prog->link());
    if (!ok) {
        m_failed[effect] = prog->log();
        if (error)
            *error = prog->log();
        return nullptr;
    }
    return (m_programs[effect] = std::move(prog)).get();
}

bool TransitionRenderer::prepare(int effect, QString* error) {
    // A linked program keeps the driver's compiled code for it, several
    // megabytes under a software renderer. With Random every change may pick
    // another effect, so keeping them all would grow for a hundred changes
    // and more; only the still picture and the coming transition are kept.
    std::erase_if(m_programs, [effect](const auto& entry) {
        return entry.first != kStill && entry.first != effect;
    });
    return m_ready && program(effect, error) != nullptr;
}

void TransitionRenderer::render(int effect, float progress, const QSize& pixels,
                                const QColor& background) {
    glViewport(0, 0, pixels.width(), pixels.height());
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    if (!m_ready || !m_old) {
        glClearColor(background.redF(), background.greenF(), background.blueF(), 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The quad covers every pixel, so there is nothing to clear: under a
    // software renderer a clear is a whole extra pass over the screen.
    if (effect != kStill && !m_new)
        effect = kStill;
    QOpenGLTexture* first = m_old.get();
    QOpenGLShaderProgram* prog = program(effect, nullptr);
    if (!prog) {
        // An effect that will not compile turns into a cut at its midpoint.
        prog = program(kStill, nullptr);
        if (!prog)
            return;
        if (progress >= 0.5f && m_new)
            first = m_new.get();
    }
    prog->bind();
    first->bind(0);
    if (m_new)
        m_new->bind(1);
    prog->setUniformValue("uOld", 0);
    prog->setUniformValue("uNew", 1);
    prog->setUniformValue("uProgress", GLfloat(progress));
    prog->setUniformValue("uSize", QVector2D(pixels.width(), pixels.height()));
    prog->setUniformValue(
        "uBg", QVector4D(background.redF(), background.greenF(), background.blueF(), 1.f));
    m_quad.bind();
    prog->enableAttributeArray(0);
    prog->setAttributeBuffer(0, GL_FLOAT, 0, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    prog->disableAttributeArray(0);
    m_quad.release();
    glActiveTexture(GL_TEXTURE0);
    prog->release();
}

void TransitionRenderer::release() {
    m_programs.clear();
    m_old.reset();
    m_new.reset();
    if (m_quad.isCreated())
        m_quad.destroy();
    m_ready = false;
}

} // namespace parvell::engine
