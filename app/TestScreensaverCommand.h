#pragma once

#include <QString>

class QWidget;

namespace parvell {

// Project, Test: starts the built screensaver (the file the output edit
// names) full screen with "/s", without waiting for it. A Windows
// screensaver is started under Wine when Wine is installed; otherwise the
// user is told why it cannot be tried here. An empty name or a file that
// does not exist does nothing.
void testScreensaverCommand(QWidget* parent, const QString& builtFile);

} // namespace parvell
