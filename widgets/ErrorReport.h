#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace parvell {

// The text as the error report shows it: a full stop is added when the last
// character sorts after "." (so a text ending in "." or a blank gets none).
QString errorReportText(const QString& text);

// Shows the general error report: a modal box captioned with the program's
// title, with an error icon and one OK button.
void reportError(QWidget* parent, const QString& text);
void reportError(QWidget* parent, const std::exception& error);

// Runs a command and reports what it throws. Commands let their errors
// travel up to here, so whatever a command changed before failing stays
// changed. Returns false when the command failed.
template <class Command> bool runReported(QWidget* parent, Command&& command) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        reportError(parent, e);
    } catch (...) {
        reportError(parent, QStringLiteral("Unexpected error"));
    }
    return false;
}

} // namespace parvell
