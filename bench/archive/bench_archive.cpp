// bench_archive generate DIR MB   writes photo-like JPEGs and BMPs, MB in all
// bench_archive pack DIR OUT      packs every file of DIR at maximum level

#include "archive/ZLIBArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <cmath>

namespace {

// Smooth light and colour with a little sensor noise: BMPs of this shrink
// the way photographs do, and JPEGs of it do not shrink at all.
QImage photoLike(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB888);
    quint32 state = seed * 2654435761u + 1;
    const double fx = 0.002 + (seed % 7) * 0.0007;
    const double fy = 0.003 + (seed % 5) * 0.0005;
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = int((state >> 24) & 7) - 3;
            const double light = 0.5 + 0.25 * std::sin(x * fx + seed) + 0.25 * std::cos(y * fy);
            const int r = int(255 * light * (0.6 + 0.4 * std::sin(y * 0.004 + seed))) + noise;
            const int g = int(220 * light) + noise;
            const int b = int(255 * (1.0 - light) * 0.8) + noise;
            line[3 * x] = uchar(qBound(0, r, 255));
            line[3 * x + 1] = uchar(qBound(0, g, 255));
            line[3 * x + 2] = uchar(qBound(0, b, 255));
        }
    }
    return image;
}

int generate(const QString& dir, qint64 megabytes) {
    QDir().mkpath(dir);
    const qint64 target = megabytes * 1000 * 1000;
    qint64 total = 0;
    QTextStream out(stdout);
    for (quint32 i = 0; total < target; ++i) {
        // Six JPEGs to one BMP, as a folder of camera pictures with a few
        // scans among them: 24 JPEGs and 4 BMPs make about 51 MB.
        const bool jpeg = i % 7 != 6;
        const QString path = QStringLiteral("%1/photo%2.%3")
                                 .arg(dir)
                                 .arg(i, 3, 10, QLatin1Char('0'))
                                 .arg(jpeg ? "jpg" : "bmp");
        const QImage image = photoLike(jpeg ? 2400 : 1600, jpeg ? 1600 : 1000, i);
        if (!image.save(path, jpeg ? "JPEG" : "BMP", jpeg ? 97 : -1)) {
            QTextStream(stderr) << "cannot write " << path << "\n";
            return 1;
        }
        total += QFileInfo(path).size();
    }
    out << "generated " << total << " bytes in " << dir << "\n";
    return 0;
}

int pack(const QString& dir, const QString& output) {
    QStringList files;
    qint64 input = 0;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files, QDir::Name)) {
        files << f.absoluteFilePath();
        input += f.size();
    }
    QFile::remove(output);
    TZLBArchive archive;
    archive.CompressionLevel = TFileCompressionLevel::fcMaximum;
    QStringList errors;
    archive.OnErrorLogged = [&](const QString& msg) { errors << msg; };
    QElapsedTimer timer;
    timer.start();
    const int listed = static_cast<int>(files.size());
    archive.CreateArchive(output);
    archive.AddFiles(files); // consumes the list
    const int count = archive.Count();
    archive.CloseArchive();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 size = QFileInfo(output).size();
    QTextStream out(stdout);
    out << "files " << count << "\n"
        << "input_bytes " << input << "\n"
        << "output_bytes " << size << "\n"
        << "seconds " << QString::number(seconds, 'f', 2) << "\n"
        << "mb_per_s " << QString::number(input / 1e6 / seconds, 'f', 1) << "\n";
    for (const QString& e : errors)
        out << "error " << e << "\n";
    return errors.isEmpty() && count == listed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("generate"))
        return generate(args[1], args[2].toLongLong());
    if (args.size() == 3 && args[0] == QLatin1String("pack"))
        return pack(args[1], args[2]);
    QTextStream(stderr) << "usage: bench_archive generate DIR MB | pack DIR OUT\n";
    return 2;
}
