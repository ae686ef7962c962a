#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace parvell::test {

// scripts/screenshots.sh sets PARVELL_SHOTS_DIR to have the layout tests
// leave a picture of what they checked, NAME.png, drawn on the platform the
// tests run on. Without it nothing is written; no test reads the pictures.
inline void savePageShot(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("PARVELL_SHOTS_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace parvell::test
