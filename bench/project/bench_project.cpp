// bench_project [PATHS [PICTURES [KB]]]
//   PATHS     entries of the project file that is written and read (10000)
//   PICTURES  files in the screensaver build (200), each KB kilobytes (256)
// Prints wall time per step and the process's peak resident memory.

#include "project/BuildScreensaver.h"
#include "project/ProjectFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

// Linux reports ru_maxrss in KiB, which is why main divides by 1024 to print MiB.
long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void writeBytes(const QString& path, qint64 size, quint32 seed) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // Half noise, half repetition: compresses somewhat, like real pictures.
    QByteArray block(4096, Qt::Uninitialized);
    // The multiplier is odd, so different seeds start from different states and no two pictures
    // get the same noise.
    quint32 state = seed * 2654435761u + 1;
    // The last write is cut to what is left: a size of 5000 is written as 4096 and then 904 bytes.
    for (qint64 written = 0; written < size; written += block.size()) {
        for (int i = 0; i < block.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            // Odd positions take the top byte of the state, as the low bits of such a generator
            // repeat quickly. Even positions count 0, 2 up to 62 and start over every 64 bytes.
            block[i] = (i & 1) ? char(state >> 24) : char(i & 0x3F);
        }
        f.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int paths = args.size() > 1 ? args.at(1).toInt() : 10000;
    const int pictures = args.size() > 2 ? args.at(2).toInt() : 200;
    const int kb = args.size() > 3 ? args.at(3).toInt() : 256;
    QTextStream out(stdout);

    QTemporaryDir dir(QDir::tempPath() + "/parvell-bench-XXXXXX");
    const QString project = dir.filePath("bench.pvpr");
    QStringList list;
    // A folder holds 100 names, so entry 250 becomes "Holiday 2/IMG_250.jpg".
    for (int i = 0; i < paths; ++i)
        list << QStringLiteral("/home/someone/Pictures/Holiday %1/IMG_%2.jpg").arg(i / 100).arg(i);

    QElapsedTimer t;
    t.start();
    WriteProjectFile(project, list, TProjectOptions{});
    out << "write " << paths << " paths: " << t.elapsed() << " ms\n";
    t.restart();
    const TProjectData data = ReadProjectFile(project);
    out << "read " << data.Paths.size() << " paths: " << t.elapsed() << " ms\n";
    t.restart();
    WriteProjectFile(project, list, TProjectOptions{});
    out << "write unchanged: " << t.elapsed() << " ms\n";

    QStringList files;
    for (int i = 0; i < pictures; ++i) {
        files << dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        // Widening before the multiplication keeps sizes of 2 GiB and more from overflowing int.
        writeBytes(files.last(), qint64(kb) * 1024, quint32(i));
    }
    const QString stub = dir.filePath("stub.bin");
    writeBytes(stub, 1 << 20, 99);
    WriteProjectFile(project, files, TProjectOptions{});

    TBuildRequest request;
    request.ProjectFileName = project;
    request.Paths = files;
    request.StubFileName = stub;
    t.restart();
    const TBuildResult result = BuildScreensaver(request);
    // The time is taken before any output is formatted, so that printing does not count as
    // building.
    const qint64 ms = t.elapsed();
    // The rate counts input, not output: 200 x 256 KiB is 50 MiB, so 400 ms prints 125.0 MiB/s. A
    // build of 0 ms is counted as 1 ms to avoid dividing by zero.
    out << "build " << pictures << " x " << kb << " KiB: " << ms << " ms, " << result.Size
        << " bytes output, "
        << QString::number(double(pictures) * kb / 1024.0 / (ms > 0 ? ms / 1000.0 : 0.001), 'f', 1)
        << " MiB/s\n";
    out << "peak memory: " << peakKiB() / 1024 << " MiB\n";
    return 0;
}
