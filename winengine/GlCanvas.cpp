#include "GlCanvas.h"

#include "Trace.h"

#include <showcore/EffectTable.h>

namespace parvell::win {

namespace {

void* lookUp(const char* name, void*) {
    return WglContext::procAddress(name);
}

} // namespace

GlCanvas::GlCanvas(HWND hwnd, std::uint32_t backgroundArgb)
    : m_hwnd(hwnd), m_background{std::uint8_t(backgroundArgb >> 16),
                                 std::uint8_t(backgroundArgb >> 8), std::uint8_t(backgroundArgb)} {}

GlCanvas::~GlCanvas() {
    if (m_context.makeCurrent())
        m_renderer.release();
}

std::unique_ptr<GlCanvas> GlCanvas::create(HWND hwnd, std::uint32_t backgroundArgb,
                                           std::string* why) {
    std::unique_ptr<GlCanvas> canvas(new GlCanvas(hwnd, backgroundArgb));
    if (!canvas->m_context.create(hwnd, why))
        return nullptr;
    trace("context after %lld ms", traceClockMs());
    if (!canvas->m_gl.load(lookUp, nullptr)) {
        *why = "OpenGL lacks " + canvas->m_gl.missing;
        return nullptr;
    }
    if (!canvas->m_renderer.initialize(canvas->m_gl, why))
        return nullptr;
    return canvas;
}

void GlCanvas::setShown(const show::RgbaImage& frame) {
    m_context.makeCurrent();
    m_renderer.setOld(frame);
}

void GlCanvas::setComing(const show::RgbaImage& frame) {
    m_context.makeCurrent();
    m_renderer.setNew(frame);
}

bool GlCanvas::prepare(int effect) {
    m_context.makeCurrent();
    return m_renderer.prepare(effect);
}

void GlCanvas::draw(int effect, float progress) {
    m_context.makeCurrent();
    RECT area;
    GetClientRect(m_hwnd, &area);
    m_renderer.render(effect, progress, area.right - area.left, area.bottom - area.top,
                      m_background);
    m_context.swapBuffers();
}

void GlCanvas::drawTransition(int effect, float progress) {
    draw(effect, progress);
}

void GlCanvas::promoteComing() {
    m_context.makeCurrent();
    m_renderer.promoteNew();
}

void GlCanvas::drawShown() {
    draw(show::kStill, 0.0f);
}

} // namespace parvell::win
