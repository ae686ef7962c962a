/*
 * Converts a fitting size between its text and a QSize, and words the build report's line on what
 * fitting saved. An invalid QSize means fitting is off throughout: parsing returns it for "off",
 * and both text functions answer it with an empty text.
 */
#include "project/PictureFitting.h"

#include <QRegularExpression>

namespace {

QString megabytes(qint64 bytes) {
    return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 1);
}

} // namespace

std::optional<QSize> ParseFitSize(const QString& text) {
    const QString t = text.trimmed();
    // Off is a valid answer and so differs from nullopt, which means the text could not be read.
    if (t.isEmpty() || t.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return QSize();
    // At most six digits, so toInt cannot overflow; the range check below still turns down 999999.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,6})[xX]([0-9]{1,6})$"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w < kMinFitSide || w > kMaxFitSide || h < kMinFitSide || h > kMaxFitSide)
        return std::nullopt;
    return QSize(w, h);
}

QString FitSizeText(const QSize& size) {
    if (!size.isValid() || size.isEmpty())
        return QString();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString FitReportText(const TFitSummary& summary, qint64 outputSize) {
    if (!summary.Box.isValid())
        return QString();
    const QString box = FitSizeText(summary.Box);
    if (summary.Fitted == 0)
        return QStringLiteral("Pictures fitted to %1: none was larger, so every picture was "
                              "stored as it is.")
            .arg(box);
    // The sources' stored sizes are not known without compressing them too;
    // pictures hardly compress, so their file sizes stand in for them.
    const qint64 saved = summary.BytesBefore - summary.BytesAfter;
    // Sources of 9,000,000 bytes, copies of 2,000,000 and an output of 5,000,000 give 7.0 MB
    // saved, 5.0 MB instead of 12.0 MB.
    const qint64 without = outputSize + saved;
    const QString pictures = summary.Fitted == 1
                                 ? QStringLiteral("1 picture")
                                 : QStringLiteral("%1 pictures").arg(summary.Fitted);
    // A fitted copy can take more bytes than its source, which makes saved negative.
    if (saved <= 0)
        return QStringLiteral("Pictures fitted to %1 (%2): the screensaver is no smaller.")
            .arg(box, pictures);
    return QStringLiteral("Pictures fitted to %1 (%2): the screensaver is about %3 smaller "
                          "(%4 instead of %5).")
        .arg(box, pictures, megabytes(saved), megabytes(outputSize), megabytes(without));
}
