#include "GlTestContext.h"
#include "engine/TransitionRenderer.h"
#include "engine/Transitions.h"

#include <gtest/gtest.h>

#include <QOpenGLFramebufferObject>

#include <cstdlib>

using namespace parvell::engine;

namespace {

const QSize kSize(160, 100);
const QColor kBackground(30, 160, 90);

// Two busy pictures that differ everywhere from each other and from the
// background, and are not symmetric, so that shifted, mirrored or scaled
// copies show up as differences.
QImage oldPicture() {
    QImage img(kSize, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y,
                         qRgb(x * 255 / kSize.width(), 20 + ((x / 6 + y / 9) % 2) * 80,
                              y * 255 / kSize.height()));
    return img;
}

QImage newPicture() {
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
        if (m_gl && m_gl->ok())
            m_renderer.release();
        m_fbo.reset();
    }

    QImage draw(int effect, float progress) {
        m_fbo->bind();
        m_renderer.render(effect, progress, kSize, kBackground);
        m_fbo->release();
        return m_fbo->toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<parvell::test::GlTestContext> m_gl;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    TransitionRenderer m_renderer;
    QImage m_old, m_new;
};

TEST_F(EffectRendering, StillFrameIsTheShownPictureTheRightWayUp) {
    EXPECT_EQ(differingPixels(draw(-1, 0.f), m_old, 2), 0);
}

TEST_F(EffectRendering, EveryEffectGoesFromTheOldPictureToTheNewThroughSomethingElse) {
    const auto& effects = transitionEffects();
    const int total = kSize.width() * kSize.height();
    for (int i = 0; i < int(effects.size()); ++i) {
        SCOPED_TRACE(effects[i].name.toStdString());
        QString error;
        ASSERT_TRUE(m_renderer.prepare(i, &error)) << error.toStdString();
        EXPECT_EQ(differingPixels(draw(i, 0.f), m_old, 4), 0);
        EXPECT_EQ(differingPixels(draw(i, 1.f), m_new, 4), 0);
        const QImage half = draw(i, 0.5f);
        EXPECT_GT(differingPixels(half, m_old, 24), total / 20);
        EXPECT_GT(differingPixels(half, m_new, 24), total / 20);
    }
}

TEST_F(EffectRendering, NoTwoEffectsLookAlike) {
    const auto& effects = transitionEffects();
    std::vector<std::pair<QImage, QImage>> frames;
    for (int i = 0; i < int(effects.size()); ++i)
        frames.emplace_back(draw(i, 0.3f), draw(i, 0.6f));
    const int total = kSize.width() * kSize.height();
    for (size_t a = 0; a < frames.size(); ++a)
        for (size_t b = a + 1; b < frames.size(); ++b) {
            const int diff = differingPixels(frames[a].first, frames[b].first, 16) +
                             differingPixels(frames[a].second, frames[b].second, 16);
            EXPECT_GT(diff, total / 50)
                << effects[a].name.toStdString() << " vs " << effects[b].name.toStdString();
        }
}

} // namespace
