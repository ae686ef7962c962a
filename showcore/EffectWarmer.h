#pragma once

// Has the OpenGL driver compile effects on a thread of its own, ahead of a
// change. A software renderer makes an effect's code for the pixels at its
// first draw, a tenth of a second and more, which on the window's thread
// would hold still whatever moves there (the picture's pan and zoom).
// Compiled and drawn once here, in a context of its own whose drawable has
// the window's pixel format, the code lands in the driver's shader cache,
// and the window's own first draw of the effect finds it there. Where the
// driver keeps no such cache the window compiles it itself when the change
// starts, as it would without this.
//
//   EffectWarmer warmer({begin, end});
//   warmer.warm(effect, views, order);   // any time; returns at once
//
// The thread and its context are made at the first warm().

#include "showcore/GlFunctions.h"
#include "showcore/PixelView.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace parvell::show {

class EffectWarmer {
public:
    struct Hooks {
        // On the warmer's thread, once: makes current there a context whose
        // drawable has the window's pixel format and loads `gl` from it;
        // false when there is none (nothing is warmed then).
        std::function<bool(GlFunctions& gl)> begin;
        // On the warmer's thread, as it ends, after begin (whatever it
        // answered): lets go what begin made.
        std::function<void()> end;
    };

    explicit EffectWarmer(Hooks hooks);
    // Waits for an effect being compiled, if one is.
    ~EffectWarmer();
    EffectWarmer(const EffectWarmer&) = delete;
    EffectWarmer& operator=(const EffectWarmer&) = delete;

    // Compiles `effect` as the window will draw it: with the views' build
    // when `views` (pan and zoom), its pictures uploaded in `order`. Only
    // the last one asked for and not yet started is kept.
    void warm(int effect, bool views, PixelOrder order);

    // Until everything asked for is done; for tests.
    void waitUntilIdle();

private:
    struct Job {
        int effect = -1;
        bool views = false;
        PixelOrder order = PixelOrder::Rgba;
    };
    void run();

    Hooks m_hooks;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::optional<Job> m_job;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace parvell::show
