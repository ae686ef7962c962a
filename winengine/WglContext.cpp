/*
 * Ties an OpenGL context to a window's device context and gives both up with the object. create()
 * takes the device context, sets the pixel format, then makes the context and makes it current;
 * each step needs the one before. The swap interval is looked up last, because wglGetProcAddress
 * answers only while a context is current. A create() that fails midway leaves what it obtained to
 * the destructor.
 */
#include "WglContext.h"

namespace parvell::win {

void* WglContext::procAddress(const char* name) {
    void* p = reinterpret_cast<void*>(wglGetProcAddress(name));
    // Some drivers answer small numbers instead of null for what they lack.
    const auto value = reinterpret_cast<INT_PTR>(p);
    // The values -1 to 3 all count as "not found" and send the lookup to the exports of
    // opengl32.dll, where OpenGL 1.1 functions such as glClear live.
    if (value >= -1 && value <= 3) {
        static HMODULE opengl32 = GetModuleHandleW(L"opengl32.dll");
        p = opengl32 ? reinterpret_cast<void*>(GetProcAddress(opengl32, name)) : nullptr;
    }
    return p;
}

WglContext::~WglContext() {
    if (m_context) {
        // Only this object's own context is released from the thread; another one that is current
        // stays so.
        if (wglGetCurrentContext() == m_context)
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(m_context);
    }
    if (m_dc)
        ReleaseDC(m_hwnd, m_dc);
}

bool WglContext::create(HWND hwnd, std::string* why) {
    m_hwnd = hwnd;
    m_dc = GetDC(hwnd);
    if (!m_dc) {
        *why = "the window has no device context";
        return false;
    }
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cAlphaBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(m_dc, &pfd);
    if (format == 0 || !SetPixelFormat(m_dc, format, &pfd)) {
        *why = "no double-buffered OpenGL pixel format";
        return false;
    }
    m_context = wglCreateContext(m_dc);
    if (!m_context || !wglMakeCurrent(m_dc, m_context)) {
        *why = "no OpenGL context can be made current";
        return false;
    }
    using SwapInterval = BOOL(WINAPI*)(int);
    // Interval 1 makes a swap wait for the next display refresh. Without the function m_vsync
    // stays false and create() still succeeds.
    if (auto swapInterval = reinterpret_cast<SwapInterval>(procAddress("wglSwapIntervalEXT")))
        m_vsync = swapInterval(1) != FALSE;
    return true;
}

bool WglContext::makeCurrent() {
    return m_context && wglMakeCurrent(m_dc, m_context);
}

void WglContext::swapBuffers() {
    SwapBuffers(m_dc);
}

} // namespace parvell::win
