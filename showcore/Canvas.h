#pragma once

#include "showcore/PanZoom.h"
#include "showcore/Slide.h"

namespace parvell::show {

// What a show draws on, as both engines make it: a window's OpenGL with
// every effect, the fade-in and pan and zoom, or plain pixels with cuts
// only. The Presenter decides what and when; a canvas only draws. Frames
// are whole frames of the window's size. The set calls may come at any
// time; the draw calls come only from Presenter::drawFrame, each for one
// frame that is then presented.
class Canvas {
public:
    virtual ~Canvas() = default;

    // The slide on screen from now on, drawn at the next draw.
    virtual void setShown(const Slide& slide) = 0;
    // The slide the next change moves to.
    virtual void setComing(const Slide& slide) = 0;
    // The part of each slide's placed rectangle that the next draws show.
    virtual void setViews(const ViewRect& shown, const ViewRect& coming) = 0;
    // Whether views and fade-ins show: without, pictures stay whole and
    // still, the first one comes at once and every change is a cut.
    virtual bool drawsMotion() const = 0;
    // Makes ready to draw `effect` (an index into effectTable()); false
    // when this canvas can only cut.
    virtual bool prepare(int effect) = 0;
    // The next change will draw `effect`: a canvas that can make it ready
    // away from its drawing (a driver that compiles on another thread)
    // does so now, while the shown slide is held, so that neither the hold
    // nor the change's first frame waits for it. prepare() still comes
    // when the change starts.
    virtual void prepareAhead(int effect) { (void)effect; }
    // The change is over: the coming slide is the shown one.
    virtual void promoteComing() = 0;

    virtual void drawTransition(int effect, float progress) = 0;
    // The shown slide over the background at `opacity` (0..1).
    virtual void drawFadeIn(float opacity) = 0;
    virtual void drawShown() = 0;

    // Whether presenting a frame waits for the display's refresh, so that
    // frames need no pacing of their own.
    virtual bool vsync() const { return false; }
};

} // namespace parvell::show
