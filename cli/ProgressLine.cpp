#include "cli/ProgressLine.h"

#include <QTextStream>

#include <cmath>
#include <cstdlib>

#include <sys/ioctl.h>
#include <unistd.h>

namespace parvell::cli {

namespace {

// Redrawing more often than this only makes the line flicker.
constexpr qint64 kRedrawEveryMs = 200;

QString duration(double seconds) {
    const qint64 s = qint64(std::ceil(seconds));
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString progressLine(const ProgressSnapshot& snapshot, int width) {
    const qint64 total = std::max<qint64>(snapshot.total, 0);
    const qint64 done = std::clamp<qint64>(snapshot.done, 0, total);
    // Rounded down, so that 100 % means finished.
    const int percent = total > 0 ? int(done * 100 / total) : 0;
    QString tail = QStringLiteral("  %1%").arg(percent, 3);
    // Under half a second the rate says more about start-up than speed.
    if (snapshot.seconds >= 0.5 && done > 0) {
        const double rate = double(done) / snapshot.seconds;
        tail += QStringLiteral("  %1 MB/s  %2 left")
                    .arg(rate / 1e6, 0, 'f', 1)
                    .arg(duration(double(total - done) / rate));
    }
    QString name = snapshot.file.mid(snapshot.file.lastIndexOf(QLatin1Char('/')) + 1);
    const int room = width - int(tail.size());
    if (room < 4)
        return (name + tail).left(std::max(width, 0));
    if (name.size() > room)
        name = QStringLiteral("...") + name.right(room - 3);
    return name + tail;
}

int terminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const int n = std::atoi(columns);
        if (n > 0)
            return n;
    }
    return 80;
}

TerminalProgress::TerminalProgress(QTextStream& stream, int width)
    // One column short: a line that fills the last column wraps on some
    // terminals, and the next redraw would start a new line.
    : m_stream(stream), m_width(std::max(width - 1, 1)) {
    m_started.start();
}

void TerminalProgress::show(const QString& file, qint64 done, qint64 total) {
    const qint64 now = m_started.elapsed();
    if (m_lastDrawn >= 0 && now - m_lastDrawn < kRedrawEveryMs)
        return;
    m_lastDrawn = now;
    const QString line = progressLine({file, done, total, now / 1000.0}, m_width);
    const int wipe = std::max(0, m_shown - int(line.size()));
    m_stream << '\r' << line << QString(wipe, QLatin1Char(' '));
    m_stream.flush();
    m_shown = int(line.size());
}

void TerminalProgress::clear() {
    if (m_shown == 0)
        return;
    m_stream << '\r' << QString(m_shown, QLatin1Char(' ')) << '\r';
    m_stream.flush();
    m_shown = 0;
}

} // namespace parvell::cli
