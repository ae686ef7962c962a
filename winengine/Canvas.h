#pragma once

#include "ScreenPicture.h"

#include <showcore/PanZoom.h>

namespace parvell::win {

// What a show draws on: a window's OpenGL context with every effect, the
// fade-in and pan and zoom, or plain GDI with cuts only. Frames are whole
// frames of the window's size. Every draw call presents what it drew.
class Canvas {
public:
    virtual ~Canvas() = default;

    // The picture on screen from now on, shown whole; drawn at the next draw.
    virtual void setShown(const ScreenPicture& picture) = 0;
    // The picture the next change moves to, shown whole.
    virtual void setComing(const ScreenPicture& picture) = 0;
    // The part of each picture's placed rectangle that the next draws show.
    virtual void setViews(const show::ViewRect& shown, const show::ViewRect& coming) = 0;
    // Whether views and fade-ins show: without, pictures stay whole and
    // still, and the first one comes at once.
    virtual bool drawsMotion() const = 0;
    // Makes ready to draw `effect`; false when this canvas can only cut.
    virtual bool prepare(int effect) = 0;
    virtual void drawTransition(int effect, float progress) = 0;
    // The shown picture over the background at `opacity` (0..1); a canvas
    // that cannot blend draws the picture.
    virtual void drawFadeIn(float opacity) = 0;
    // The change is over: the coming picture is the shown one.
    virtual void promoteComing() = 0;
    virtual void drawShown() = 0;
    // Whether presenting waits for the display's refresh.
    virtual bool vsync() const = 0;
};

} // namespace parvell::win
