/*
 * Makes a picture's caption in two steps, captionFor choosing the words and captionImage painting
 * them; empty words give a null image, so a missing caption needs no special case.
 */
#include "CaptionImage.h"

#include <showcore/Caption.h>

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parvell::engine {

QString captionFor(const show::ShowOptions& options, const QString& storedName) {
    const QByteArray name = storedName.toUtf8();
    const std::string text =
        show::captionText(options, std::string_view(name.constData(), std::size_t(name.size())));
    if (options.captions != show::CaptionKind::Date)
        return QString::fromStdString(text);
    const auto date = show::parseIsoDate(text);
    // Text that does not parse as an ISO date gives no caption rather than the raw string.
    if (!date)
        return {};
    return QLocale::system().toString(QDate(date->year, date->month, date->day),
                                      QLocale::LongFormat);
}

QImage captionImage(const QString& text, int textHeight) {
    if (text.isEmpty() || textHeight < 1)
        return {};
    QFont font;
    font.setPixelSize(textHeight);
    const QFontMetricsF metrics(font);
    // With textHeight 20 the text gets 10 pixels at each side and 5 above and below, and the
    // corners a radius of 6.
    const qreal padX = textHeight * 0.5, padY = textHeight * 0.25;
    const QSizeF box(std::ceil(metrics.horizontalAdvance(text) + 2 * padX),
                     std::ceil(metrics.height() + 2 * padY));
    // Painted premultiplied, which QPainter blends efficiently, and converted to straight alpha at
    // the end.
    QImage image(box.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    const qreal radius = textHeight * 0.3;
    painter.drawRoundedRect(QRectF(QPointF(0, 0), box), radius, radius);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // drawText takes the baseline, not the top, so the ascent is added to the padding.
    painter.drawText(QPointF(padX, padY + metrics.ascent()), text);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace parvell::engine
