/*
 * Decides what each frame of one screen shows and draws it through the Canvas. show() and
 * startChange() set up the state; drawFrame() then draws one frame of what is running, a change
 * before a fade-in and a fade-in before the plain hold. A change ends in holdComing(), which makes
 * the coming slide the shown one. All times come from the caller and are subtracted from each
 * other, so they must share one clock.
 */
#include "showcore/Presenter.h"

#include "showcore/EffectTable.h"
#include "showcore/EngineTexts.h"
#include "showcore/FramePacer.h"
#include "showcore/Trace.h"

#include <algorithm>

namespace parvell::show {

namespace {

// The fade-in's first frame: one display frame's worth of it, so that the
// picture is seen on its way at once.
constexpr float kFirstFadeStep = 1.f / 36.f;

const char* effectName(int effect) {
    return effect >= 0 && std::size_t(effect) < effectTable().size()
               ? effectTable()[std::size_t(effect)].name.c_str()
               : "cut";
}

double perSecond(int frames, std::int64_t ms) {
    return ms > 0 ? frames * 1000.0 / double(ms) : 0.0;
}

} // namespace

Presenter::Presenter(Canvas& canvas, const Settings& settings)
    : m_canvas(canvas), m_settings(settings), m_motion(canvas.drawsMotion()) {
    // setViews divides by the span, so it is kept at 1 or more.
    m_settings.panZoomSpanMs = std::max<std::int64_t>(1, m_settings.panZoomSpanMs);
}

void Presenter::show(const Slide& slide, std::int64_t now) {
    m_canvas.setShown(slide);
    m_stillOwed = true;
    if (!slide.isPicture()) {
        stopMotion();
        return;
    }
    if (m_pictureShown)
        return; // made again for a new size: it goes on as it was
    m_pictureShown = true;
    m_shown = nextMotion(now);
    m_moving = m_settings.panZoom && m_motion;
    m_holdFrames = 0;
    m_holdSince = now;
    if (m_motion)
        m_fade = Fade{0.f, std::nullopt, 0, now};
    else
        trace("first picture whole");
}

void Presenter::setComing(const Slide& slide) {
    m_canvas.setComing(slide);
}

void Presenter::prepareChange(int effect) {
    if (effect >= 0 && m_motion)
        m_canvas.prepareAhead(effect);
}

int Presenter::framesPerSecond() const {
    if (m_change || m_fade)
        return kMostFramesPerSecond;
    return m_moving ? kPanZoomFramesPerSecond : 0;
}

bool Presenter::startChange(int effect, int milliseconds, std::int64_t now) {
    traceHold(now);
    // A fade-in still running is dropped; drawFrame would otherwise come back to it after the
    // change.
    m_fade.reset();
    // Taken for a cut as well, since holdComing copies m_coming into m_shown.
    m_coming = nextMotion(now);
    // The canvas is asked last, so it prepares nothing for a change that is a cut anyway. If it
    // cannot prepare the effect, the change becomes a cut.
    if (effect < 0 || milliseconds <= 0 || !m_motion || !m_canvas.prepare(effect)) {
        trace("cut");
        holdComing(now);
        return false;
    }
    trace("transition start %d \"%s\"", effect, effectName(effect));
    m_change = Change{effect, milliseconds, std::nullopt, 0};
    return true;
}

void Presenter::stopMotion() {
    m_change.reset();
    m_fade.reset();
    m_moving = false;
}

void Presenter::holdComing(std::int64_t now) {
    m_canvas.promoteComing();
    // Serial and start time are kept, so the pan and zoom go on from where the change left them.
    m_shown = m_coming;
    m_moving = m_settings.panZoom && m_motion;
    m_holdFrames = 0;
    m_holdSince = now;
    m_stillOwed = true;
}

void Presenter::traceHold(std::int64_t now) const {
    if (m_holdFrames > 0)
        trace("hold %d frames in %lld ms, %.1f fps", m_holdFrames,
              static_cast<long long>(now - m_holdSince),
              perSecond(m_holdFrames, now - m_holdSince));
}

void Presenter::setViews(std::int64_t now) {
    if (!m_settings.panZoom || !m_motion)
        return;
    // How far a picture is on its way: with a span of 10000 ms, one that began at 2000 is at 0.5
    // at 7000.
    const auto view = [&](const Motion& m) {
        return panZoomView(m.serial, double(now - m.since) / double(m_settings.panZoomSpanMs));
    };
    m_canvas.setViews(view(m_shown), view(m_coming));
}

Presenter::FrameResult Presenter::drawFrame(std::int64_t now) {
    // Cleared before drawing: a change that ends in this frame sets it again through holdComing.
    m_stillOwed = false;
    if (m_change)
        return drawChange(now);
    if (m_fade)
        return drawFade(now);
    drawHold(now);
    return {};
}

Presenter::FrameResult Presenter::drawChange(std::int64_t now) {
    Change& c = *m_change;
    if (!c.started)
        c.started = now;
    const std::int64_t elapsed = now - *c.started;
    // A 1000 ms change whose first frame came at 5000 draws progress 0 then and 0.25 at 5250; a
    // frame at 6000 or later ends it and draws the hold instead.
    if (elapsed >= c.milliseconds) {
        // Copied because c refers into m_change, which is emptied next, while the trace still
        // needs its numbers.
        const Change done = c;
        m_change.reset();
        holdComing(now);
        drawHold(now);
        trace("transition \"%s\" %d frames in %lld ms, %.1f fps", effectName(done.effect),
              done.frames, static_cast<long long>(elapsed), perSecond(done.frames, elapsed));
        FrameResult result;
        result.changeDone = true;
        return result;
    }
    setViews(now);
    m_canvas.drawTransition(c.effect, float(elapsed) / float(c.milliseconds));
    ++c.frames;
    return {};
}

Presenter::FrameResult Presenter::drawFade(std::int64_t now) {
    Fade& f = *m_fade;
    if (!f.lastFrame) {
        f.opacity = kFirstFadeStep;
    } else {
        // A long gap between frames counts as the longest step at most, so the fade does not jump;
        // a time that went back adds nothing.
        const std::int64_t step =
            std::clamp<std::int64_t>(now - *f.lastFrame, 0, kFadeInLongestStepMilliseconds);
        f.opacity = std::min(1.f, f.opacity + float(step) / float(kFadeInMilliseconds));
    }
    f.lastFrame = now;
    ++f.frames;
    setViews(now);
    m_canvas.drawFadeIn(f.opacity);
    ++m_holdFrames;
    if (f.opacity < 1.f)
        return {};
    trace("fade-in from the background: %d frames in %lld ms", f.frames,
          static_cast<long long>(now - f.since));
    trace("first picture whole");
    m_fade.reset();
    FrameResult result;
    result.fadeDone = true;
    return result;
}

void Presenter::drawHold(std::int64_t now) {
    // Drawn before the end is checked, so the picture gets a frame at the end of its way before it
    // stops moving.
    setViews(now);
    m_canvas.drawShown();
    ++m_holdFrames;
    // Once its way is over a picture held alone stays where it is.
    if (m_moving && now - m_shown.since >= m_settings.panZoomSpanMs)
        m_moving = false;
}

} // namespace parvell::show
