/*
 * Turns a stored picture name into its caption and the caption into a coverage map. The core picks
 * the words; captionFor changes only date captions, into the system's long form, and captionWords
 * wraps it in UTF-8 for the core. drawCaption elides the words to the width given, paints them and
 * keeps just the alpha channel, so the result carries no colour.
 */
#include "SlideText.h"

#include <showcore/Caption.h>

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace parvell::engine {

QString captionFor(const show::ShowOptions& options, const QString& storedName) {
    const QByteArray name = storedName.toUtf8();
    const std::string text =
        show::captionText(options, std::string_view(name.constData(), std::size_t(name.size())));
    if (options.captions != show::CaptionKind::Date)
        return QString::fromStdString(text);
    // For date captions the core's text is read as an ISO date; text that doesn't parse, an empty
    // one included, gives no caption.
    const auto date = show::parseIsoDate(text);
    if (!date)
        return {};
    return QLocale::system().toString(QDate(date->year, date->month, date->day),
                                      QLocale::LongFormat);
}

std::string SlideText::captionWords(const show::ShowOptions& options, std::string_view storedName) {
    return captionFor(options, QString::fromUtf8(storedName.data(), qsizetype(storedName.size())))
        .toStdString();
}

show::TextCoverage SlideText::drawCaption(std::string_view utf8, int textHeight, int maxWidth) {
    const QString whole = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (whole.isEmpty() || textHeight < 1)
        return {};
    QFont font;
    font.setPixelSize(textHeight);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QString text = metrics.elidedText(whole, Qt::ElideRight, qreal(std::max(1, maxWidth)));
    // Rounding up can pass the limit, so it is capped again: an advance of 199.4 with maxWidth 199
    // gives 200, then 199. A maxWidth of 0 ends as width 0 and returns empty below.
    const int width = std::min(maxWidth, int(std::ceil(metrics.horizontalAdvance(text))));
    const int height = int(std::ceil(metrics.height()));
    if (text.isEmpty() || width < 1 || height < 1)
        return {};
    // White on nothing: each pixel's alpha is how much text covers it.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // drawText takes the baseline, so the ascent puts the top of the line at row 0.
        painter.drawText(QPointF(0, metrics.ascent()), text);
    }
    show::TextCoverage out;
    out.width = width;
    out.height = height;
    out.coverage.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            out.coverage[std::size_t(y) * std::size_t(width) + x] = std::uint8_t(qAlpha(line[x]));
    }
    return out;
}

} // namespace parvell::engine
