/*
 * Turns encoded pictures in memory into a finished screensaver for the benchmarks: it writes them
 * out as files, saves a project that lists them and has the builder join them with the engine.
 */
#include "BenchShow.h"

#include <project/BuildScreensaver.h>

#include <QDir>
#include <QFile>

namespace parvell::bench {

QString engineFile() {
    // Another build's engine, to compare it with this one on the same figures.
    const QString other = qEnvironmentVariable("PARVELL_BENCH_ENGINE");
    // A variable that is set but empty counts as not set.
    return other.isEmpty() ? QStringLiteral(PARVELL_BIN_DIR "/stub.bin") : other;
}

QString buildShow(const QString& dir, const QList<QByteArray>& pictures, int count,
                  const TProjectOptions& options, const QString& extension) {
    QStringList paths;
    QDir().mkpath(dir + "/pictures");
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/pictures/picture%2.%3")
                                 .arg(dir)
                                 .arg(i, 4, 10, QLatin1Char('0'))
                                 .arg(extension);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // Starts over when the pictures run out: with 4 pictures, file 5 holds picture 1 again.
        // `pictures` must not be empty, or the remainder divides by zero.
        f.write(pictures.at(i % pictures.size()));
        paths << path;
    }
    TBuildRequest request;
    request.ProjectFileName = dir + "/show.pvpr";
    WriteProjectFile(request.ProjectFileName, paths, options);
    request.Paths = paths;
    request.StubFileName = engineFile();
    request.OutputName = dir + "/show.scr";
    const TBuildResult result = BuildScreensaver(request);
    for (const QString& p : paths)
        QFile::remove(p);
    return result.OutputFileName;
}

} // namespace parvell::bench
