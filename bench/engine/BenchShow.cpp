#include "BenchShow.h"

#include <project/BuildScreensaver.h>

#include <QDir>
#include <QFile>

namespace parvell::bench {

QString engineFile() {
    return QStringLiteral(PARVELL_BIN_DIR "/stub.bin");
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
