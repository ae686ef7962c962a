#pragma once

#include <project/ProjectFile.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace parvell::bench {

// The engine built beside the benchmark, or the one PARVELL_BENCH_ENGINE
// names.
QString engineFile();

// Builds a screensaver in `dir` of `count` pictures, taken in turn from
// `pictures`, each named with `extension`; the pictures' files are gone
// again afterwards. Returns the screensaver's path.
QString buildShow(const QString& dir, const QList<QByteArray>& pictures, int count,
                  const TProjectOptions& options, const QString& extension = "jpg");

} // namespace parvell::bench
