/*
 * Draws slides in the window with OpenGL. A call that hands over a picture or draws first makes
 * the window's context current, then passes the work to the renderer, and a draw ends by swapping
 * the buffers. Where each picture lies on its frame is remembered from setShown and setComing,
 * because setViews has to pass it again with every new pair of views. Effects are compiled ahead
 * in a second context, on a hidden window, so that the drawing thread need not wait for them.
 */
#include "GlCanvas.h"

#include <showcore/Trace.h>

#include <showcore/EffectTable.h>

namespace parvell::win {

namespace {

void* lookUp(const char* name, void*) {
    return WglContext::procAddress(name);
}

} // namespace

// The alpha byte is dropped: 0xFF102030 becomes red 16, green 32, blue 48.
GlCanvas::GlCanvas(HWND hwnd, std::uint32_t backgroundArgb)
    : m_hwnd(hwnd), m_background{std::uint8_t(backgroundArgb >> 16),
                                 std::uint8_t(backgroundArgb >> 8), std::uint8_t(backgroundArgb)} {}

GlCanvas::~GlCanvas() {
    // Its thread uses the window.
    m_warmer.reset();
    if (m_warmWindow)
        DestroyWindow(m_warmWindow);
    // The renderer's OpenGL objects can be freed only in their own context, so the release is
    // skipped when that context cannot be made current.
    if (m_context.makeCurrent())
        m_renderer.release();
}

std::unique_ptr<GlCanvas> GlCanvas::create(HWND hwnd, std::uint32_t backgroundArgb,
                                           std::string* why) {
    std::unique_ptr<GlCanvas> canvas(new GlCanvas(hwnd, backgroundArgb));
    // The order is fixed: wgl finds function addresses through a context, and the renderer is
    // built on the functions loaded from it. A failure at any step destroys the half-made canvas.
    if (!canvas->m_context.create(hwnd, why))
        return nullptr;
    show::trace("context");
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

void GlCanvas::setShown(const show::Slide& slide) {
    m_context.makeCurrent();
    m_renderer.setOld(slide.frame.view);
    m_shownPlaced = slide.placed;
    m_renderer.setOldView(slide.placed, {});
}

void GlCanvas::setComing(const show::Slide& slide) {
    // A null frame has no byte order worth keeping, so the last known one stays for prepareAhead.
    if (!slide.frame.isNull())
        m_comingOrder = slide.frame.view.order;
    m_context.makeCurrent();
    m_renderer.setNew(slide.frame.view);
    m_comingPlaced = slide.placed;
    m_renderer.setNewView(slide.placed, {});
}

void GlCanvas::setViews(const show::ViewRect& shown, const show::ViewRect& coming) {
    // Stays set from the first call on, so every later prepareAhead asks for the effect as drawn
    // with views.
    m_viewsSet = true;
    m_context.makeCurrent();
    m_renderer.setOldView(m_shownPlaced, shown);
    m_renderer.setNewView(m_comingPlaced, coming);
}

bool GlCanvas::prepare(int effect) {
    m_context.makeCurrent();
    return m_renderer.prepare(effect);
}

void GlCanvas::prepareAhead(int effect) {
    if (!m_warmer) {
        // Made on this thread, whose message loop answers for it; never
        // shown, it is there only for its pixel format, the same as the
        // screen's.
        static const wchar_t* const kClass = [] {
            WNDCLASSW wc = {};
            wc.style = CS_OWNDC;
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"ParvellEffectWarmer";
            RegisterClassW(&wc);
            return wc.lpszClassName;
        }();
        m_warmWindow = CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
        m_warmer = std::make_unique<show::EffectWarmer>(
            show::EffectWarmer::Hooks{[this](show::GlFunctions& gl) { return beginWarming(gl); },
                                      [this] { m_warmContext.reset(); }});
    }
    // Pan and zoom draws the change with views.
    m_warmer->warm(effect, m_viewsSet, m_comingOrder);
}

// False when there is no hidden window, no context or a function is missing; the reason is
// dropped, as the show can go on without warming.
bool GlCanvas::beginWarming(show::GlFunctions& gl) {
    if (!m_warmWindow)
        return false;
    m_warmContext = std::make_unique<WglContext>();
    std::string why;
    return m_warmContext->create(m_warmWindow, &why) && gl.load(lookUp, nullptr);
}

void GlCanvas::draw(int effect, float progress) {
    m_context.makeCurrent();
    // Asked anew for every draw, so a resized window is filled at its new size.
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
    // The placement moves along with the renderer's picture; otherwise the next setViews would
    // apply the old picture's placement to the new one.
    m_shownPlaced = m_comingPlaced;
    m_comingPlaced = {};
}

void GlCanvas::drawShown() {
    draw(show::kStill, 0.0f);
}

} // namespace parvell::win
