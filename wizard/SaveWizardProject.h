#pragma once

#include "project/ProjectFile.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace parvell {

// Writes the wizard's project: the paths in list order and the options, the
// same keys a Save from the main window writes. An empty list is refused
// with "Nothing To Save" and writes nothing; returns whether a file was
// written. Errors of the write are thrown (std::exception, what() = text).
bool SaveWizardProject(QWidget* parent, const QString& fileName, const QStringList& paths,
                       const TProjectOptions& options);

} // namespace parvell
