#pragma once

#include <thread>

namespace parvell::win {

// Loads the system's OpenGL driver on a thread of its own while the show's
// windows are made and its first picture is decoded. The first pixel-format
// question loads and starts the driver, which is the longest part of making
// an OpenGL context (under Wine it opens the host's OpenGL library and
// starts its renderer); the window's context then finds it ready.
class GlWarmUp {
public:
    GlWarmUp();
    // Waits for the driver: a context must not be made while it loads.
    ~GlWarmUp();
    GlWarmUp(const GlWarmUp&) = delete;
    GlWarmUp& operator=(const GlWarmUp&) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace parvell::win
