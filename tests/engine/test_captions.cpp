/*
 * Checks captions in two stages: the words chosen from the show's options and a picture's file
 * name, then the pixels made of them. The first stage writes its options as ini text and reads
 * them with the real parser, so parsing and lookup are tested together. The second joins
 * SlideText, which lays out the letters within a width, to the core's look, which adds the padding
 * and the backdrop.
 */
#include "engine/SlideText.h"

#include "showcore/CaptionLook.h"

#include "showcore/ShowOptions.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDate>
#include <QImage>
#include <QLocale>

using namespace parvell::engine;
namespace show = parvell::show;

namespace {

// Each entry in `dates` has to end its own line, as it is pasted in as the body of the last
// section.
show::ShowOptions withCaptions(const char* kind, const char* dates = "") {
    const std::string text = std::string("[Header]\nNumber=1\n[Files]\n0=a.jpg\n[Options]\n"
                                         "Captions=") +
                             kind + "\n[CaptionDates]\n" + dates;
    return show::readShowOptions(text);
}

TEST(Captions, SayTheNameOrTheDateInTheSystemsWords) {
    const show::ShowOptions names = withCaptions("Name");
    EXPECT_EQ(captionFor(names, QStringLiteral("Beach at dusk.jpg")),
              QStringLiteral("Beach at dusk"));
    // Only the last extension goes; the earlier dots belong to the name.
    EXPECT_EQ(captionFor(names, QStringLiteral("Grüße.aus.Rom.png")),
              QStringLiteral("Grüße.aus.Rom"));

    // Neither picture is in the [Files] list above: the date is found by the file name after it.
    const show::ShowOptions dates =
        withCaptions("Date", "0=2024-05-03 tree.jpg\n1=1999-12-31 old.png\n");
    EXPECT_EQ(captionFor(dates, QStringLiteral("tree.jpg")),
              QLocale::system().toString(QDate(2024, 5, 3), QLocale::LongFormat));
    EXPECT_EQ(captionFor(dates, QStringLiteral("old.png")),
              QLocale::system().toString(QDate(1999, 12, 31), QLocale::LongFormat));
    // A picture the build found no date for says nothing rather than a
    // wrong date.
    EXPECT_TRUE(captionFor(dates, QStringLiteral("other.jpg")).isEmpty());
    EXPECT_TRUE(captionFor(withCaptions("None"), QStringLiteral("tree.jpg")).isEmpty());
}

// The caption as the engine's text and the core's look make it.
QImage captionImage(const QString& text, int textHeight, int maxWidth = 100000) {
    SlideText drawer;
    const show::RgbaImage image = show::captionImage(
        drawer.drawCaption(text.toStdString(), textHeight, maxWidth), textHeight);
    if (image.isNull())
        return {};
    // The QImage only borrows the pixels of `image`, which dies on return, so a deep copy has to
    // leave.
    return QImage(image.pixels.data(), image.width, image.height, image.width * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

TEST(Captions, TheImageIsLightTextOnADarkTranslucentBackdrop) {
    EXPECT_TRUE(captionImage(QString(), 24).isNull());
    const QImage image = captionImage(QStringLiteral("Holiday at sea"), 24);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.height(), 24);
    EXPECT_GT(image.width(), image.height() * 2);
    int text = 0, backdrop = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Half-covered pixels at the letters' edges may fall between the two ranges and count
            // as neither.
            if (c.alpha() > 200 && c.lightness() > 200)
                ++text;
            else if (c.alpha() > 60 && c.alpha() < 255 && c.lightness() < 80)
                ++backdrop;
        }
    EXPECT_GT(text, 50);
    EXPECT_GT(backdrop, text);
    // Rounded: the very corner lets the picture through.
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 60);
}

// A name too long for the screen ends in an ellipsis within the width it
// is given, rather than running off the screen.
TEST(Captions, ALongNameStaysWithinItsWidth) {
    const QString name = QStringLiteral("A very long name of a picture ").repeated(20);
    const int limit = 600;
    SlideText drawer;
    const show::TextCoverage text = drawer.drawCaption(name.toStdString(), 24, limit);
    ASSERT_FALSE(text.isNull());
    EXPECT_LE(text.width, limit);
    // The 600 characters need far more than 600 pixels, so a very short result would mean too much
    // was cut.
    EXPECT_GT(text.width, limit / 2);
    const QImage image = captionImage(name, 24, limit);
    // The limit holds for the letters alone; the padding on both sides comes on top.
    EXPECT_EQ(image.width(), text.width + 2 * show::captionPaddingX(24));
}

} // namespace
