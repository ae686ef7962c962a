#include "GlTestContext.h"
#include "engine/GlRendererQt.h"
#include "engine/QtSlide.h"
#include "engine/SlideDecoder.h"
#include "engine/SlideText.h"

#include "showcore/EffectTable.h"
#include "showcore/GlApi.h"
#include "showcore/GlRenderer.h"
#include "showcore/PanZoom.h"
#include "showcore/SlideRecipe.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace parvell::engine;
namespace show = parvell::show;

namespace {

// The core declares the OpenGL constants it uses itself, for the Windows
// build's sake; here the system's headers can vouch for them.
namespace gl = show::gl;
static_assert(gl::kNoError == GL_NO_ERROR && gl::kOutOfMemory == GL_OUT_OF_MEMORY);
static_assert(gl::kColorBufferBit == GL_COLOR_BUFFER_BIT &&
              gl::kTriangleStrip == GL_TRIANGLE_STRIP);
static_assert(gl::kFloat == GL_FLOAT && gl::kUnsignedByte == GL_UNSIGNED_BYTE);
static_assert(gl::kBlend == GL_BLEND && gl::kDepthTest == GL_DEPTH_TEST &&
              gl::kScissorTest == GL_SCISSOR_TEST);
static_assert(gl::kSrcAlpha == GL_SRC_ALPHA && gl::kOneMinusSrcAlpha == GL_ONE_MINUS_SRC_ALPHA &&
              gl::kTrue == GL_TRUE);
static_assert(gl::kVendor == GL_VENDOR && gl::kRenderer == GL_RENDERER &&
              gl::kVersion == GL_VERSION &&
              gl::kShadingLanguageVersion == GL_SHADING_LANGUAGE_VERSION);
static_assert(gl::kTexture2D == GL_TEXTURE_2D && gl::kTexture0 == GL_TEXTURE0 &&
              gl::kTexture1 == GL_TEXTURE1);
static_assert(gl::kTextureMagFilter == GL_TEXTURE_MAG_FILTER &&
              gl::kTextureMinFilter == GL_TEXTURE_MIN_FILTER &&
              gl::kTextureWrapS == GL_TEXTURE_WRAP_S && gl::kTextureWrapT == GL_TEXTURE_WRAP_T);
static_assert(gl::kLinearMipmapLinear == GL_LINEAR_MIPMAP_LINEAR &&
              gl::kGenerateMipmap == GL_GENERATE_MIPMAP && gl::kExtensions == GL_EXTENSIONS);
static_assert(gl::kLinear == GL_LINEAR && gl::kClampToEdge == GL_CLAMP_TO_EDGE &&
              gl::kUnpackAlignment == GL_UNPACK_ALIGNMENT);
static_assert(gl::kRgba == GL_RGBA && gl::kBgra == GL_BGRA);
static_assert(gl::kArrayBuffer == GL_ARRAY_BUFFER && gl::kStaticDraw == GL_STATIC_DRAW);
static_assert(gl::kFragmentShader == GL_FRAGMENT_SHADER && gl::kVertexShader == GL_VERTEX_SHADER &&
              gl::kCompileStatus == GL_COMPILE_STATUS && gl::kLinkStatus == GL_LINK_STATUS &&
              gl::kInfoLogLength == GL_INFO_LOG_LENGTH);

// Small enough to draw each effect many times and compare all pairs; it makes 16000 pixels, from
// which the limits below are derived.
const QSize kSize(160, 100);
const QColor kBackground(30, 160, 90);

// Two busy pictures that differ everywhere from each other and from the
// background, and are not symmetric, so that shifted, mirrored or scaled
// copies show up as differences.
QImage oldPicture() {
    // Red grows to the right and blue downwards, while green alternates between 20 and 100 in
    // cells of 6 by 9 pixels. Green therefore stays at least 60 away from the background's 160.
    QImage img(kSize, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y,
                         qRgb(x * 255 / kSize.width(), 20 + ((x / 6 + y / 9) % 2) * 80,
                              y * 255 / kSize.height()));
    return img;
}

QImage newPicture() {
    // Green runs from 200 to 249 here, at least 100 above the old picture's and 40 above the
    // background's. A tolerance of 24 can therefore never take a pixel of one for the other.
    QImage img(kSize, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y,
                         qRgb(255 - y * 200 / kSize.height(), 200 + ((x * 7 + y * 3) % 50),
                              (x / 10 % 2) ? 250 : 120));
    return img;
}

// Counts the pixels where some channel differs by more than `tolerance`.
int differingPixels(const QImage& a, const QImage& b, int tolerance) {
    // The loops follow the size of a, so b must be at least as large. Alpha is not compared.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance ||
                std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++n;
        }
    return n;
}

class EffectRendering : public ::testing::Test {
protected:
    void SetUp() override {
        m_gl = std::make_unique<parvell::test::GlTestContext>();
        if (!m_gl->ok())
            GTEST_SKIP() << "no OpenGL on this display";
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(kSize);
        QString error;
        ASSERT_TRUE(m_renderer.initialize(&error)) << error.toStdString();
        m_old = oldPicture();
        m_new = newPicture();
        m_renderer.setOld(m_old);
        m_renderer.setNew(m_new);
    }
    void TearDown() override {
        // The renderer's OpenGL objects can be freed only with a working context, so this is left
        // out when SetUp() skipped. Both it and the framebuffer go before m_gl is destroyed.
        if (m_gl && m_gl->ok())
            m_renderer.release();
        m_fbo.reset();
    }

    QImage draw(int effect, float progress) {
        // Rendering goes to whichever framebuffer is bound, so the bind must come first. toImage()
        // turns OpenGL's bottom-up rows over, so a correct frame compares upright with the source
        // pictures.
        m_fbo->bind();
        m_renderer.render(effect, progress, kSize, kBackground);
        m_fbo->release();
        return m_fbo->toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<parvell::test::GlTestContext> m_gl;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    GlRendererQt m_renderer;
    QImage m_old, m_new;
};

TEST_F(EffectRendering, StillFrameIsTheShownPictureTheRightWayUp) {
    EXPECT_EQ(differingPixels(draw(-1, 0.f), m_old, 2), 0);
}

// Frames reach the renderer in several layouts: the engine's RGB32 read
// in place, RGBA, rows with padding at their end, other formats converted.
// Each must come out as the same picture, the right way up.
TEST_F(EffectRendering, EveryPixelLayoutGivesTheSamePicture) {
    // Each row takes 160 * 4 + 24 = 664 bytes. A renderer that assumed 640 would shift each row a
    // little further and fail the comparison.
    const int padded = m_old.width() * 4 + 24;
    std::vector<uchar> paddedBytes(std::size_t(padded) * m_old.height());
    // The last layout's QImage wraps this buffer without owning it, so the vector has to outlive
    // the loop over the layouts.
    for (int y = 0; y < m_old.height(); ++y)
        std::memcpy(paddedBytes.data() + std::size_t(y) * padded, m_old.constScanLine(y),
                    std::size_t(m_old.width()) * 4);
    const std::pair<const char*, QImage> layouts[] = {
        {"RGB32", m_old},
        {"RGBA8888", m_old.convertToFormat(QImage::Format_RGBA8888)},
        {"RGB888", m_old.convertToFormat(QImage::Format_RGB888)},
        {"padded rows",
         QImage(paddedBytes.data(), m_old.width(), m_old.height(), padded, QImage::Format_RGB32)},
    };
    for (const auto& [what, frame] : layouts) {
        SCOPED_TRACE(what);
        m_renderer.setOld(frame);
        EXPECT_EQ(differingPixels(draw(-1, 0.f), m_old, 2), 0);
    }
}

// An effect that cannot be drawn becomes a cut halfway through.
TEST_F(EffectRendering, AnEffectThatCannotBeMadeCutsAtItsMidpoint) {
    QString error;
    // 999 is no index in the effect table. Preparing it must fail with a message, yet drawing it
    // must still work: the old picture at 0.4, the new one at 0.6.
    EXPECT_FALSE(m_renderer.prepare(999, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(differingPixels(draw(999, 0.4f), m_old, 2), 0);
    EXPECT_EQ(differingPixels(draw(999, 0.6f), m_new, 2), 0);
}

TEST_F(EffectRendering, NothingButTheBackgroundBeforeThereIsAPicture) {
    m_renderer.setOld(QImage());
    QImage expected(kSize, QImage::Format_RGB32);
    expected.fill(kBackground);
    EXPECT_EQ(differingPixels(draw(-1, 0.f), expected, 1), 0);
    // The new picture from SetUp() is still loaded, but without an old one even a transition at
    // its middle shows plain background.
    EXPECT_EQ(differingPixels(draw(0, 0.5f), expected, 1), 0);
}

// The Windows engine hands the core renderer its own RgbaImage; no Qt in
// between.
TEST_F(EffectRendering, TheCoreRendererTakesRgbaImages) {
    // The lambda captures nothing, so it can be passed as a plain function pointer; the Qt context
    // reaches it through the void pointer instead.
    const auto lookUp = [](const char* name, void* context) -> void* {
        return reinterpret_cast<void*>(static_cast<QOpenGLContext*>(context)->getProcAddress(name));
    };
    show::GlFunctions functions;
    ASSERT_TRUE(functions.load(lookUp, QOpenGLContext::currentContext())) << functions.missing;
    show::GlRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.initialize(functions, &error)) << error;
    const QImage rgba = m_new.convertToFormat(QImage::Format_RGBA8888);
    show::RgbaImage picture = show::makeRgbaImage(rgba.width(), rgba.height());
    // Rows are copied one at a time, so neither image's row stride has to match the other's; 4
    // bytes a pixel holds for both.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(picture.row(y), rgba.constScanLine(y), std::size_t(rgba.width()) * 4);
    // This second renderer lives in the same context as m_renderer but holds its own pictures, so
    // the frame below must show m_new even though it was set as the old picture.
    EXPECT_TRUE(renderer.setOld(picture));
    EXPECT_FALSE(renderer.setNew(show::RgbaImage{})) << "an empty picture is no picture";
    EXPECT_FALSE(renderer.hasNew());

    m_fbo->bind();
    // The colour equals kBackground, which differs from m_new everywhere, so a picture that was
    // not drawn would fail the comparison.
    renderer.render(show::kStill, 0.f, kSize.width(), kSize.height(), {30, 160, 90});
    m_fbo->release();
    EXPECT_EQ(differingPixels(m_fbo->toImage().convertToFormat(QImage::Format_RGB32), m_new, 2), 0);
    renderer.release();
}

// The effects of one family each: compiling every effect is most of the
// work, and one family at a time spreads it over the cores.
class EffectFamilyRendering : public EffectRendering,
                              public ::testing::WithParamInterface<parvell::show::EffectFamily> {};

TEST_P(EffectFamilyRendering, EveryEffectGoesFromTheOldPictureToTheNewThroughSomethingElse) {
    const auto& effects = parvell::show::effectTable();
    const int total = kSize.width() * kSize.height();
    for (const int i : GetParam().effects) {
        SCOPED_TRACE(effects[std::size_t(i)].name);
        QString error;
        ASSERT_TRUE(m_renderer.prepare(i, &error)) << error.toStdString();
        EXPECT_EQ(differingPixels(draw(i, 0.f), m_old, 4), 0);
        EXPECT_EQ(differingPixels(draw(i, 1.f), m_new, 4), 0);
        const QImage half = draw(i, 0.5f);
        EXPECT_GT(differingPixels(half, m_old, 24), total / 20);
        EXPECT_GT(differingPixels(half, m_new, 24), total / 20);
    }
}

// "clock wipes" as clock_wipes.
std::string familyTestName(const ::testing::TestParamInfo<parvell::show::EffectFamily>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Families, EffectFamilyRendering,
                         ::testing::ValuesIn(parvell::show::effectFamilies()), familyTestName);

TEST_F(EffectRendering, NoTwoEffectsLookAlike) {
    const auto& effects = parvell::show::effectTable();
    std::vector<std::pair<QImage, QImage>> frames;
    for (int i = 0; i < int(effects.size()); ++i)
        frames.emplace_back(draw(i, 0.3f), draw(i, 0.6f));
    const int total = kSize.width() * kSize.height();
    for (size_t a = 0; a < frames.size(); ++a)
        for (size_t b = a + 1; b < frames.size(); ++b) {
            const int diff = differingPixels(frames[a].first, frames[b].first, 16) +
                             differingPixels(frames[a].second, frames[b].second, 16);
            EXPECT_GT(diff, total / 50) << effects[a].name << " vs " << effects[b].name;
        }
}

// Two flat pictures and a third background colour chosen so that any mix
// of the pictures with each other, with black or with white keeps green at
// or below both red and blue: green above them means background shows.
const QSize kScreen(640, 360);
const QColor kFlatOld(255, 0, 0), kFlatNew(0, 0, 255), kFlatBackground(0, 255, 0);

// Half red, half blue gives (128, 0, 128) and half red, half white about (255, 128, 128): green is
// not above the smaller channel. Half red, half background gives (128, 128, 0), where green
// exceeds it by 128. The margin of 10 absorbs rounding.
bool showsBackground(QRgb c) {
    return qGreen(c) > std::min(qRed(c), qBlue(c)) + 10;
}
// The narrow limits leave room for rounding only; a pixel with a visible share of another colour
// is not pure.
bool pureOld(QRgb c) {
    return qRed(c) > 245 && qBlue(c) < 10 && qGreen(c) < 10;
}
bool pureNew(QRgb c) {
    return qBlue(c) > 245 && qRed(c) < 10 && qGreen(c) < 10;
}

struct EdgeCount {
    int blended = 0; // pixels that are neither picture alone
    int steps = 0;   // one picture's pixel right beside the other's
};

// Looks along every row and every column, so edges at any angle are met.
EdgeCount edgesOf(const QImage& frame) {
    EdgeCount n;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = frame.pixel(x, y);
            if (!pureOld(c) && !pureNew(c))
                ++n.blended;
            // Looking just right and down meets each neighbouring pair once. The last column and
            // row have no such neighbour and skip that side.
            for (const QPoint next : {QPoint(x + 1, y), QPoint(x, y + 1)}) {
                if (next.x() >= frame.width() || next.y() >= frame.height())
                    continue;
                const QRgb d = frame.pixel(next);
                // A step needs both pixels pure. One blended pixel between red and blue breaks the
                // contact, which is how a soft edge gets a count of zero.
                if ((pureOld(c) && pureNew(d)) || (pureNew(c) && pureOld(d)))
                    ++n.steps;
            }
        }
    return n;
}

class FlatEffectRendering : public ::testing::Test {
protected:
    void SetUp() override {
        m_gl = std::make_unique<parvell::test::GlTestContext>();
        if (!m_gl->ok())
            GTEST_SKIP() << "no OpenGL on this display";
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(kScreen);
        QString error;
        ASSERT_TRUE(m_renderer.initialize(&error)) << error.toStdString();
        QImage a(kScreen, QImage::Format_RGB32), b(kScreen, QImage::Format_RGB32);
        a.fill(kFlatOld);
        b.fill(kFlatNew);
        m_renderer.setOld(a);
        m_renderer.setNew(b);
    }
    void TearDown() override {
        if (m_gl && m_gl->ok())
            m_renderer.release();
        m_fbo.reset();
    }

    QImage draw(int effect, float progress) {
        m_fbo->bind();
        m_renderer.render(effect, progress, kScreen, kFlatBackground);
        m_fbo->release();
        return m_fbo->toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<parvell::test::GlTestContext> m_gl;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    GlRendererQt m_renderer;
};

// The composed frames fill the screen, so the background can only show
// where an effect means it to: this one passes through it.
const std::set<std::string> kShowBackground = {"Fade through background"};

class FlatEffectFamily : public FlatEffectRendering,
                         public ::testing::WithParamInterface<show::EffectFamily> {};

TEST_P(FlatEffectFamily, NoEffectShowsBackgroundUnlessItMeansTo) {
    const auto& effects = show::effectTable();
    for (const int i : GetParam().effects) {
        const std::string& name = effects[std::size_t(i)].name;
        SCOPED_TRACE(name);
        ASSERT_TRUE(m_renderer.prepare(i));
        const bool means = kShowBackground.count(name) > 0;
        for (const float progress : {0.2f, 0.5f, 0.8f}) {
            const QImage frame = draw(i, progress);
            int shown = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    shown += showsBackground(frame.pixel(x, y));
            if (!means) {
                EXPECT_EQ(shown, 0) << "at " << progress;
            } else if (progress == 0.5f) {
                EXPECT_GT(shown, 0) << "listed as showing background, but does not";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FlatEffectFamily, ::testing::ValuesIn(show::effectFamilies()),
                         familyTestName);

// The edges of wipes, irises, blinds and their kin are soft over about a
// pixel at any angle: wherever one picture meets the other a pixel blends
// them, and nowhere does a pixel of one stand right beside one of the other.
TEST_F(FlatEffectRendering, HardEdgedEffectsHaveNoStairSteps) {
    const std::set<std::string> families = {"wipes",         "barn doors", "blinds",
                                            "checkerboards", "irises",     "clock wipes"};
    // The spinning and zooming pictures' edges too, at moments when the
    // spins' edges lie at an angle (at the middle they are square again).
    const std::map<std::string, std::vector<float>> others = {
        {"Spin in", {0.3f, 0.4f, 0.7f}},
        {"Spin out", {0.3f, 0.6f, 0.7f}},
        {"Zoom in", {0.5f}},
        {"Zoom out", {0.5f}},
        {"Zoom in from the bottom right", {0.5f}},
    };
    const auto& effects = show::effectTable();
    int checked = 0;
    for (int i = 0; i < int(effects.size()); ++i) {
        const std::string& name = effects[std::size_t(i)].name;
        std::vector<float> moments;
        if (families.count(effects[std::size_t(i)].family))
            moments = {0.5f};
        else if (auto it = others.find(name); it != others.end())
            moments = it->second;
        if (moments.empty())
            continue;
        ASSERT_TRUE(m_renderer.prepare(i));
        for (const float at : moments) {
            SCOPED_TRACE(name + " at " + std::to_string(at));
            const EdgeCount edges = edgesOf(draw(i, at));
            EXPECT_GT(edges.blended, 0) << "no edge";
            EXPECT_EQ(edges.steps, 0);
        }
        ++checked;
    }
    EXPECT_GT(checked, 60 + int(others.size())) << "the effects above have gone";
}

// The core renderer's views, fade-in and slides, drawn as both engines
// draw them.
class CoreRendering : public ::testing::Test {
protected:
    void SetUp() override {
        m_gl = std::make_unique<parvell::test::GlTestContext>();
        if (!m_gl->ok())
            GTEST_SKIP() << "no OpenGL on this display";
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(kSize);
        // Does the same look-up as the RgbaImage test, because the core renderer knows nothing of
        // Qt and has to be handed its OpenGL functions.
        const auto lookUp = [](const char* name, void* context) -> void* {
            return reinterpret_cast<void*>(
                static_cast<QOpenGLContext*>(context)->getProcAddress(name));
        };
        show::GlFunctions functions;
        ASSERT_TRUE(functions.load(lookUp, QOpenGLContext::currentContext())) << functions.missing;
        std::string error;
        ASSERT_TRUE(m_renderer.initialize(functions, &error)) << error;
    }
    void TearDown() override {
        if (m_gl && m_gl->ok())
            m_renderer.release();
        m_fbo.reset();
    }

    // Describes the image's memory without copying it, so the image must stay alive while the view
    // is read. RGB32 and ARGB32 hold blue first in memory on little-endian machines, hence Bgra;
    // other QImage formats must be converted before they come here.
    static show::PixelView view(const QImage& image) {
        return {image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                show::PixelOrder::Bgra};
    }
    // Ends what draw() or fadeIn() began by binding the framebuffer. Alpha is kept, unlike in the
    // other fixtures, so that tests can check that the finished frame is opaque.
    QImage grab() {
        m_fbo->release();
        return m_fbo->toImage().convertToFormat(QImage::Format_ARGB32);
    }
    QImage draw(int effect, float progress) {
        m_fbo->bind();
        m_renderer.render(effect, progress, kSize.width(), kSize.height(), kBg);
        return grab();
    }
    QImage fadeIn(float opacity) {
        m_fbo->bind();
        m_renderer.renderFadeIn(opacity, kSize.width(), kSize.height(), kBg);
        return grab();
    }

    // The same colour as kBackground, in the core's own type; placedFrame() repeats these numbers
    // for its surround.
    static constexpr show::RgbColor kBg{30, 160, 90};
    std::unique_ptr<parvell::test::GlTestContext> m_gl;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    show::GlRenderer m_renderer;
};

// A frame with the background colour round `placed` and, inside it, red
// and blue growing evenly to the right and downwards: filtering such a
// picture gives exactly the colour at the point looked at, so the expected
// zoomed pixel can be worked out.
const show::Rect kPlaced{40, 20, 80, 60};

QImage placedFrame(const show::Rect& placed) {
    QImage frame(kSize, QImage::Format_RGB32);
    frame.fill(QColor(30, 160, 90));
    // Red is x * 2, which fits a byte up to x = 127; beyond that qRgb() keeps the low eight bits
    // and the ramp starts again. kPlaced ends at x = 119, so its red reaches 238 at most.
    for (int y = placed.y; y < placed.y + placed.height; ++y)
        for (int x = placed.x; x < placed.x + placed.width; ++x)
            frame.setPixel(x, y, qRgb(x * 2, 10, y * 2));
    return frame;
}

// The largest difference in any one channel, so errors in several channels do not add up.
int channelsApart(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Where in the frame (continuous pixel coordinates) the view makes a
// pixel of the placed rectangle look.
double lookedAt(double pixel, int placedAt, int placedSize, double viewAt, double viewSize) {
    // First finds how far across the placed rectangle the pixel's centre lies, from 0 to 1, then
    // maps that into the view. For pixel 40 and the middle quarter: 0.5 / 80 = 0.00625, and 40 +
    // (0.25 + 0.00625 * 0.5) * 80 = 60.25.
    const double f = (pixel + 0.5 - placedAt) / placedSize;
    return placedAt + (viewAt + f * viewSize) * placedSize;
}

TEST_F(CoreRendering, AViewZoomsIntoThePlacedPictureAndLeavesTheRestAlone) {
    const QImage frame = placedFrame(kPlaced);
    const struct {
        const char* what;
        show::ViewRect view;
    } cases[] = {
        {"the middle quarter", {0.25f, 0.25f, 0.5f, 0.5f}},
        {"the top-left corner", {0.f, 0.f, 0.6f, 0.6f}},
        {"the bottom-right corner", {0.4f, 0.4f, 0.6f, 0.6f}},
    };
    for (const bool asNew : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (asNew ? ", new picture" : ", old picture"));
            QImage shown;
            if (asNew) {
                // The new picture's view, at the end of a cross fade.
                QImage other(kSize, QImage::Format_RGB32);
                // White appears nowhere in the frame under test, so anything left of the old
                // picture at progress 1 would show as an error.
                other.fill(Qt::white);
                ASSERT_TRUE(m_renderer.setOld(view(other)));
                ASSERT_TRUE(m_renderer.setNew(view(frame)));
                m_renderer.setNewView(kPlaced, c.view);
                ASSERT_TRUE(m_renderer.prepare(0));
                shown = draw(0, 1.f);
            } else {
                ASSERT_TRUE(m_renderer.setOld(view(frame)));
                m_renderer.setOldView(kPlaced, c.view);
                shown = draw(show::kStill, 0.f);
            }
            int wrongInside = 0, wrongOutside = 0;
            for (int y = 0; y < kSize.height(); ++y)
                for (int x = 0; x < kSize.width(); ++x) {
                    const bool inside = x >= kPlaced.x && x < kPlaced.x + kPlaced.width &&
                                        y >= kPlaced.y && y < kPlaced.y + kPlaced.height;
                    if (!inside) {
                        // Outside the rectangle the frame must appear unzoomed, so each pixel is
                        // compared with the one at its own place.
                        wrongOutside += channelsApart(shown.pixel(x, y), frame.pixel(x, y)) > 1;
                        continue;
                    }
                    // Pixel centres hold x * 2: the colour at a continuous
                    // coordinate u is (u - 0.5) * 2, within the rectangle.
                    const auto colour = [](double u, int from, int size) {
                        // The clamp stops at the outermost pixel centres, since filtering must not
                        // draw in the surrounding background. With the top-left view, pixel 40
                        // looks at 40.3, which would give 79.6; clamped, it is the edge pixel's
                        // own 80.
                        return std::clamp(u - 0.5, from + 0.0, from + size - 1.0) * 2.0;
                    };
                    // For pixel 40 and the middle quarter, 60.25 gives (60.25 - 0.5) * 2 = 119.5,
                    // so red is expected at 120. Two levels are allowed for the precision of
                    // filtering.
                    const double u = lookedAt(x, kPlaced.x, kPlaced.width, c.view.x, c.view.width);
                    const double v =
                        lookedAt(y, kPlaced.y, kPlaced.height, c.view.y, c.view.height);
                    const QRgb expected =
                        qRgb(int(std::lround(colour(u, kPlaced.x, kPlaced.width))), 10,
                             int(std::lround(colour(v, kPlaced.y, kPlaced.height))));
                    wrongInside += channelsApart(shown.pixel(x, y), expected) > 2;
                }
            EXPECT_EQ(wrongInside, 0);
            EXPECT_EQ(wrongOutside, 0);
            // The renderer is shared by all the cases. A view left on the old picture would
            // otherwise still apply when the next case gives it a new image.
            m_renderer.setOldView({}, {});
            m_renderer.setNewView({}, {});
        }
}

// Filled pictures reach past the frame: the view then zooms into what the
// frame holds, and never smears its edge pixels over the screen.
TEST_F(CoreRendering, AViewOfAPictureReachingPastTheFrameStaysOnTheFrame) {
    const QImage frame = placedFrame({0, 0, kSize.width(), kSize.height()});
    ASSERT_TRUE(m_renderer.setOld(view(frame)));
    // The picture is 240 by 120 and overhangs the frame by 40 pixels at each side and 10 at top
    // and bottom. Taken literally, its top-left quarter would begin at x = -40, where the frame
    // holds nothing.
    m_renderer.setOldView({-40, -10, kSize.width() + 80, kSize.height() + 20},
                          {0.f, 0.f, 0.5f, 0.5f});
    const QImage shown = draw(show::kStill, 0.f);
    // The top-left quarter of the frame, twice as large.
    EXPECT_LE(channelsApart(shown.pixel(0, 0), frame.pixel(0, 0)), 2);
    // The last pixel looks at 159.5 / 2 = 79.75 across, where red is 158.5; the frame's pixel 79
    // holds 158. The half-pixel offset is why the tolerance is a little wider here.
    EXPECT_LE(channelsApart(shown.pixel(kSize.width() - 1, kSize.height() - 1),
                            frame.pixel(kSize.width() / 2 - 1, kSize.height() / 2 - 1)),
              3);
}

// Pan and zoom over a transition: every effect keeps to its frames' views
// and shows no background where the frames cover the screen.
class CoreFamilyRendering : public CoreRendering,
                            public ::testing::WithParamInterface<show::EffectFamily> {};

TEST_P(CoreFamilyRendering, EffectsDrawThroughTheViews) {
    QImage a(kSize, QImage::Format_RGB32), b(kSize, QImage::Format_RGB32);
    a.fill(QColor(255, 0, 0));
    b.fill(QColor(0, 0, 255));
    ASSERT_TRUE(m_renderer.setOld(view(a)));
    ASSERT_TRUE(m_renderer.setNew(view(b)));
    const show::Rect whole{0, 0, kSize.width(), kSize.height()};
    m_renderer.setOldView(whole, show::panZoomView(1, 0.8));
    m_renderer.setNewView(whole, show::panZoomView(2, 0.2));
    const auto& effects = show::effectTable();
    for (const int i : GetParam().effects) {
        if (kShowBackground.count(effects[std::size_t(i)].name))
            continue;
        SCOPED_TRACE(effects[std::size_t(i)].name);
        ASSERT_TRUE(m_renderer.prepare(i));
        const QImage frame = draw(i, 0.5f);
        int shown = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                shown += showsBackground(frame.pixel(x, y));
        EXPECT_EQ(shown, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CoreFamilyRendering, ::testing::ValuesIn(show::effectFamilies()),
                         familyTestName);

// Gives from at amount 0 and to at amount 1, rounded for each channel. The result is opaque
// whatever alpha came in.
QRgb mixed(QRgb from, QRgb to, double amount) {
    const auto m = [&](int a, int b) { return int(std::lround(a + (b - a) * amount)); };
    return qRgb(m(qRed(from), qRed(to)), m(qGreen(from), qGreen(to)), m(qBlue(from), qBlue(to)));
}

int effectNamed(const std::string& name) {
    const auto& effects = show::effectTable();
    for (std::size_t i = 0; i < effects.size(); ++i)
        if (effects[i].name == name)
            return int(i);
    return -1;
}

// A slide as the Linux engine makes it: the core's recipe with the
// engine's decoder and text, a picture of detail centred on the frame and
// captioned with its name.
show::Slide captionedSlide(const QImage& picture, const std::string& name) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    show::ShowOptions options = show::readShowOptions("[Header]\r\nNumber=1\r\n");
    options.center = true;
    options.captions = show::CaptionKind::Name;
    SlideDecoder decoder;
    SlideText text;
    show::SlideTools tools{decoder, text, {}, {}};
    show::PictureContent content(show::plainContentBuffer(std::size_t(png.size())));
    content.write(png.constData(), png.size());
    content.finish();
    show::MadeSlide made =
        show::slideFromContent(name, content, options, {kSize.width(), kSize.height()}, tools);
    EXPECT_TRUE(made.slide) << made.why;
    return made.slide ? *made.slide : show::Slide{};
}

QImage frameOf(const show::Slide& slide) {
    return imageOf(slide.frame).convertToFormat(QImage::Format_ARGB32);
}

// The caption is part of its picture: in a push or a cover it moves with
// the picture, pixel for pixel, and no caption stays where it was.
TEST_F(CoreRendering, ACaptionMovesWithItsPictureInPushesAndCovers) {
    const show::Slide oldSlide = captionedSlide(oldPicture().scaled(110, 70), "Harbour.png");
    const show::Slide newSlide = captionedSlide(newPicture().scaled(110, 70), "Mill.png");
    ASSERT_FALSE(oldSlide.frame.isNull() || newSlide.frame.isNull());
    const show::Rect caption = oldSlide.caption;
    ASSERT_FALSE(caption.isEmpty());
    // On the picture, in its bottom right corner.
    EXPECT_EQ(caption.x + caption.width, 135 - 6);
    EXPECT_EQ(caption.y + caption.height, 85 - 6);
    const QImage oldFrame = frameOf(oldSlide), newFrame = frameOf(newSlide);
    // Its white letters are in the frame: the picture has no white.
    int white = 0;
    for (int y = caption.y; y < caption.y + caption.height; ++y)
        for (int x = caption.x; x < caption.x + caption.width; ++x)
            white += qGreen(oldFrame.pixel(x, y)) > 230 && qRed(oldFrame.pixel(x, y)) > 230;
    EXPECT_GT(white, 20);

    // Where each pixel of the screen comes from half way, when the eased
    // progress is a half too: half the frame along.
    const int w = kSize.width(), d = w / 2;
    const struct {
        const char* effect;
        bool oldMoves;
        std::function<QRgb(int x, int y)> expected;
    } cases[] = {
        {"Push left", true,
         [&](int x, int y) { return x < d ? oldFrame.pixel(x + d, y) : newFrame.pixel(x - d, y); }},
        // The new picture slides in over the old one, which stays still.
        {"Cover right", false,
         [&](int x, int y) { return x < d ? newFrame.pixel(x + d, y) : oldFrame.pixel(x, y); }},
    };
    ASSERT_TRUE(m_renderer.setOld(oldSlide.frame.view));
    ASSERT_TRUE(m_renderer.setNew(newSlide.frame.view));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        const int effect = effectNamed(c.effect);
        ASSERT_GE(effect, 0);
        ASSERT_TRUE(m_renderer.prepare(effect));
        const QImage shown = draw(effect, 0.5f);
        int wrong = 0;
        for (int y = 0; y < kSize.height(); ++y)
            for (int x = 0; x < w; ++x)
                wrong += channelsApart(shown.pixel(x, y), c.expected(x, y)) > 2;
        EXPECT_EQ(wrong, 0);
        if (!c.oldMoves)
            continue;
        // Nothing of the old caption stays where it was.
        int stayed = 0;
        for (int y = caption.y; y < caption.y + caption.height; ++y)
            for (int x = caption.x; x < caption.x + caption.width; ++x)
                stayed += channelsApart(shown.pixel(x, y), oldFrame.pixel(x, y)) <= 2;
        EXPECT_LT(stayed, caption.width * caption.height / 10);
    }
}

TEST_F(CoreRendering, TheFirstPictureFadesInFromTheBackground) {
    const QImage frame = placedFrame(kPlaced);
    ASSERT_TRUE(m_renderer.setOld(view(frame)));
    m_renderer.setOldView(kPlaced, {0.25f, 0.25f, 0.5f, 0.5f});
    const QImage full = draw(show::kStill, 0.f);
    QImage background(kSize, QImage::Format_RGB32);
    background.fill(QColor(kBg.r, kBg.g, kBg.b));

    EXPECT_EQ(differingPixels(fadeIn(0.f), background, 0), 0);
    EXPECT_EQ(differingPixels(fadeIn(1.f), full, 0), 0) << "the picture and its view";
    const QImage half = fadeIn(0.5f);
    int wrong = 0;
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x)
            wrong += channelsApart(half.pixel(x, y),
                                   mixed(background.pixel(x, y), full.pixel(x, y), 0.5)) > 2;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(qAlpha(half.pixel(5, 5)), 255);
}

} // namespace
