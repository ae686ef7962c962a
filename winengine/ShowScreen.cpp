#include "ShowScreen.h"

#include "TextFrame.h"
#include "Utf16.h"

#include <showcore/Trace.h>

namespace parvell::win {

namespace {

show::ScreenShow::Hooks hooksFor(SlideWorker& worker, const show::ShowSource& source) {
    show::ScreenShow::Hooks hooks;
    hooks.load = [&worker](const show::LoadRequest& request) { worker.request(request); };
    const std::uint32_t background = source.options.backgroundArgb();
    hooks.message = [background](const char* text, show::FrameSize size) {
        show::Slide slide;
        slide.frame =
            show::sharePixels(textFrame(widen(text), {size.width, size.height}, background));
        return slide;
    };
    return hooks;
}

} // namespace

ShowScreen::ShowScreen(std::shared_ptr<const show::ShowSource> source, show::Size size,
                       std::uint32_t seed, int screen)
    : m_source(source), m_worker(source),
      m_show(source->options, int(source->pictures.size()), seed, screen, {size.width, size.height},
             hooksFor(m_worker, *source)) {}

ShowScreen::~ShowScreen() {
    m_show.detach();
}

void ShowScreen::start(std::int64_t now) {
    m_show.start(now);
}

void ShowScreen::setCanvas(std::unique_ptr<show::Canvas> canvas, std::int64_t now) {
    m_canvas = std::move(canvas);
    // The window shows the background already (painted with GDI); drawing
    // it again costs a frame, which is only worth it when the first
    // picture is not here yet.
    if (WaitForSingleObject(m_worker.readyEvent(), 0) != WAIT_OBJECT_0)
        m_canvas->drawShown();
    show::trace("canvas ready");
    m_show.attach(*m_canvas, now); // such as a show without pictures saying so
}

void ShowScreen::dropCanvas() {
    m_show.detach();
    m_canvas.reset();
}

void ShowScreen::showDamage(const char* text, std::int64_t now) {
    m_show.stopWithMessage(text, now);
}

void ShowScreen::repaint() {
    // The window's first paint comes just as the first picture is ready to
    // be drawn: one frame of background then only delays it. While frames
    // run, the next one comes at once anyway (and a still frame in the
    // middle of a fade-in would flash).
    if (!m_show.pictureOnScreen() && WaitForSingleObject(m_worker.readyEvent(), 0) == WAIT_OBJECT_0)
        return;
    if (m_canvas && !m_show.animating())
        m_canvas->drawShown();
}

void ShowScreen::pictureReady(std::int64_t now) {
    std::optional<SlideWorker::Result> result = m_worker.take();
    if (!result)
        return;
    if (!m_show.pictureOnScreen())
        show::trace("picture %d decoded", result->picture);
    m_show.pictureReady(result->token, result->ok ? &result->slide : nullptr, now);
}

void ShowScreen::drawFrame(std::int64_t now) {
    if (!m_canvas)
        return;
    m_show.drawFrame(now);
    if (m_show.pictureOnScreen())
        show::traceFirstFrame();
}

} // namespace parvell::win
