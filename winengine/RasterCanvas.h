#pragma once

#include <showcore/Canvas.h>

#include <windows.h>

#include <cstdint>
#include <vector>

namespace parvell::win {

// Shows the pictures with GDI where OpenGL 2 cannot be had: every change
// of picture is a cut, the first picture comes at once, and pictures stay
// still while held. Captions come drawn into the frames.
class RasterCanvas : public show::Canvas {
public:
    RasterCanvas(HWND hwnd, std::uint32_t backgroundArgb);

    void setShown(const show::Slide& slide) override;
    void setComing(const show::Slide& slide) override;
    void setViews(const show::ViewRect&, const show::ViewRect&) override {}
    bool drawsMotion() const override { return false; }
    bool prepare(int) override { return false; }
    void drawTransition(int, float) override { drawShown(); }
    void drawFadeIn(float) override { drawShown(); }
    void promoteComing() override;
    void drawShown() override;

private:
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bgra; // what StretchDIBits takes
    };
    static Pixels toBgra(const show::Slide& slide);

    HWND m_hwnd;
    std::uint32_t m_background;
    Pixels m_shown;
    Pixels m_coming;
};

} // namespace parvell::win
