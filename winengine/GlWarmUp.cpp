/*
 * Loads the OpenGL driver ahead of need: the constructor starts a thread that asks the screen for
 * a pixel format, and wait or the destructor joins it.
 */
#include "GlWarmUp.h"

#include "Trace.h"

#include <windows.h>

namespace parvell::win {

GlWarmUp::GlWarmUp() {
    m_thread = std::thread([] {
        // opengl32.dll stays loaded for the process: the window's context
        // needs it next.
        if (!LoadLibraryW(L"opengl32.dll"))
            return;
        HDC screen = GetDC(nullptr);
        if (!screen)
            return;
        PIXELFORMATDESCRIPTOR pfd = {};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 32;
        ChoosePixelFormat(screen, &pfd);
        ReleaseDC(nullptr, screen);
        trace("opengl driver loaded after %lld ms", traceClockMs());
    });
}

GlWarmUp::~GlWarmUp() {
    wait();
}

// The joinable check lets this be called more than once: after the first join, the destructor's
// call finds nothing to wait for.
void GlWarmUp::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace parvell::win
