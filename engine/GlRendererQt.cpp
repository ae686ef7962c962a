/*
 * Turns Qt images, rectangles, colours and strings into the core renderer's plain types and passes
 * the calls on to m_renderer, which holds all the state. initialize comes first, with a context
 * current, since the OpenGL functions are looked up through it. Pictures then arrive either as a
 * QImage, which goes through upload and may be converted, or as a slide, whose pixel view is
 * handed over directly. Views are set separately from pixels, and render or renderFadeIn draws
 * with what was set last.
 */
#include "GlRendererQt.h"

#include <QOpenGLContext>
#include <QSysInfo>

namespace parvell::engine {

namespace {

void* lookUp(const char* name, void* context) {
    return reinterpret_cast<void*>(static_cast<QOpenGLContext*>(context)->getProcAddress(name));
}

// Uploads a frame without copying it where OpenGL can read its bytes as
// they are: the engine's frames are RGB32, which little-endian machines
// store as B, G, R, A (the A byte is 0xff).
template <class Set> void upload(const QImage& frame, Set set) {
    constexpr bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const auto view = [](const QImage& image, show::PixelOrder order) {
        return show::PixelView{image.constBits(), image.width(), image.height(),
                               std::ptrdiff_t(image.bytesPerLine()), order};
    };
    if (frame.isNull()) {
        set(show::PixelView{});
        return;
    }
    switch (frame.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        if (littleEndian) {
            set(view(frame, show::PixelOrder::Bgra));
            return;
        }
        // On a big-endian machine these formats lie in memory as A, R, G, B, which neither order
        // describes, so they are converted below.
        break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888:
        set(view(frame, show::PixelOrder::Rgba));
        return;
    default:
        break;
    }
    // RGBA8888 has the same byte order on every machine. The local image keeps the converted
    // pixels alive while `set` reads them.
    const QImage converted = frame.convertToFormat(QImage::Format_RGBA8888);
    set(view(converted, show::PixelOrder::Rgba));
}

show::RgbColor rgb(const QColor& colour) {
    return {std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())};
}

} // namespace

bool GlRendererQt::initialize(QString* error) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        if (error)
            *error = QStringLiteral("no OpenGL context is current");
        return false;
    }
    show::GlFunctions functions;
    functions.load(lookUp, context);
    std::string why;
    const bool ok = m_renderer.initialize(functions, &why);
    if (!ok && error)
        *error = QString::fromStdString(why);
    return ok;
}

void GlRendererQt::setOld(const QImage& frame) {
    upload(frame, [this](const show::PixelView& view) { m_renderer.setOld(view); });
}

void GlRendererQt::setNew(const QImage& frame) {
    upload(frame, [this](const show::PixelView& view) { m_renderer.setNew(view); });
}

// Unlike the QImage overload this also resets the view to the whole picture, so a pan and zoom
// view has to be set again after it, as GlCanvas does before each frame.
void GlRendererQt::setOld(const show::Slide& slide) {
    m_renderer.setOld(slide.frame.view);
    m_renderer.setOldView(slide.placed, {});
}

void GlRendererQt::setNew(const show::Slide& slide) {
    m_renderer.setNew(slide.frame.view);
    m_renderer.setNewView(slide.placed, {});
}

void GlRendererQt::promoteNew() {
    m_renderer.promoteNew();
}

namespace {

show::Rect coreRect(const QRect& r) {
    // QRect counts a width or height below 1 as empty, so 0 x 10 at (5, 5) becomes a default Rect
    // and its position is dropped.
    return r.isEmpty() ? show::Rect{} : show::Rect{r.x(), r.y(), r.width(), r.height()};
}

} // namespace

void GlRendererQt::setOldView(const QRect& placed, const show::ViewRect& view) {
    m_renderer.setOldView(coreRect(placed), view);
}

void GlRendererQt::setNewView(const QRect& placed, const show::ViewRect& view) {
    m_renderer.setNewView(coreRect(placed), view);
}

void GlRendererQt::renderFadeIn(float opacity, const QSize& pixels, const QColor& background) {
    m_renderer.renderFadeIn(opacity, pixels.width(), pixels.height(), rgb(background));
}

bool GlRendererQt::prepare(int effect, QString* error) {
    std::string why;
    const bool ok = m_renderer.prepare(effect, &why);
    if (!ok && error)
        *error = QString::fromStdString(why);
    return ok;
}

void GlRendererQt::render(int effect, float progress, const QSize& pixels,
                          const QColor& background) {
    m_renderer.render(effect, progress, pixels.width(), pixels.height(), rgb(background));
}

void GlRendererQt::release() {
    m_renderer.release();
}

} // namespace parvell::engine
