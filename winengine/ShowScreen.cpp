/*
 * Turns the timeline's steps into drawing on one window. start() requests the first picture,
 * setCanvas() later supplies something to draw on, and from then on pictureReady(), tick() and the
 * end of a transition each get a ShowStep that apply() carries out. apply() sets up m_transition,
 * m_fadeStarted and m_moving; drawFrame() advances them and, when a transition is over, goes back
 * to the timeline for the next step. Without a canvas steps are dropped.
 */
#include "ShowScreen.h"

#include "TextFrame.h"
#include "Trace.h"

#include <showcore/EffectTable.h>
#include <showcore/PanZoom.h>

#include <algorithm>
#include <string>

namespace parvell::win {

namespace {

// Shared by all screens, so only the first picture of the whole process is traced. It never goes
// back to false.
bool g_firstFrameShown = false;

// How long the first picture takes to come up from the background.
constexpr std::int64_t kFadeInMilliseconds = 600;

// A frame of text: no picture on it moves, no caption.
ScreenPicture asPicture(show::RgbaImage frame) {
    ScreenPicture picture;
    picture.frame = std::move(frame);
    return picture;
}

void noteFirstFrame() {
    if (g_firstFrameShown)
        return;
    g_firstFrameShown = true;
    trace("first frame on screen after %lld ms", traceClockMs());
}

} // namespace

bool firstFrameShown() {
    return g_firstFrameShown;
}

// Members are built in the order the class declares them, so m_order is complete when m_timeline
// receives it.
ShowScreen::ShowScreen(std::shared_ptr<const ShowSource> source, show::Size size,
                       std::uint32_t seed, int screen)
    : m_source(source), m_size(size), m_order(int(source->pictures.size()), source->options.random,
                                              seed, screen, source->options.ownPicturePerScreen),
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
    // The request is already with the worker; left in the stored step, it would be sent a second
    // time when setCanvas() applies it.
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

// With the canvas gone animating() is false and apply() returns at once, so a picture that still
// arrives neither draws nor leads to another request.
void ShowScreen::dropCanvas() {
    m_transition.reset();
    m_fadeStarted.reset();
    m_moving = false;
    m_canvas.reset();
}

// The timeline is stopped and all three kinds of movement are cleared first, so no later frame
// draws over the message.
void ShowScreen::showDamage(const std::wstring& text) {
    m_timeline.stop();
    m_transition.reset();
    m_fadeStarted.reset();
    m_moving = false;
    if (!m_canvas)
        return;
    m_canvas->setShown(asPicture(textFrame(text, m_size, m_source->options.backgroundArgb())));
    m_canvas->drawShown();
}

void ShowScreen::repaint() {
    // The window's first paint comes just as the first picture is ready to
    // be drawn: one frame of background then only delays it. While frames
    // run, the next one comes at once anyway (and a still frame in the
    // middle of a fade-in would flash).
    if (!m_shownAny && WaitForSingleObject(m_worker.readyEvent(), 0) == WAIT_OBJECT_0)
        return;
    if (m_canvas && !animating())
        m_canvas->drawShown();
}

// The worker may have nothing to hand over, which is no error. A failed decode is passed on as
// well, with ok false, and the timeline decides what follows.
void ShowScreen::pictureReady(std::int64_t now) {
    std::optional<PictureWorker::Result> result = m_worker.take();
    if (!result)
        return;
    if (!m_shownAny)
        trace("picture %d decoded after %lld ms", result->picture, traceClockMs());
    apply(m_timeline.pictureReady(result->token, result->ok, now), now, &result->image);
}

// May be called on every turn of the loop: the timeline is only asked for a step once its wake
// time has come.
void ShowScreen::tick(std::int64_t now) {
    const std::optional<std::int64_t> wake = m_timeline.wakeAt();
    if (wake && *wake <= now)
        apply(m_timeline.tick(now), now, nullptr);
}

// Expects the picture to be set as the shown one already. A canvas that can draw motion starts the
// fade-in with a frame at opacity 0; any other shows the picture whole at once. m_moving is set
// before that frame so that setViews() takes effect in it.
void ShowScreen::showFirst(std::int64_t now) {
    m_shownAny = true;
    m_shownMotion = nextMotion(now);
    m_moving = m_source->options.panZoom && m_canvas->drawsMotion();
    m_holdFrames = 0;
    m_holdSince = now;
    if (m_canvas->drawsMotion()) {
        m_fadeStarted = now;
        drawFrame(now);
    } else {
        m_canvas->drawShown();
        trace("first picture whole after %lld ms", traceClockMs());
    }
    noteFirstFrame();
}

void ShowScreen::apply(const show::ShowStep& step, std::int64_t now, ScreenPicture* arrived) {
    using Draw = show::ShowStep::Draw;
    if (!m_canvas)
        return;
    // The coming picture must be in place before the switch, as a cut promotes it at once.
    if (step.keepArrived && arrived)
        m_canvas->setComing(*arrived);
    switch (step.draw) {
    case Draw::ShowArrived:
        if (arrived) {
            m_canvas->setShown(*arrived);
            // The first picture fades in; a later one arriving here is the
            // shown one made again for a new size, and carries on moving.
            if (!m_shownAny)
                showFirst(now);
            else
                drawStill(now);
        }
        break;
    case Draw::StartTransition: {
        // An effect the canvas cannot prepare is swapped for show::kStill; a negative effect goes
        // on to the cut below.
        int effect = step.change.effect;
        if (effect >= 0 && !m_canvas->prepare(effect))
            effect = show::kStill;
        // Reports the hold that ends here: 300 frames in 5000 ms is 60.0 fps.
        if (m_holdFrames > 0) {
            const long long ms = now - m_holdSince;
            trace("hold %d frames in %lld ms, %.1f fps", m_holdFrames, ms,
                  ms > 0 ? m_holdFrames * 1000.0 / double(ms) : 0.0);
        }
        // drawFrame() looks at the transition first, so a fade-in left running would come back
        // once the transition is over.
        m_fadeStarted.reset();
        // The coming picture's motion counts from the start of the change, not from its end, so it
        // already moves while it appears and does not jump when it becomes the shown one.
        m_comingMotion = nextMotion(now);
        if (effect < 0 || step.change.milliseconds <= 0) {
            // A cut: the coming picture at once.
            holdComing(now);
            trace("cut");
            // A cut is over as soon as it is drawn, so the timeline is told now and its next step
            // is carried out by a nested apply().
            apply(m_timeline.transitionDone(now), now, nullptr);
            return;
        }
        trace("transition start %d \"%s\"", effect,
              show::effectTable()[std::size_t(effect)].name.c_str());
        // Nothing is drawn yet: this makes animating() true, and the loop then calls drawFrame()
        // for the frames.
        m_transition = Transition{effect, step.change.milliseconds, now, 0};
        break;
    }
    case Draw::ShowMessage: {
        const char* text = show::showMessageText(step.message);
        trace("message: %s", text);
        // Each char is widened on its own, which suits plain ASCII text.
        const std::wstring wide(text, text + std::char_traits<char>::length(text));
        m_fadeStarted.reset();
        m_moving = false;
        m_canvas->setShown(asPicture(textFrame(wide, m_size, m_source->options.backgroundArgb())));
        m_canvas->drawShown();
        break;
    }
    case Draw::Nothing:
        break;
    }
    if (step.request)
        m_worker.request(*step.request);
}

// Each picture's place in its pan and zoom is its age divided by the span: 2000 ms into a span of
// 8000 ms gives 0.25. The serial tells panZoomView which picture's motion is meant.
void ShowScreen::setViews(std::int64_t now) {
    if (!m_moving)
        return;
    const double span = double(show::panZoomSpanMilliseconds(m_source->options.showSeconds()));
    const auto view = [&](const Motion& m) {
        return show::panZoomView(m.serial, double(now - m.since) / span);
    };
    m_canvas->setViews(view(m_shownMotion), view(m_comingMotion));
}

void ShowScreen::drawStill(std::int64_t now) {
    setViews(now);
    m_canvas->drawShown();
}

// Draws one frame of whatever runs, a transition before a fade-in before a plain hold. Progress
// comes from the clock and not from a frame count, so slow drawing skips frames but does not
// stretch the change: 200 ms into 800 ms is 0.25.
void ShowScreen::drawFrame(std::int64_t now) {
    if (m_transition) {
        Transition& t = *m_transition;
        const float progress =
            std::clamp(float(now - t.started) / float(std::max(1, t.milliseconds)), 0.0f, 1.0f);
        if (progress >= 1.0f) {
            finishTransition(now);
            return;
        }
        setViews(now);
        m_canvas->drawTransition(t.effect, progress);
        ++t.frames;
        return;
    }
    if (m_fadeStarted) {
        const float opacity =
            std::clamp(float(now - *m_fadeStarted) / float(kFadeInMilliseconds), 0.0f, 1.0f);
        setViews(now);
        m_canvas->drawFadeIn(opacity);
        ++m_holdFrames;
        // The full-opacity frame has been drawn by now, so the fade-in ends on the whole picture.
        if (opacity >= 1.0f) {
            m_fadeStarted.reset();
            trace("fade-in from the background: %d frames in %lld ms", m_holdFrames,
                  static_cast<long long>(now - m_holdSince));
            trace("first picture whole after %lld ms", traceClockMs());
        }
        return;
    }
    drawStill(now);
    ++m_holdFrames;
    // Once its time is over a picture that stays (the only one) stays still.
    if (m_moving &&
        now - m_shownMotion.since >= show::panZoomSpanMilliseconds(m_source->options.showSeconds()))
        m_moving = false;
}

// Used by cuts and finished transitions alike. The motion moves over with its start time, so it
// carries on where the change left it, while the hold counters start afresh.
void ShowScreen::holdComing(std::int64_t now) {
    m_canvas->promoteComing();
    m_shownMotion = m_comingMotion;
    m_moving = m_source->options.panZoom && m_canvas->drawsMotion();
    m_holdFrames = 0;
    m_holdSince = now;
    drawStill(now);
}

void ShowScreen::finishTransition(std::int64_t now) {
    // Copied because the reset below destroys the original, and the trace still needs its numbers.
    const Transition t = *m_transition;
    m_transition.reset();
    holdComing(now);
    const long long ms = now - t.started;
    trace("transition \"%s\" %d frames in %lld ms, %.1f fps",
          show::effectTable()[std::size_t(t.effect)].name.c_str(), t.frames, ms,
          ms > 0 ? t.frames * 1000.0 / double(ms) : 0.0);
    // This comes last because the next step may start a new transition, which a later reset would
    // wipe out.
    apply(m_timeline.transitionDone(now), now, nullptr);
}

} // namespace parvell::win
