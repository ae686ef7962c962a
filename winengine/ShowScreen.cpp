#include "ShowScreen.h"

#include "TextFrame.h"
#include "Trace.h"

#include <showcore/EffectTable.h>

#include <algorithm>
#include <string>

namespace parvell::win {

namespace {
bool g_firstFrameShown = false;
} // namespace

bool firstFrameShown() {
    return g_firstFrameShown;
}

ShowScreen::ShowScreen(std::shared_ptr<const ShowSource> source, show::Size size,
                       std::uint32_t seed)
    : m_source(source), m_size(size), m_order(int(source->pictures.size()), source->options.random),
      m_timeline(m_order, {int(source->pictures.size()), source->options.showSeconds(),
                           source->options.transition, seed}),
      m_worker(source) {
    m_timeline.setFrameSize({size.width, size.height});
}

ShowScreen::~ShowScreen() {
    m_timeline.stop();
}

void ShowScreen::start(std::int64_t now) {
    show::ShowStep step = m_timeline.start(now);
    if (step.request)
        m_worker.request(*step.request);
    step.request.reset();
    m_firstStep = step;
}

void ShowScreen::setCanvas(std::unique_ptr<Canvas> canvas, std::int64_t now) {
    m_canvas = std::move(canvas);
    // The window shows the background already (painted with GDI); drawing
    // it again costs a frame, which is only worth it when the first
    // picture is not here yet.
    if (WaitForSingleObject(m_worker.readyEvent(), 0) != WAIT_OBJECT_0)
        m_canvas->drawShown();
    trace("canvas ready after %lld ms", traceClockMs());
    apply(m_firstStep, now, nullptr); // such as a show without pictures saying so
}

void ShowScreen::dropCanvas() {
    m_transition.reset();
    m_canvas.reset();
}

void ShowScreen::showDamage(const std::wstring& text) {
    m_timeline.stop();
    m_transition.reset();
    if (!m_canvas)
        return;
    m_canvas->setShown(textFrame(text, m_size, m_source->options.backgroundArgb()));
    m_canvas->drawShown();
}

void ShowScreen::repaint() {
    if (m_canvas)
        m_canvas->drawShown();
}

void ShowScreen::pictureReady(std::int64_t now) {
    std::optional<PictureWorker::Result> result = m_worker.take();
    if (!result)
        return;
    if (!m_shownAny)
        trace("picture %d decoded after %lld ms", result->picture, traceClockMs());
    apply(m_timeline.pictureReady(result->token, result->ok, now), now, &result->frame);
}

void ShowScreen::tick(std::int64_t now) {
    const std::optional<std::int64_t> wake = m_timeline.wakeAt();
    if (wake && *wake <= now)
        apply(m_timeline.tick(now), now, nullptr);
}

void ShowScreen::apply(const show::ShowStep& step, std::int64_t now, show::RgbaImage* arrived) {
    using Draw = show::ShowStep::Draw;
    if (!m_canvas)
        return;
    if (step.keepArrived && arrived)
        m_canvas->setComing(*arrived);
    switch (step.draw) {
    case Draw::ShowArrived:
        if (arrived) {
            m_canvas->setShown(*arrived);
            m_canvas->drawShown();
            if (!g_firstFrameShown) {
                g_firstFrameShown = true;
                trace("first frame on screen after %lld ms", traceClockMs());
            }
            m_shownAny = true;
        }
        break;
    case Draw::StartTransition: {
        int effect = step.change.effect;
        if (effect >= 0 && !m_canvas->prepare(effect))
            effect = show::kStill;
        if (effect < 0 || step.change.milliseconds <= 0) {
            // A cut: the coming picture at once.
            m_canvas->promoteComing();
            m_canvas->drawShown();
            trace("cut");
            apply(m_timeline.transitionDone(now), now, nullptr);
            return;
        }
        trace("transition start %d \"%s\"", effect,
              show::effectTable()[std::size_t(effect)].name.c_str());
        m_transition = Transition{effect, step.change.milliseconds, now, 0};
        break;
    }
    case Draw::ShowMessage: {
        const char* text = show::showMessageText(step.message);
        trace("message: %s", text);
        const std::wstring wide(text, text + std::char_traits<char>::length(text));
        m_canvas->setShown(textFrame(wide, m_size, m_source->options.backgroundArgb()));
        m_canvas->drawShown();
        break;
    }
    case Draw::Nothing:
        break;
    }
    if (step.request)
        m_worker.request(*step.request);
}

void ShowScreen::drawFrame(std::int64_t now) {
    if (!m_transition)
        return;
    Transition& t = *m_transition;
    const float progress =
        std::clamp(float(now - t.started) / float(std::max(1, t.milliseconds)), 0.0f, 1.0f);
    if (progress >= 1.0f) {
        finishTransition(now);
        return;
    }
    m_canvas->drawTransition(t.effect, progress);
    ++t.frames;
}

void ShowScreen::finishTransition(std::int64_t now) {
    const Transition t = *m_transition;
    m_transition.reset();
    m_canvas->promoteComing();
    m_canvas->drawShown();
    const long long ms = now - t.started;
    trace("transition \"%s\" %d frames in %lld ms, %.1f fps",
          show::effectTable()[std::size_t(t.effect)].name.c_str(), t.frames, ms,
          ms > 0 ? t.frames * 1000.0 / double(ms) : 0.0);
    apply(m_timeline.transitionDone(now), now, nullptr);
}

} // namespace parvell::win
