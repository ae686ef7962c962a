#pragma once

#include <QColor>
#include <QSize>

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <functional>

class QWindow;

namespace parvell::engine {

// Puts a frame of `size` device pixels (top-left at the window's origin)
// into `window`'s native X11 window with plain X requests and waits until
// the server has it. That is how the first picture reaches the screen while
// OpenGL is still loading its driver and compiling; the first OpenGL frame
// then paints over it. The frame is `background` but for `parts`, whose
// pixels `paint` draws into the image it is given (Format_RGB32, the part's
// size, its top-left at `origin` of the frame); with the X server on this
// machine that image is memory the server reads directly. Only those
// pixels are made and sent: touching a screen's worth of fresh memory
// costs more than the rest together. False, with nothing drawn, off X11,
// before the window is on screen, or when the window's pixels are not the
// 24-bit true colour frames are in. With `backgroundThere` the window
// already shows `background` (an earlier call without parts put it there)
// and only the parts are sent.
bool putFrameOnWindow(QWindow* window, QSize size, const QColor& background,
                      const QList<QRect>& parts,
                      const std::function<void(QImage& part, QPoint origin)>& paint,
                      bool backgroundThere = false);

// One frame of the first picture's fade-in as the renderer would draw it:
// the background, then the part `source` of the picture's placed rectangle
// stretched over that rectangle (pan and zoom), and the part of the frame
// where its caption is drawn in, as it is where it lies outside that
// rectangle (a caption too large for its picture), all at `opacity`.
struct FadeInFrame {
    QImage frame;
    QRect placed;
    QRectF source; // in frame pixels; empty: the placed rectangle itself
    QRect caption; // in frame pixels; empty: none
};
// Draws the part of it at `origin` into `out`.
void paintFadeInFrame(QImage& out, QPoint origin, const FadeInFrame& in, const QColor& background,
                      qreal opacity);
// The parts of such a frame that are not background: the picture's
// rectangle and the caption's.
QList<QRect> fadeInParts(const FadeInFrame& in);

} // namespace parvell::engine
