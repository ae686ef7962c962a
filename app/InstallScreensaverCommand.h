#pragma once

#include <QString>

class QWidget;

namespace parvell {

// Project, Install Screensaver: registers the built screensaver (the file the
// output edit names) with the user's screensaver programs and tells the user
// what was done, or why nothing was, through the dialog seam.
void installScreensaverCommand(QWidget* parent, const QString& builtFile);

} // namespace parvell
