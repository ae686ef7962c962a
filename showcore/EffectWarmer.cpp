#include "showcore/EffectWarmer.h"

#include "showcore/GlRenderer.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace parvell::show {

namespace {

// Pictures as small as they get, and of a size that is no power of two, as
// a screen's never is: a driver may compile for either kind apart.
constexpr int kWidth = 19, kHeight = 11;
// A view that is not the whole picture, so that the views' build is drawn.
constexpr ViewRect kPartView{0.05f, 0.05f, 0.9f, 0.9f};

} // namespace

EffectWarmer::EffectWarmer(Hooks hooks) : m_hooks(std::move(hooks)) {}

EffectWarmer::~EffectWarmer() {
    {
        const std::lock_guard lock(m_lock);
        m_quit = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void EffectWarmer::warm(int effect, bool views, PixelOrder order) {
    {
        const std::lock_guard lock(m_lock);
        m_job = Job{effect, views, order};
    }
    m_changed.notify_all();
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void EffectWarmer::waitUntilIdle() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return !m_thread.joinable() || (!m_job && !m_busy); });
}

void EffectWarmer::run() {
    GlFunctions gl;
    const bool current = m_hooks.begin && m_hooks.begin(gl);
    GlRenderer renderer;
    const bool drawing = current && renderer.initialize(gl);
    const std::vector<std::uint8_t> grey(std::size_t(kWidth) * kHeight * 4, 0x80);
    std::optional<PixelOrder> uploaded;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_lock);
            m_busy = false;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_quit || m_job; });
            if (m_quit)
                break;
            job = *std::exchange(m_job, std::nullopt);
            m_busy = true;
        }
        if (!drawing)
            continue;
        // The driver may compile for the pictures' layout too: theirs.
        if (uploaded != job.order) {
            const PixelView frame{grey.data(), kWidth, kHeight, kWidth * 4, job.order};
            renderer.setOld(frame);
            renderer.setNew(frame);
            uploaded = job.order;
        }
        renderer.setOldView(job.views ? Rect{0, 0, kWidth, kHeight} : Rect{},
                            job.views ? kPartView : ViewRect{});
        // Compiles it and draws a pixel of it, as the window's will be.
        renderer.prepare(job.effect);
    }
    if (drawing)
        renderer.release();
    if (m_hooks.begin && m_hooks.end)
        m_hooks.end();
}

} // namespace parvell::show
