#include "app/TestScreensaverCommand.h"

#include "app/ShellLaunch.h"
#include "project/ScreensaverPlatform.h"
#include "project/uFileUtils.h"
#include "widgets/Dialogs.h"

#include <QFileInfo>

namespace parvell {

void testScreensaverCommand(QWidget* parent, const QString& builtFile) {
    const QFileInfo info(builtFile);
    if (builtFile.isEmpty() || !info.isFile())
        return;
    // Started by its full path: a bare name must not be looked up on the
    // program search path instead of the file the edit names.
    const QString file = info.absoluteFilePath();
    // The file says what it is: after a change of platform without a new
    // Compile, it is still the last build's.
    if (!IsWindowsProgramFile(file)) {
        shell::startProgram(file, {QStringLiteral("/s")});
        return;
    }
    const QString wine = shell::findProgram(QStringLiteral("wine"));
    if (wine.isEmpty()) {
        dialogs::information(
            parent, QStringLiteral("A Windows screensaver cannot be tested on this system: Wine "
                                   "is not installed.\n\nInstall Wine to try %1 here, or copy it "
                                   "to a Windows computer.")
                        .arg(ExtractFileName(file)));
        return;
    }
    shell::startProgram(wine, {file, QStringLiteral("/s")});
}

} // namespace parvell
