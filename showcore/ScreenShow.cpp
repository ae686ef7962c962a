/*
 * Carries out the timeline's decisions on one screen. Each event (start, a decoded picture, a
 * tick, a finished change) is passed to the timeline, and the step it returns goes through
 * apply(), which hands over the coming slide, draws and then sends the load request. While no
 * canvas is attached, the coming slide and the last thing to draw are kept, and attach() plays
 * them back. A cut is over at once, so draw() may call apply() again with the timeline's next
 * step.
 */
#include "showcore/ScreenShow.h"

#include "showcore/PanZoom.h"

#include <algorithm>
#include <utility>

namespace parvell::show {

// The timeline is constructed from m_order, so m_order must stay declared before it. Both get the
// same screen seed.
ScreenShow::ScreenShow(const ShowOptions& options, int pictureCount, std::uint32_t seed, int screen,
                       FrameSize size, Hooks hooks)
    : m_hooks(std::move(hooks)), m_size(size),
      m_order(pictureCount, options.random, screenSeed(seed, screen, options.ownPicturePerScreen),
              screen, options.ownPicturePerScreen),
      m_timeline(m_order, {pictureCount, options.showSeconds(), options.transition,
                           screenSeed(seed, screen, options.ownPicturePerScreen)}),
      m_presenting{options.panZoom, panZoomSpanMilliseconds(options.showSeconds())} {
    m_timeline.setFrameSize(size);
}

ScreenShow::~ScreenShow() {
    m_timeline.stop();
}

void ScreenShow::start(std::int64_t now) {
    apply(m_timeline.start(now), nullptr, now);
}

void ScreenShow::attach(Canvas& canvas, std::int64_t now) {
    m_canvas = &canvas;
    m_presenter = std::make_unique<Presenter>(canvas, m_presenting);
    // The coming slide goes to the canvas first, because the pending step may be the change that
    // moves to it. The exchanges empty the kept values, so a later attach does not play them
    // again.
    if (auto coming = std::exchange(m_coming, std::nullopt)) {
        m_presenter->setComing(*coming);
        m_presenter->prepareChange(m_comingEffect);
    }
    if (auto step = std::exchange(m_pendingStep, std::nullopt)) {
        const std::optional<Slide> slide = std::exchange(m_pendingSlide, std::nullopt);
        draw(*step, slide ? &*slide : nullptr, now);
    }
}

void ScreenShow::detach() {
    // The presenter holds a reference to the canvas, so it goes first. Without it, draw() keeps
    // steps for the next attach.
    m_presenter.reset();
    m_canvas = nullptr;
}

void ScreenShow::requestLoad(const LoadRequest& request) {
    // Only the first picture goes ahead of the first frame on screen.
    if (!m_pictureOnScreen && m_timeline.shown() >= 0) {
        // A later request overwrites this one, so drawFrame passes on just the newest.
        m_heldRequest = request;
        return;
    }
    if (m_hooks.load)
        m_hooks.load(request);
}

void ScreenShow::apply(const ShowStep& step, const Slide* arrived, std::int64_t now) {
    if (step.keepArrived && arrived) {
        // Handed to the canvas at once, with the effect that will bring it
        // in, so that both are ready (an OpenGL texture and program, say)
        // long before its change comes.
        if (m_presenter) {
            m_presenter->setComing(*arrived);
            m_presenter->prepareChange(step.change.effect);
        } else {
            m_coming = *arrived;
            m_comingEffect = step.change.effect;
        }
    }
    draw(step, arrived, now);
    if (step.request)
        requestLoad(*step.request);
}

void ScreenShow::draw(const ShowStep& step, const Slide* arrived, std::int64_t now) {
    using Draw = ShowStep::Draw;
    if (step.draw == Draw::Nothing)
        return;
    if (!m_presenter) {
        // Only the drawing is kept, since apply() deals with the request and the coming slide
        // itself. A newer step replaces an older one together with its slide, which is copied
        // because the pointer is the caller's.
        ShowStep pending = step;
        pending.request.reset();
        pending.keepArrived = false;
        m_pendingStep = pending;
        m_pendingSlide.reset();
        if (arrived)
            m_pendingSlide = *arrived;
        return;
    }
    switch (step.draw) {
    case Draw::ShowArrived:
        if (arrived)
            m_presenter->show(*arrived, now);
        break;
    case Draw::StartTransition:
        // After a cut no frame will report changeDone, so the timeline is told here.
        if (!m_presenter->startChange(step.change.effect, step.change.milliseconds, now))
            apply(m_timeline.transitionDone(now), nullptr, now);
        break;
    case Draw::ShowMessage:
        if (m_hooks.message)
            m_presenter->show(m_hooks.message(showMessageText(step.message), m_size), now);
        break;
    case Draw::Nothing:
        break;
    }
}

void ScreenShow::pictureReady(int token, const Slide* slide, std::int64_t now) {
    apply(m_timeline.pictureReady(token, slide != nullptr, now), slide, now);
}

// The earlier of the two times: with the timeline due at 12000 and the size settling at 9250, it
// is 9250.
std::optional<std::int64_t> ScreenShow::wakeAt() const {
    std::optional<std::int64_t> at = m_timeline.wakeAt();
    if (m_settleAt)
        at = at ? std::min(*at, *m_settleAt) : *m_settleAt;
    return at;
}

void ScreenShow::tick(std::int64_t now) {
    if (m_settleAt && *m_settleAt <= now) {
        m_settleAt.reset();
        apply(m_timeline.sizeSettled(now), nullptr, now);
    }
    // Read only now, as the settled size may have changed the timeline's next time. Both parts can
    // run in one call.
    const std::optional<std::int64_t> wake = m_timeline.wakeAt();
    if (wake && *wake <= now)
        apply(m_timeline.tick(now), nullptr, now);
}

void ScreenShow::setFrameSize(FrameSize size, std::int64_t now) {
    if (size == m_size)
        return;
    m_size = size;
    m_timeline.setFrameSize(size);
    // Each new size starts the wait again: changes at 1000 and 1100 settle at 1350. With no
    // picture shown yet there is nothing to make again.
    if (m_timeline.shown() >= 0)
        m_settleAt = now + kResizeSettleMs;
}

void ScreenShow::stopWithMessage(const char* text, std::int64_t now) {
    m_timeline.stop();
    m_settleAt.reset();
    // Dropped so that drawFrame does not ask for another picture after the stop.
    m_heldRequest.reset();
    m_coming.reset();
    if (!m_hooks.message)
        return;
    const Slide message = m_hooks.message(text, m_size);
    if (m_presenter) {
        m_presenter->stopMotion();
        m_presenter->show(message, now);
    } else {
        // The message slide is already made, so it waits for the canvas as an arrived slide would.
        ShowStep step;
        step.draw = ShowStep::Draw::ShowArrived;
        m_pendingStep = step;
        m_pendingSlide = message;
    }
}

// Needs a presenter: nextFrameAt and drawFrame both check for one before calling this.
int ScreenShow::framesPerSecond() const {
    const int moving = m_presenter->framesPerSecond();
    if (moving <= 0 || moving >= kMostFramesPerSecond)
        return moving;
    // A change due before the next frame at this pace: frames at the
    // change's pace already, so that its first one follows the hold's last
    // as closely as its own frames follow each other.
    const std::optional<std::int64_t> change = m_timeline.wakeAt();
    const bool vsync = m_canvas && m_canvas->vsync();
    if (m_timeline.phase() == ShowPhase::NextReady && change &&
        *change <= m_pacer.nextFrameAt(moving, vsync))
        return kMostFramesPerSecond;
    return moving;
}

std::optional<std::int64_t> ScreenShow::nextFrameAt() const {
    if (!wantsFrame())
        return std::nullopt;
    return m_pacer.nextFrameAt(framesPerSecond(), m_canvas && m_canvas->vsync());
}

Presenter::FrameResult ScreenShow::drawFrame(std::int64_t now) {
    if (!m_presenter)
        return {};
    // Paced by what moved up to this frame: a change's first frame starts
    // a run of the change's pace.
    m_pacer.frameDrawn(now, framesPerSecond(), m_canvas && m_canvas->vsync());
    const Presenter::FrameResult result = m_presenter->drawFrame(now);
    if (!m_presenter->animating())
        m_pacer.stop();
    if (!m_pictureOnScreen && m_timeline.shown() >= 0) {
        // Set before the held request is sent, or requestLoad would hold it again.
        m_pictureOnScreen = true;
        if (auto held = std::exchange(m_heldRequest, std::nullopt))
            requestLoad(*held);
    }
    // Told to the timeline only after the frame is drawn, since the step it returns may start new
    // work on the presenter.
    if (result.changeDone)
        apply(m_timeline.transitionDone(now), nullptr, now);
    return result;
}

} // namespace parvell::show
