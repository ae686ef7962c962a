#pragma once

#include "Canvas.h"
#include "PictureWorker.h"
#include "ShowSource.h"

#include <showcore/ShowOrder.h>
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
    ShowScreen(std::shared_ptr<const ShowSource> source, show::Size size, std::uint32_t seed);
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
    bool animating() const { return m_canvas && m_transition.has_value(); }
    void drawFrame(std::int64_t now);
    std::optional<std::int64_t> wakeAt() const { return m_timeline.wakeAt(); }
    void repaint();
    bool vsync() const { return m_canvas && m_canvas->vsync(); }

    // The archive turned out to be damaged: the show stops and says so.
    void showDamage(const std::wstring& text);

private:
    class Order : public show::PictureOrder {
    public:
        Order(int count, bool random) : m_order(count, random) {}
        int next() override { return m_order.next(); }
        bool remove(int picture) override { return m_order.remove(picture); }

    private:
        show::ShowOrder m_order;
    };

    struct Transition {
        int effect = -1;
        int milliseconds = 0;
        std::int64_t started = 0;
        int frames = 0;
    };

    void apply(const show::ShowStep& step, std::int64_t now, show::RgbaImage* arrived);
    void finishTransition(std::int64_t now);

    std::shared_ptr<const ShowSource> m_source;
    show::Size m_size;
    std::unique_ptr<Canvas> m_canvas;
    Order m_order;
    show::ShowTimeline m_timeline;
    PictureWorker m_worker;
    std::optional<Transition> m_transition;
    show::ShowStep m_firstStep; // what start() left to draw once there is a canvas
    bool m_shownAny = false;
};

} // namespace parvell::win
