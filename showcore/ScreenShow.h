#pragma once

// One screen's show, the same on both engines: the timeline's decisions
// (showcore/ShowTimeline.h) carried out on a canvas through the Presenter.
// The engine gives it the time, decodes the pictures it asks for on a
// thread of its own, and draws whenever wantsFrame() says so:
//
//   ScreenShow show(options, pictureCount, seed, screen, size, {load, message});
//   show.start(now);                 // the first picture is asked for at once
//   show.attach(canvas, now);        // may come later: the window takes a while
//   decoder finished:    show.pictureReady(token, &slide or nullptr, now);
//   at wakeAt():         show.tick(now);
//   window resized:      show.setFrameSize(size, now);
//   while wantsFrame():  show.drawFrame(now) at nextFrameAt()
//
// Until the first picture is on screen nothing else is decoded: on a
// machine of few cores it would take the processor from the first
// picture's way to the screen.

#include "showcore/FramePacer.h"
#include "showcore/Presenter.h"
#include "showcore/ScreenOrder.h"
#include "showcore/ShowOptions.h"
#include "showcore/ShowTimeline.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace parvell::show {

class ScreenShow {
public:
    struct Hooks {
        // Decode picture `request.picture` for a frame of `request.size`
        // and answer pictureReady(request.token, ...). Asks replace any not
        // yet started; answers to older tokens are dropped.
        std::function<void(const LoadRequest&)> load;
        // A frame of `size` saying `text` in the middle of the background.
        std::function<Slide(const char* text, FrameSize size)> message;
    };

    // The window's size settles this long after its last change before the
    // shown picture is made again for it.
    static constexpr std::int64_t kResizeSettleMs = 250;

    // `screen` counts the screens from 0 (see ScreenOrder); `seed` makes the
    // order and the random effects repeatable.
    ScreenShow(const ShowOptions& options, int pictureCount, std::uint32_t seed, int screen,
               FrameSize size, Hooks hooks);
    ~ScreenShow();
    ScreenShow(const ScreenShow&) = delete;
    ScreenShow& operator=(const ScreenShow&) = delete;

    void start(std::int64_t now);
    // The canvas to draw on, from now on; what was to be drawn before it
    // came is drawn on it then.
    void attach(Canvas& canvas, std::int64_t now);
    // The canvas is going: nothing is drawn any more.
    void detach();

    // The answer to a load: the slide, or null when the picture cannot be
    // shown (it is then left out for good).
    void pictureReady(int token, const Slide* slide, std::int64_t now);
    // At or after wakeAt().
    void tick(std::int64_t now);
    std::optional<std::int64_t> wakeAt() const;
    // The frame size changed: the timeline asks for that size from now on,
    // and the shown picture is made again once the size has settled.
    void setFrameSize(FrameSize size, std::int64_t now);
    FrameSize frameSize() const { return m_size; }

    // Nothing changes any more and every screen says `text` (the archive
    // turned out to be damaged).
    void stopWithMessage(const char* text, std::int64_t now);

    bool wantsFrame() const { return m_presenter && m_presenter->wantsFrame(); }
    bool animating() const { return m_presenter && m_presenter->animating(); }
    // When the frame wanted is due (at or before now: at once), paced to
    // what moves and to the display (FramePacer); none while no frame is
    // wanted.
    std::optional<std::int64_t> nextFrameAt() const;
    // The display's refresh rate, for the pacing; 0 when not known.
    void setRefreshRate(double hz) { m_pacer.setRefreshRate(hz); }
    Presenter::FrameResult drawFrame(std::int64_t now);
    // A frame of a picture has been drawn.
    bool pictureOnScreen() const { return m_pictureOnScreen; }

    ShowPhase phase() const { return m_timeline.phase(); }
    // Whether an answer with this token would still be used.
    bool isCurrent(int token) const { return m_timeline.isCurrent(token); }
    int shown() const { return m_timeline.shown(); }

private:
    void apply(const ShowStep& step, const Slide* arrived, std::int64_t now);
    void draw(const ShowStep& step, const Slide* arrived, std::int64_t now);
    void requestLoad(const LoadRequest& request);
    // What the frames are paced for: what moves, and a change about to come.
    int framesPerSecond() const;

    Hooks m_hooks;
    FrameSize m_size;
    ScreenOrder m_order;
    ShowTimeline m_timeline;
    Presenter::Settings m_presenting;
    Canvas* m_canvas = nullptr;
    std::unique_ptr<Presenter> m_presenter;
    FramePacer m_pacer;
    // Before there is a canvas: the coming slide and the effect of the
    // change to it, and the last thing to draw.
    std::optional<Slide> m_coming;
    int m_comingEffect = -1;
    std::optional<ShowStep> m_pendingStep;
    std::optional<Slide> m_pendingSlide;
    std::optional<std::int64_t> m_settleAt;
    bool m_pictureOnScreen = false;
    std::optional<LoadRequest> m_heldRequest;
};

} // namespace parvell::show
