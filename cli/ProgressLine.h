#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

class QTextStream;

namespace parvell::cli {

// Where a long piece of work stands, as one progress line shows it.
struct ProgressSnapshot {
    QString file; // what is being worked on; its name part is shown
    qint64 done = 0;
    qint64 total = 0;
    double seconds = 0; // since the work began
};

// "photo013.bmp  45%  38.2 MB/s  0:03 left", at most `width` characters:
// a long file name loses its start first, so that its end stays readable.
// The rate and the time left are shown once there is enough to tell.
QString progressLine(const ProgressSnapshot& snapshot, int width);

// The width of the terminal on standard error, or 80 when it cannot tell.
int terminalWidth();

// One line on a terminal that rewrites itself, at most a few times a
// second, and is wiped when the work is done.
class TerminalProgress {
public:
    TerminalProgress(QTextStream& stream, int width);
    void show(const QString& file, qint64 done, qint64 total);
    void clear();

private:
    QTextStream& m_stream;
    int m_width;
    QElapsedTimer m_started;
    qint64 m_lastDrawn = -1; // ms since start; -1 before the first
    int m_shown = 0;         // characters on the line now
};

} // namespace parvell::cli
