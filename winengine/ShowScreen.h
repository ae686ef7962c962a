#pragma once

#include "SlideWorker.h"
#include <showcore/ShowSource.h>

#include <showcore/Canvas.h>
#include <showcore/ScreenShow.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace parvell::win {

// The show on one window: the core's ScreenShow decides and presents, a
// worker thread decodes, a canvas draws. The window's thread drives it
// from its message loop: when the worker's event is signalled, at
// wakeAt(), and at nextFrameAt().
class ShowScreen {
public:
    // `screen` counts the screens from 0: with a picture of its own per
    // screen it decides where this one's order starts.
    ShowScreen(std::shared_ptr<const show::ShowSource> source, show::Size size, std::uint32_t seed,
               int screen);
    ~ShowScreen();

    // Asks for the first picture. Making an OpenGL context takes a while,
    // so the first picture is decoded meanwhile and the canvas comes after.
    void start(std::int64_t now);
    void setCanvas(std::unique_ptr<show::Canvas> canvas, std::int64_t now);
    // The window is going: nothing is drawn any more.
    void dropCanvas();
    HANDLE readyEvent() const { return m_worker.readyEvent(); }
    void pictureReady(std::int64_t now);
    void tick(std::int64_t now) { m_show.tick(now); }
    // When the next frame is due (at or before now: at once); none while
    // no frame is wanted.
    std::optional<std::int64_t> nextFrameAt() const {
        return m_canvas ? m_show.nextFrameAt() : std::nullopt;
    }
    // The display's, for the pacing of frames; 0 when not known.
    void setRefreshRate(double hz) { m_show.setRefreshRate(hz); }
    void drawFrame(std::int64_t now);
    std::optional<std::int64_t> wakeAt() const { return m_show.wakeAt(); }
    // The window asks to be painted again.
    void repaint();
    // A frame of a picture has been drawn.
    bool pictureOnScreen() const { return m_show.pictureOnScreen(); }

    // The archive turned out to be damaged: the show stops and says so.
    void showDamage(const char* text, std::int64_t now);

private:
    std::shared_ptr<const show::ShowSource> m_source;
    std::unique_ptr<show::Canvas> m_canvas;
    SlideWorker m_worker;
    show::ScreenShow m_show;
};

} // namespace parvell::win
