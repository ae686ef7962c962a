#pragma once

// When the next frame of a moving show is due, the same on both engines.
// A screensaver must not heat the machine it runs on: frames come no
// faster than the display shows them, and where presenting does not wait
// for the display they are paced to kMostFramesPerSecond. Frames are timed
// on a fixed grid from the first frame of a run, so that they come evenly
// however long each one took to draw:
//
//   FramePacer pacer(refreshHz);              // 0 when the display does not say
//   each frame drawn:   pacer.frameDrawn(now, framesPerSecond, canvas.vsync());
//   next frame due at:  pacer.nextFrameAt(framesPerSecond, canvas.vsync())
//                       (at or before now: draw at once)
//   frames stopped:     pacer.stop();
//
// `framesPerSecond` is what the moving content needs (Presenter::
// framesPerSecond): kMostFramesPerSecond for a change or a fade,
// kPanZoomFramesPerSecond for pan and zoom alone (ScreenShow asks for a
// change's pace a frame before the change). Where the canvas says it
// waits for the display (vsync), a change draws at every refresh and the
// present itself paces it; should frames then come faster than the display
// refreshes, the claim is false and the pacer paces them itself from then
// on. Times are milliseconds on a clock that never goes back.

#include <cstdint>

namespace parvell::show {

// The most frames a second where presenting does not wait for the display.
constexpr int kMostFramesPerSecond = 60;
// Pan and zoom alone moves a few pixels a second at most: half the frames
// show it as smoothly, and a change's first frame still follows the last
// one of the hold within a frame of this rate.
constexpr int kPanZoomFramesPerSecond = 30;

class FramePacer {
public:
    explicit FramePacer(double refreshHz = 0);

    // The display's refresh rate; 0 or less when not known (60 is assumed).
    void setRefreshRate(double hz);

    // A frame is being drawn at `now`, for content that moves at
    // `framesPerSecond` on a canvas that says it waits for the display
    // when `vsync`.
    void frameDrawn(std::int64_t now, int framesPerSecond, bool vsync);
    // When the next frame is due; a time at or before the last frame (or
    // any time before the first one) means at once.
    std::int64_t nextFrameAt(int framesPerSecond, bool vsync) const;
    // Nothing moves any more: the next frame starts a new run.
    void stop();

    // Whether a canvas that says it waits for the display is believed.
    bool vsyncBelieved() const { return !m_vsyncFailed; }

private:
    // How a run of frames is timed: at once (the present waits for the
    // display), or on a grid of `period` milliseconds.
    struct Pace {
        bool atOnce = false;
        double period = 0;
        bool operator==(const Pace&) const = default;
    };
    Pace paceFor(int framesPerSecond, bool vsync) const;
    std::int64_t slotTime(std::int64_t slot) const;
    void checkVsync(std::int64_t now);

    double m_refreshHz = 60;
    double m_refreshMs = 1000.0 / 60.0;
    bool m_running = false;
    Pace m_pace;
    std::int64_t m_anchor = 0; // the run's first frame
    std::int64_t m_slot = 0;   // the grid slot of the last frame
    std::int64_t m_last = 0;
    // Frames drawn at once while vsync is claimed, to see whether it holds.
    int m_atOnceFrames = 0;
    std::int64_t m_windowStart = 0;
    bool m_vsyncFailed = false;
};

} // namespace parvell::show
