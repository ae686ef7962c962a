/*
 * Draws the show through an OpenGL renderer that holds an old and a new picture, each with a
 * placed rectangle, a view and a caption. Pictures are handed over by setShown and setComing,
 * drawn any number of times, and swapped by promoteComing. Each step first makes this window's
 * context current, since OpenGL calls act on whichever context the thread has current.
 */
#include "GlCanvas.h"

#include "Trace.h"

#include <showcore/EffectTable.h>

namespace parvell::win {

namespace {

void* lookUp(const char* name, void*) {
    return WglContext::procAddress(name);
}

// The view borrows the image's pixels, so the image must outlive its use. Rows are packed without
// padding, four bytes a pixel.
show::PixelView pixelView(const show::RgbaImage& image) {
    if (image.isNull())
        return {};
    return {image.pixels.data(), image.width, image.height, std::ptrdiff_t(image.width) * 4,
            show::PixelOrder::Rgba};
}

} // namespace

GlCanvas::GlCanvas(HWND hwnd, std::uint32_t backgroundArgb)
    : m_hwnd(hwnd), m_background{std::uint8_t(backgroundArgb >> 16),
                                 std::uint8_t(backgroundArgb >> 8), std::uint8_t(backgroundArgb)} {}

GlCanvas::~GlCanvas() {
    // OpenGL objects can only be freed with their context current; when that fails, the release is
    // skipped. The failing returns of create come through here too.
    if (m_context.makeCurrent())
        m_renderer.release();
}

std::unique_ptr<GlCanvas> GlCanvas::create(HWND hwnd, std::uint32_t backgroundArgb,
                                           std::string* why) {
    std::unique_ptr<GlCanvas> canvas(new GlCanvas(hwnd, backgroundArgb));
    if (!canvas->m_context.create(hwnd, why))
        return nullptr;
    trace("context after %lld ms", traceClockMs());
    // The order is fixed: functions can be looked up only once a context exists, and the renderer
    // needs them loaded.
    if (!canvas->m_gl.load(lookUp, nullptr)) {
        *why = "OpenGL lacks " + canvas->m_gl.missing;
        return nullptr;
    }
    if (!canvas->m_renderer.initialize(canvas->m_gl, why))
        return nullptr;
    return canvas;
}

show::Size GlCanvas::size() const {
    RECT area;
    GetClientRect(m_hwnd, &area);
    return {area.right - area.left, area.bottom - area.top};
}

void GlCanvas::setShown(const ScreenPicture& picture) {
    m_context.makeCurrent();
    m_renderer.setOld(picture.frame);
    // Kept because setViews receives only the views and must pass the rectangle along with them.
    m_shownPlaced = picture.placed;
    m_renderer.setOldView(picture.placed, {});
    m_renderer.setOldCaption(pixelView(picture.caption), picture.captionX, picture.captionY);
}

void GlCanvas::setComing(const ScreenPicture& picture) {
    m_context.makeCurrent();
    m_renderer.setNew(picture.frame);
    m_comingPlaced = picture.placed;
    m_renderer.setNewView(picture.placed, {});
    m_renderer.setNewCaption(pixelView(picture.caption), picture.captionX, picture.captionY);
}

void GlCanvas::setViews(const show::ViewRect& shown, const show::ViewRect& coming) {
    m_context.makeCurrent();
    m_renderer.setOldView(m_shownPlaced, shown);
    m_renderer.setNewView(m_comingPlaced, coming);
}

bool GlCanvas::prepare(int effect) {
    m_context.makeCurrent();
    return m_renderer.prepare(effect);
}

void GlCanvas::draw(int effect, float progress) {
    m_context.makeCurrent();
    // Read anew for each frame, so a resized window is drawn at its present size.
    const show::Size area = size();
    m_renderer.render(effect, progress, area.width, area.height, m_background);
    m_context.swapBuffers();
}

void GlCanvas::drawTransition(int effect, float progress) {
    draw(effect, progress);
}

void GlCanvas::drawFadeIn(float opacity) {
    m_context.makeCurrent();
    const show::Size area = size();
    m_renderer.renderFadeIn(opacity, area.width, area.height, m_background);
    m_context.swapBuffers();
}

void GlCanvas::promoteComing() {
    m_context.makeCurrent();
    m_renderer.promoteNew();
    // The rectangle must follow its picture, or the next setViews would pair the promoted picture
    // with the previous one's placement.
    m_shownPlaced = m_comingPlaced;
    m_comingPlaced = {};
}

void GlCanvas::drawShown() {
    draw(show::kStill, 0.0f);
}

} // namespace parvell::win
