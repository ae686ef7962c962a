#pragma once

#include <QString>

namespace parvell::test {

// The private folder this test process runs in. HOME, the XDG folders,
// TMPDIR and therefore QSettings and QTemporaryFile all point inside it,
// so no test ever sees or touches the machine's own settings.
QString sandboxDir();

// A new, empty folder inside the sandbox, unique for each call.
QString freshDir(const QString& hint = QStringLiteral("dir"));

// Writes bytes to a file (folders made as needed); fails the test on error.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace parvell::test
