// How particular effects look, measured: that turned and swirled pictures
// never show mirrored copies of themselves, that a card flip is not an
// empty screen at its middle, that pictures drawn small are filtered for
// their size, and that fades and wipes do not linger.

#include "GlTestContext.h"
#include "pictures/DetailPicture.h"

#include "showcore/EffectTable.h"
#include "showcore/GlRenderer.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace show = parvell::show;

namespace {

int effectNamed(const std::string& name) {
    const auto& effects = show::effectTable();
    for (std::size_t i = 0; i < effects.size(); ++i)
        if (effects[i].name == name)
            return int(i);
    ADD_FAILURE() << "no effect named " << name;
    return 0;
}

// The time at which the renderer's eased progress reaches `eased`.
float progressWhereEased(double eased) {
    double low = 0, high = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (mid * mid * (3 - 2 * mid) < eased ? low : high) = mid;
    }
    return float((low + high) / 2);
}

show::PixelView viewOf(const QImage& image) {
    return {image.constBits(), image.width(), image.height(), image.bytesPerLine(),
            show::PixelOrder::Bgra};
}

QImage filled(const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Red runs with x and green with y, so that every pixel tells where in
// the picture it came from: a mirrored copy runs the other way.
QImage whereFrom(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1), 200));
    return image;
}

// The share of the frame covered by mirrored copies: areas where the
// picture's x and y axes, read back from red and green, make a
// left-handed pair instead of the right-handed one of any turn or zoom.
// Flat parts (the other picture, black) are no evidence either way, nor
// are the thin seams where one picture meets another.
double mirroredShare(const QImage& frame) {
    const int r = 2, a = 4, w = frame.width(), h = frame.height();
    std::vector<char> flipped(std::size_t(w * h), 0);
    for (int y = r; y < h - r; ++y)
        for (int x = r; x < w - r; ++x) {
            const auto at = [&](int dx, int dy) { return frame.pixel(x + dx, y + dy); };
            const double rx = qRed(at(r, 0)) - qRed(at(-r, 0)),
                         ry = qRed(at(0, r)) - qRed(at(0, -r));
            const double gx = qGreen(at(r, 0)) - qGreen(at(-r, 0)),
                         gy = qGreen(at(0, r)) - qGreen(at(0, -r));
            if (std::hypot(rx, ry) < 2 || std::hypot(gx, gy) < 2)
                continue;
            flipped[std::size_t(y * w + x)] =
                (rx * gy - ry * gx) / (std::hypot(rx, ry) * std::hypot(gx, gy)) < -0.5;
        }
    int mirrored = 0;
    for (int y = a; y < h - a; ++y)
        for (int x = a; x < w - a; ++x) {
            int around = 0;
            for (int dy = -a; dy <= a; ++dy)
                for (int dx = -a; dx <= a; ++dx)
                    around += flipped[std::size_t((y + dy) * w + x + dx)];
            mirrored += around * 2 > (2 * a + 1) * (2 * a + 1);
        }
    return double(mirrored) / (w * h);
}

// Any mix of red and blue, with each other or darkened, keeps green at
// or below both; green above them is the background.
const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0);
double backgroundShare(const QImage& frame) {
    int shown = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = frame.pixel(x, y);
            shown += qGreen(c) > std::min(qRed(c), qBlue(c)) + 10;
        }
    return double(shown) / (frame.width() * frame.height());
}

double shareUnlike(const QImage& frame, const QColor& colour, int tolerance) {
    int unlike = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = frame.pixel(x, y);
            unlike += std::abs(qRed(c) - colour.red()) > tolerance ||
                      std::abs(qGreen(c) - colour.green()) > tolerance ||
                      std::abs(qBlue(c) - colour.blue()) > tolerance;
        }
    return double(unlike) / (frame.width() * frame.height());
}

// How far a frame is from the flat background, on average over its
// pixels and channels.
double contrast(const QImage& frame, const QColor& background) {
    double sum = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = frame.pixel(x, y);
            sum += std::abs(qRed(c) - background.red()) + std::abs(qGreen(c) - background.green()) +
                   std::abs(qBlue(c) - background.blue());
        }
    return sum / (frame.width() * frame.height());
}

// A picture bright all over with fine detail in it.
QImage brightDetail(const QSize& size) {
    QImage image = parvell::test::detailedPicture(size);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            image.setPixel(x, y,
                           qRgb(255 - (255 - qRed(c)) / 8, 255 - (255 - qGreen(c)) / 8,
                                255 - (255 - qBlue(c)) / 8));
        }
    return image;
}

class EffectLooks : public ::testing::Test {
protected:
    void SetUp() override {
        m_gl = std::make_unique<parvell::test::GlTestContext>();
        if (!m_gl->ok())
            GTEST_SKIP() << "no OpenGL on this display";
        ASSERT_TRUE(start(loaded()));
    }
    void TearDown() override {
        if (m_gl && m_gl->ok())
            m_renderer.release();
        m_fbo.reset();
    }

    static show::GlFunctions loaded() {
        const auto lookUp = [](const char* name, void* context) -> void* {
            return reinterpret_cast<void*>(
                static_cast<QOpenGLContext*>(context)->getProcAddress(name));
        };
        show::GlFunctions functions;
        functions.load(lookUp, QOpenGLContext::currentContext());
        return functions;
    }
    bool start(const show::GlFunctions& functions) {
        std::string error;
        const bool ok = m_renderer.initialize(functions, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    // The effect drawn from `from` to `to` on a screen of their size.
    QImage draw(const std::string& effect, float progress, const QImage& from, const QImage& to,
                const QColor& background = QColor(30, 160, 90)) {
        if (!m_fbo || m_fbo->size() != from.size())
            m_fbo = std::make_unique<QOpenGLFramebufferObject>(from.size());
        EXPECT_TRUE(m_renderer.setOld(viewOf(from)));
        EXPECT_TRUE(m_renderer.setNew(viewOf(to)));
        const int index = effectNamed(effect);
        EXPECT_TRUE(m_renderer.prepare(index));
        m_fbo->bind();
        m_renderer.render(index, progress, from.width(), from.height(),
                          {std::uint8_t(background.red()), std::uint8_t(background.green()),
                           std::uint8_t(background.blue())});
        m_fbo->release();
        return m_fbo->toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A picture of fine stripes and text zoomed in from `corner` (0..1
    // each way) when it is a quarter of its size, against a smooth
    // quarter-size copy of it: the PSNR of the part it covers.
    double zoomedQuarter(const std::string& effect, QPointF corner) {
        const QSize screen(320, 200), small(80, 50);
        const QImage picture = parvell::test::detailedPicture(screen);
        const QImage shown =
            draw(effect, progressWhereEased(0.25), filled(screen, Qt::black), picture);
        const QRect placed(QPoint(int(corner.x() * (screen.width() - small.width())),
                                  int(corner.y() * (screen.height() - small.height()))),
                           small);
        const QImage reference = parvell::test::referenceFrame(picture, screen, placed, Qt::black);
        // Its outermost pixels blend into what lies around it.
        return parvell::test::psnr(shown, reference, placed.adjusted(1, 1, -1, -1));
    }

    std::unique_ptr<parvell::test::GlTestContext> m_gl;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    show::GlRenderer m_renderer;
};

TEST_F(EffectLooks, EachMendedEffectAtItsMiddle) {
    const QSize little(160, 100), screen(320, 180);
    const QImage coords = whereFrom(little), black = filled(little, Qt::black);
    const auto mirrored = [&](const char* effect, float at, bool onOld) {
        return mirroredShare(draw(effect, at, onOld ? coords : black, onOld ? black : coords));
    };
    const auto background = [&](const char* effect, float at) {
        return backgroundShare(
            draw(effect, at, filled(screen, kRed), filled(screen, kBlue), kGreen));
    };
    const struct {
        const char* effect;
        const char* measure;
        std::function<double()> value;
        double limit; // the value stays below it, or above it for PSNR
    } cases[] = {
        // Turned, swirled and flipped pictures never fold back at their
        // edges into mirrored copies; the card's back reads the right way.
        // (The turn and the swirl a little before or after their middle,
        // where the moving picture is not yet faded to half.)
        {"Turn and fade", "mirrored share, old",
         [&] { return mirrored("Turn and fade", 0.3f, true); }, 0.005},
        {"Swirl", "mirrored share, old", [&] { return mirrored("Swirl", 0.3f, true); }, 0.005},
        {"Swirl", "mirrored share, new", [&] { return mirrored("Swirl", 0.7f, false); }, 0.005},
        {"Card flip", "mirrored share, front", [&] { return mirrored("Card flip", 0.35f, true); },
         0.005},
        {"Card flip", "mirrored share, back", [&] { return mirrored("Card flip", 0.65f, false); },
         0.005},
        {"Card flip up", "mirrored share, front",
         [&] { return mirrored("Card flip up", 0.35f, true); }, 0.005},
        {"Card flip up", "mirrored share, back",
         [&] { return mirrored("Card flip up", 0.65f, false); }, 0.005},
        // On edge, the card leaves no empty screen.
        {"Card flip", "background share", [&] { return background("Card flip", 0.5f); }, 0.03},
        {"Card flip up", "background share", [&] { return background("Card flip up", 0.5f); },
         0.03},
        // A quarter-size picture looks like a good downscale of it.
        {"Zoom in", "PSNR at a quarter",
         [&] {
             return zoomedQuarter("Zoom in", {0.5, 0.5});
         },
         25},
        {"Zoom in from the top left", "PSNR at a quarter",
         [&] {
             return zoomedQuarter("Zoom in from the top left", {0, 0});
         },
         25},
        {"Zoom in from the top right", "PSNR at a quarter",
         [&] {
             return zoomedQuarter("Zoom in from the top right", {1, 0});
         },
         25},
        {"Zoom in from the bottom left", "PSNR at a quarter",
         [&] {
             return zoomedQuarter("Zoom in from the bottom left", {0, 1});
         },
         25},
        {"Zoom in from the bottom right", "PSNR at a quarter",
         [&] {
             return zoomedQuarter("Zoom in from the bottom right", {1, 1});
         },
         25},
        // Nine tenths of the way, even the brightest parts are gone.
        {"Light wipe", "old share at 0.9",
         [&] {
             const QColor blue(20, 40, 200);
             return shareUnlike(
                 draw("Light wipe", 0.9f, brightDetail(screen), filled(screen, blue)), blue, 24);
         },
         0.002},
        // The flat colour alone is a glimpse: the share of the time that
        // less than a quarter of a picture's contrast shows.
        {"Fade through background", "flat share of the time",
         [&] {
             const QColor bg(30, 160, 90);
             const QImage from = parvell::test::detailedPicture(little);
             const QImage to = from.mirrored(true, true);
             const double full = contrast(from, bg);
             const int steps = 200;
             int flat = 0;
             for (int i = 0; i <= steps; ++i) {
                 const float at = float(i) / steps;
                 flat += contrast(draw("Fade through background", at, from, to, bg), bg) < full / 4;
             }
             return double(flat) / (steps + 1);
         },
         0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + ": " + c.measure);
        const double value = c.value();
        if (std::string(c.measure).find("PSNR") != std::string::npos)
            EXPECT_GT(value, c.limit);
        else
            EXPECT_LT(value, c.limit);
        std::printf("%-32s %-24s %.4f\n", c.effect, c.measure, value);
    }
}

// Whatever the driver offers for mipmaps, a picture zoomed to a quarter
// of its size is filtered for it: made by glGenerateMipmap, by the driver
// on upload (OpenGL 1.4, when the first is missing), or by the shader's
// own box of samples (when neither is there).
TEST_F(EffectLooks, PicturesDrawnSmallAreFilteredWhateverTheDriverOffers) {
    const struct {
        const char* what;
        bool generateMipmap;
        bool version14;
        show::GlRenderer::Mipmaps expected;
    } cases[] = {
        {"glGenerateMipmap", true, true, show::GlRenderer::Mipmaps::Generated},
        {"mipmaps made on upload", false, true, show::GlRenderer::Mipmaps::OnUpload},
        {"a box of samples", false, false, show::GlRenderer::Mipmaps::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_renderer.release();
        show::GlFunctions functions = loaded();
        if (!c.generateMipmap)
            functions.GenerateMipmap = nullptr;
        if (!c.version14)
            functions.GetString = [](show::gl::GLenum) -> const show::gl::GLubyte* {
                return reinterpret_cast<const show::gl::GLubyte*>("1.3 Mesa");
            };
        ASSERT_TRUE(start(functions));
        EXPECT_EQ(m_renderer.mipmaps(), c.expected);
        const double value = zoomedQuarter("Zoom in", {0.5, 0.5});
        EXPECT_GT(value, 25);
        std::printf("%-24s PSNR %.2f\n", c.what, value);
    }
}

} // namespace
