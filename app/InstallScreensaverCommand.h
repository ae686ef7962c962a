#pragma once

#include "project/ScreensaverPlatform.h"

#include <QString>

class QWidget;

namespace parvell {

// Project, Install Screensaver: registers the built screensaver (the file the
// output edit names) with the user's screensaver programs and tells the user
// what was done, or why nothing was, through the dialog seam. A screensaver
// for Windows (the project's platform, or the file itself) is registered
// nowhere: the user is told how to install it on Windows instead.
void installScreensaverCommand(QWidget* parent, const QString& builtFile,
                               TScreensaverPlatform platform = TScreensaverPlatform::Linux);

} // namespace parvell
