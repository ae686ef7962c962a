#pragma once

#include <showcore/RgbaImage.h>

namespace parvell::win {

// What a show draws on: a window's OpenGL context with every effect, or
// plain GDI with cuts only. Frames are whole frames of the window's size.
// Every draw call presents what it drew.
class Canvas {
public:
    virtual ~Canvas() = default;

    // The picture on screen from now on; drawn at the next drawShown().
    virtual void setShown(const show::RgbaImage& frame) = 0;
    // The picture the next change moves to.
    virtual void setComing(const show::RgbaImage& frame) = 0;
    // Makes ready to draw `effect`; false when this canvas can only cut.
    virtual bool prepare(int effect) = 0;
    virtual void drawTransition(int effect, float progress) = 0;
    // The change is over: the coming picture is the shown one.
    virtual void promoteComing() = 0;
    virtual void drawShown() = 0;
    // Whether presenting waits for the display's refresh.
    virtual bool vsync() const = 0;
};

} // namespace parvell::win
