#pragma once

#include "Slide.h"

#include <QImage>
#include <QSize>

#include <functional>

class QWindow;

namespace parvell::engine {

// A window the show draws into, with or without OpenGL.
class SlideSurface {
public:
    virtual ~SlideSurface() = default;

    virtual QWindow* window() = 0;
    // The drawing area in device pixels: the size frames are composed at.
    virtual QSize framePixels() const = 0;

    // Shows a slide at once (the show's first picture fades in).
    virtual void showFrame(const Slide& slide) = 0;
    // Moves from the shown slide to `next` with an effect (-1: a cut) over
    // `milliseconds`, then calls transitionDone.
    virtual void startTransition(const Slide& next, int effect, int milliseconds) = 0;

    std::function<void()> transitionDone;
    // Called once, when the first frame shown has reached the screen: the
    // show's own hook, then the engine's.
    std::function<void()> firstFrameShown;
    std::function<void()> firstFramePresented;

protected:
    void notifyFirstFramePresented() {
        if (firstFrameShown)
            firstFrameShown();
        if (firstFramePresented)
            firstFramePresented();
    }
};

} // namespace parvell::engine
