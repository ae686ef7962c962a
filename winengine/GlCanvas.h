#pragma once

#include "WglContext.h"

#include <showcore/Canvas.h>
#include <showcore/EffectWarmer.h>

#include <showcore/GlFunctions.h>
#include <showcore/GlRenderer.h>

#include <cstdint>
#include <memory>
#include <string>

namespace parvell::win {

// Draws the show and its transitions with the core's OpenGL renderer in a
// wgl context on the window.
class GlCanvas : public show::Canvas {
public:
    // Null, with *why set, when the window gets no context or the context
    // cannot run the renderer's shaders (OpenGL 2).
    static std::unique_ptr<GlCanvas> create(HWND hwnd, std::uint32_t backgroundArgb,
                                            std::string* why);
    ~GlCanvas() override;

    void setShown(const show::Slide& slide) override;
    void setComing(const show::Slide& slide) override;
    void setViews(const show::ViewRect& shown, const show::ViewRect& coming) override;
    bool drawsMotion() const override { return true; }
    bool prepare(int effect) override;
    void prepareAhead(int effect) override;
    void drawTransition(int effect, float progress) override;
    void drawFadeIn(float opacity) override;
    void promoteComing() override;
    void drawShown() override;
    bool vsync() const override { return m_context.vsync(); }

private:
    GlCanvas(HWND hwnd, std::uint32_t backgroundArgb);
    void draw(int effect, float progress);
    show::Size size() const;
    // On the warmer's thread: a context of its own on the hidden window.
    bool beginWarming(show::GlFunctions& gl);

    HWND m_hwnd;
    show::RgbColor m_background;
    WglContext m_context;
    show::GlFunctions m_gl;
    show::GlRenderer m_renderer;
    // Where each picture lies on its frame, for the views of every draw.
    show::Rect m_shownPlaced;
    show::Rect m_comingPlaced;
    bool m_viewsSet = false; // pan and zoom: changes draw with views
    show::PixelOrder m_comingOrder = show::PixelOrder::Bgra;

    // The coming effect compiled away from this thread: on a hidden window
    // of this thread's, in a context of the warmer thread's.
    HWND m_warmWindow = nullptr;
    std::unique_ptr<WglContext> m_warmContext;
    std::unique_ptr<show::EffectWarmer> m_warmer;
};

} // namespace parvell::win
