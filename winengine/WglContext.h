#pragma once

#include <windows.h>

#include <string>

namespace parvell::win {

// An OpenGL context on one window through wgl: a double-buffered RGBA pixel
// format, the context made current, and swaps synchronised with the
// display when the driver offers WGL_EXT_swap_control.
class WglContext {
public:
    WglContext() = default;
    ~WglContext();
    WglContext(const WglContext&) = delete;
    WglContext& operator=(const WglContext&) = delete;

    // False, with *why set, when this window gets no usable context.
    bool create(HWND hwnd, std::string* why);
    bool makeCurrent();
    void swapBuffers();
    bool vsync() const { return m_vsync; }

    // An OpenGL entry point of any version: wglGetProcAddress knows those
    // past OpenGL 1.1, opengl32.dll exports the rest.
    static void* procAddress(const char* name);

private:
    HWND m_hwnd = nullptr;
    HDC m_dc = nullptr;
    HGLRC m_context = nullptr;
    bool m_vsync = false;
};

} // namespace parvell::win
