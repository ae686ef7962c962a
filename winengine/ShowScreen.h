#pragma once

#include "Canvas.h"
#include "PictureWorker.h"
#include "ScreenOrder.h"
#include "ShowSource.h"

#include <showcore/ShowTimeline.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace parvell::win {

// Whether any screen has shown a picture yet (the first one is traced).
bool firstFrameShown();

// The show on one window: the core's timeline decides, a worker thread
// decodes, a canvas draws. The window's thread drives it from its message
// loop: when the worker's event is signalled, at wakeAt(), and for every
// frame while animating().
class ShowScreen {
public:
    // `screen` counts the screens from 0: with a picture of its own per
    // screen it decides where this one's order starts.
    ShowScreen(std::shared_ptr<const ShowSource> source, show::Size size, std::uint32_t seed,
               int screen);
    ~ShowScreen();

    // Asks for the first picture. Making an OpenGL context takes a while,
    // so the first picture is decoded meanwhile and the canvas comes after.
    void start(std::int64_t now);
    void setCanvas(std::unique_ptr<Canvas> canvas, std::int64_t now);
    // The window is going: nothing is drawn any more.
    void dropCanvas();
    HANDLE readyEvent() const { return m_worker.readyEvent(); }
    void pictureReady(std::int64_t now);
    void tick(std::int64_t now);
    // While a change, the first picture's fade-in or (with PanZoom) a
    // pan and zoom runs; else nothing is drawn until something happens.
    bool animating() const { return m_canvas && (m_transition || m_fadeStarted || m_moving); }
    void drawFrame(std::int64_t now);
    std::optional<std::int64_t> wakeAt() const { return m_timeline.wakeAt(); }
    void repaint();
    bool vsync() const { return m_canvas && m_canvas->vsync(); }

    // The archive turned out to be damaged: the show stops and says so.
    void showDamage(const std::wstring& text);

private:
    struct Transition {
        int effect = -1;
        int milliseconds = 0;
        std::int64_t started = 0;
        int frames = 0;
    };

    // A picture's slow pan and zoom: which one it is and when its change
    // onto the screen started.
    struct Motion {
        std::uint32_t serial = 0;
        std::int64_t since = 0;
    };

    void apply(const show::ShowStep& step, std::int64_t now, ScreenPicture* arrived);
    void showFirst(std::int64_t now);
    // The coming picture becomes the shown one and its hold starts.
    void holdComing(std::int64_t now);
    void finishTransition(std::int64_t now);
    void setViews(std::int64_t now);
    void drawStill(std::int64_t now);
    Motion nextMotion(std::int64_t now) { return {m_serial++, now}; }

    std::shared_ptr<const ShowSource> m_source;
    show::Size m_size;
    std::unique_ptr<Canvas> m_canvas;
    ScreenOrder m_order;
    show::ShowTimeline m_timeline;
    PictureWorker m_worker;
    std::optional<Transition> m_transition;
    show::ShowStep m_firstStep; // what start() left to draw once there is a canvas
    bool m_shownAny = false;
    std::optional<std::int64_t> m_fadeStarted; // the first picture's fade-in
    bool m_moving = false;                     // pictures pan and zoom
    std::uint32_t m_serial = 0;                // pictures shown so far
    Motion m_shownMotion;
    Motion m_comingMotion;
    int m_holdFrames = 0; // drawn since the last change, for the trace
    std::int64_t m_holdSince = 0;
};

} // namespace parvell::win
