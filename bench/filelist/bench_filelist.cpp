// bench_filelist [COUNT]: makes COUNT small picture files in a private
// temporary folder and prints the time each file-list operation takes.
#include "app/FileListView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

// Times adding, sorting and pruning rows in one TFileListView backed by real files on disk. The
// same view passes through all the stages in order, so the sorts work on the full list and the
// check for missing files comes last. An unusable folder or file ends the run with 1.
int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, which picks its platform then; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which becomes 1 here.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;

    QTemporaryDir dir(QDir::tempPath() + "/bench-filelist-XXXXXX");
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    static const char* const exts[] = {".jpg", ".png", ".gif", ".bmp", ".PCX", ""};
    QStringList paths;
    auto* rng = QRandomGenerator::global();
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/Picture %2%3")
                                 .arg(dir.path())
                                 .arg(rng->bounded(1000000))
                                 .arg(QString::fromLatin1(exts[i % 6]));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        // The upper bound is exclusive, so sizes run from 1 to 4999 bytes.
        f.write(QByteArray(rng->bounded(1, 5000), 'x'));
        paths.append(path);
    }

    TFileListView view;
    view.resize(560, 300);
    QElapsedTimer t;
    t.start();
    for (const QString& p : paths)
        view.AddFileRow(p);
    std::printf("add %d rows: %lld ms\n", count, t.elapsed());

    static const char* const names[] = {"Filename", "Size", "Type", "Date"};
    for (int c = 0; c < 4; ++c) {
        for (bool ascending : {true, false}) {
            t.restart();
            view.sortBy(c, ascending);
            std::printf("sort by %s %s: %lld ms\n", names[c],
                        ascending ? "ascending" : "descending", t.elapsed());
        }
    }

    // Deletes the even indexes before the timer restarts: with 5 files, 0, 2 and 4 go, which is (5
    // + 1) / 2 = 3.
    for (int i = 0; i < count; i += 2)
        QFile::remove(paths[i]);
    t.restart();
    view.RemoveMissingRows();
    std::printf("check files (%d gone): %lld ms, %d rows left\n", (count + 1) / 2, t.elapsed(),
                view.rowCount());
    return 0;
}
