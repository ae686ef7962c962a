/*
 * Turns a message or a caught exception into one punctuated text and passes it to the dialog seam,
 * where a test can answer it.
 */
#include "widgets/ErrorReport.h"

#include "widgets/Dialogs.h"

namespace parvell {

QString errorReportText(const QString& text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void reportError(QWidget* parent, const QString& text) {
    dialogs::error(parent, errorReportText(text));
}

void reportError(QWidget* parent, const std::exception& error) {
    reportError(parent, QString::fromUtf8(error.what()));
}

} // namespace parvell
