// Writes photo-like JPEG pictures for the fitting benchmark: smooth light
// with fine grain, as a camera's picture has, so that they compress as
// photographs do. Usage: make_photos FOLDER COUNT WIDTH HEIGHT
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTextStream>

#include <cmath>

// Computes each picture pixel by pixel from a sine and cosine pattern, a colour tint and random
// grain, then saves it under a numbered name. The first write that fails ends the run with 1, and
// a wrong number of arguments gives 2.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        QTextStream(stderr) << "Usage: make_photos FOLDER COUNT WIDTH HEIGHT\n";
        return 2;
    }
    const QString folder = args.at(1);
    const int count = args.at(2).toInt();
    const int w = args.at(3).toInt();
    const int h = args.at(4).toInt();
    // The fixed seed makes equal arguments give equal pixels; adding or reordering random calls
    // changes every later picture.
    QRandomGenerator random(20261216);
    for (int n = 0; n < count; ++n) {
        QImage image(w, h, QImage::Format_RGB32);
        const double fx = 2 + random.bounded(6.0), fy = 2 + random.bounded(6.0);
        const int tint = random.bounded(256);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const double u = double(x) / w, v = double(y) / h;
                // Stays between 0.25 and 0.75; 6.28 is about two pi, so fx counts the waves across
                // the width.
                const double light = 0.5 + 0.25 * std::sin(fx * u * 6.28) * std::cos(fy * v * 6.28);
                // From -12 to 11, drawn once per pixel and shared by the three channels, so grain
                // changes brightness rather than colour.
                const int grain = int(random.bounded(24)) - 12;
                const auto c = [&](double k) {
                    // With these constants values run from 38 - 12 = 26 to 191 + 11 = 202, inside
                    // the clamp.
                    return qBound(0, int(255 * light * k) + grain, 255);
                };
                line[x] = qRgb(c(0.6 + tint / 640.0), c(0.8), c(1.0 - tint / 640.0));
            }
        }
        QImageWriter writer(QStringLiteral("%1/photo-%2.jpg").arg(folder).arg(n, 3, 10, QChar('0')),
                            "jpeg");
        writer.setQuality(92);
        if (!writer.write(image)) {
            QTextStream(stderr) << writer.errorString() << "\n";
            return 1;
        }
    }
    return 0;
}
