#pragma once

// The show's frames on one screen, the same on both engines: which frame
// to draw now (the first picture's fade-in, a change's progress, the
// pictures' pan and zoom, the hold) and whether a frame is needed at all.
// It has no clock or thread of its own: the engine passes the time, calls
// drawFrame() whenever wantsFrame() says so, and draws through a Canvas.
//
//   Presenter presenter(canvas, {panZoom, panZoomSpanMilliseconds(showSeconds)});
//   presenter.show(slide, now);            // at once: the first picture fades in
//   presenter.setComing(next);
//   presenter.prepareChange(effect);         // as soon as the effect is known
//   presenter.startChange(effect, ms, now);  // then frames until changeDone
//   while (presenter.wantsFrame()) { result = presenter.drawFrame(now); ... }
//
// How often frames come is framesPerSecond(), which FramePacer turns into
// the time of the next one.
//
// Without motion on the canvas (Canvas::drawsMotion) pictures come at once
// and every change is a cut.

#include "showcore/Canvas.h"

#include <cstdint>
#include <optional>

namespace parvell::show {

class Presenter {
public:
    struct Settings {
        bool panZoom = false;
        // From a picture's change onto the screen to the end of its pan and
        // zoom; see panZoomSpanMilliseconds.
        std::int64_t panZoomSpanMs = 1;
    };

    // What a frame finished.
    struct FrameResult {
        bool changeDone = false; // the change is over: tell the timeline
        bool fadeDone = false;   // the first picture is fully in
    };

    Presenter(Canvas& canvas, const Settings& settings);

    // Shows a slide at once. The show's first picture fades in from the
    // background; a picture after it is the shown one made again (for a
    // new size) and goes on moving; a message stops everything moving.
    void show(const Slide& slide, std::int64_t now);
    // The slide the next change moves to.
    void setComing(const Slide& slide);
    // The next change will use `effect` (-1: a cut): the canvas makes it
    // ready while the shown picture is held (Canvas::prepareAhead).
    void prepareChange(int effect);
    // Moves to the coming slide with `effect` (-1: a cut) over
    // `milliseconds`, timed from the change's first frame so that a slow
    // first frame does not eat into it. False when it was a cut, which is
    // over at once: the coming slide is shown.
    bool startChange(int effect, int milliseconds, std::int64_t now);
    // Nothing moves any more (the show stopped).
    void stopMotion();

    // Frames keep coming: a change, the fade-in, or a picture that pans
    // and zooms.
    bool animating() const { return m_change || m_fade || m_moving; }
    // A frame is to be drawn: animating, or something changed.
    bool wantsFrame() const { return animating() || m_stillOwed; }
    // How many frames a second what moves needs: kMostFramesPerSecond
    // for a change or the fade-in, kPanZoomFramesPerSecond for pan and
    // zoom alone, 0 when nothing moves.
    int framesPerSecond() const;
    FrameResult drawFrame(std::int64_t now);

private:
    struct Motion {
        std::uint32_t serial = 0;
        std::int64_t since = 0; // its change onto the screen began
    };
    struct Change {
        int effect = -1;
        int milliseconds = 0;
        std::optional<std::int64_t> started; // its first frame
        int frames = 0;
    };
    struct Fade {
        float opacity = 0;
        std::optional<std::int64_t> lastFrame;
        int frames = 0;
        std::int64_t since = 0;
    };

    Motion nextMotion(std::int64_t now) { return {m_serial++, now}; }
    void setViews(std::int64_t now);
    void holdComing(std::int64_t now);
    void traceHold(std::int64_t now) const;
    FrameResult drawChange(std::int64_t now);
    FrameResult drawFade(std::int64_t now);
    void drawHold(std::int64_t now);

    Canvas& m_canvas;
    Settings m_settings;
    bool m_motion; // the canvas draws views and fades
    bool m_pictureShown = false;
    std::uint32_t m_serial = 0;
    Motion m_shown, m_coming;
    std::optional<Change> m_change;
    std::optional<Fade> m_fade;
    bool m_moving = false;    // the shown picture pans and zooms
    bool m_stillOwed = false; // the shown slide changed and is not drawn yet
    int m_holdFrames = 0;
    std::int64_t m_holdSince = 0;
};

} // namespace parvell::show
