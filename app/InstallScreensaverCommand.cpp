/*
 * Turns a request to install the built screensaver into a message for the user. A named Windows
 * file gets instructions, an unnamed or missing file gets a request to compile, and only an
 * existing file not treated as Windows reaches installScreensaver. Its result selects an
 * information or warning dialog, and a std::exception becomes an error dialog.
 */
#include "app/InstallScreensaverCommand.h"

#include "project/ScreensaverInstall.h"
#include "project/ScreensaverPlatform.h"
#include "widgets/AppIdentity.h"
#include "widgets/Dialogs.h"

#include <QFileInfo>

#include <exception>

namespace parvell {

void installScreensaverCommand(QWidget* parent, const QString& builtFile,
                               TScreensaverPlatform platform) {
    // Either sign is enough: a Windows program file gets the instructions even when the platform
    // passed is Linux.
    const bool windows =
        platform == TScreensaverPlatform::Windows || IsWindowsProgramFile(builtFile);
    // With no file to name, a Windows project falls through to the compile-first message below.
    if (windows && !builtFile.isEmpty()) {
        QString text = WindowsInstallInstructions(builtFile);
        if (!QFileInfo(builtFile).isFile())
            text += QStringLiteral("\n\nCompile the project first: %1 does not exist yet.")
                        .arg(builtFile);
        dialogs::information(parent, text);
        return;
    }
    if (builtFile.isEmpty() || !QFileInfo(builtFile).isFile()) {
        dialogs::information(
            parent, builtFile.isEmpty()
                        ? QStringLiteral("There is no screensaver to install yet: compile the "
                                         "project first.")
                        : QStringLiteral("%1 does not exist yet: compile the project first.")
                              .arg(builtFile));
        return;
    }
    try {
        const ScreensaverInstallResult result = installScreensaver(builtFile);
        if (result.found())
            dialogs::information(parent, result.message());
        else
            dialogs::seam().message(parent, applicationTitle(), result.message(),
                                    QMessageBox::Warning);
    } catch (const std::exception& e) {
        dialogs::error(parent, QString::fromUtf8(e.what()));
    }
}

} // namespace parvell
