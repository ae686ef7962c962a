#include "app/InstallScreensaverCommand.h"

#include "widgets/AppIdentity.h"
#include "widgets/Dialogs.h"
#include "project/ScreensaverInstall.h"

#include <QFileInfo>

#include <exception>

namespace parvell {

void installScreensaverCommand(QWidget* parent, const QString& builtFile) {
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
