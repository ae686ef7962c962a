/*
 * Refuses an empty list with a dialog before any file is touched; otherwise WriteProjectFile does
 * the work, and its exceptions pass through to the caller.
 */
#include "wizard/SaveWizardProject.h"

#include "widgets/Dialogs.h"

namespace parvell {

bool SaveWizardProject(QWidget* parent, const QString& fileName, const QStringList& paths,
                       const TProjectOptions& options) {
    if (paths.isEmpty()) {
        dialogs::information(parent, QStringLiteral("Nothing To Save"));
        return false;
    }
    WriteProjectFile(fileName, paths, options);
    return true;
}

} // namespace parvell
