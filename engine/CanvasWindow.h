#pragma once

#include <showcore/Canvas.h>

#include <QSize>

#include <functional>

class QWindow;

namespace parvell::engine {

// A window the show draws into, with or without OpenGL: the core's canvas
// on a Qt window. The show asks for a frame with requestFrame(); the
// window calls drawFrame when it can draw one (OpenGL's paint, a raster
// paint, or before OpenGL has started a frame put on screen without it),
// and drawFrame then makes the canvas calls of that one frame.
class CanvasWindow : public show::Canvas {
public:
    virtual QWindow* window() = 0;
    // The drawing area in device pixels: the size frames are composed at.
    virtual QSize framePixels() const = 0;
    virtual void requestFrame() = 0;

    std::function<void()> drawFrame;
    // Called once, when the first frame of a slide (a picture or a
    // message) has reached the screen.
    std::function<void()> firstFramePresented;

protected:
    void notifyFirstFramePresented() {
        if (m_presented)
            return;
        m_presented = true;
        if (firstFramePresented)
            firstFramePresented();
    }

private:
    bool m_presented = false;
};

} // namespace parvell::engine
