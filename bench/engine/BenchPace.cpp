/*
 * Measures a running screensaver from outside. A show is built from generated JPEGs and started as
 * a child process, and the lines it writes to stderr are read while its processor time is polled
 * from /proc. One benchmark turns the trace lines into a record for each change, pairs every start
 * line with the end line that follows, counts the time between changes as holds, and sums the
 * records by effect family. The other compares only processor time with wall time. Both must read
 * the processor time before they stop the engine, because its /proc entry goes with the process.
 */
#include "BenchPace.h"

#include "BenchShow.h"

#include <showcore/EffectTable.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace parvell::bench {

namespace {

// A change whose first frames come this much after the last one shows as
// a stop in the picture's movement.
constexpr double kStallMs = 40;

// What fitting at build time stores for a 1920x1080 screen: photographs
// of 1920x1280, smooth shading with grain so that they decode as real
// ones do.
QList<QByteArray> fittedPictures(int count) {
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        QImage image(1920, 1280, QImage::Format_RGB32);
        // The seed depends only on the index, so every run encodes the same pictures and figures
        // can be compared between runs.
        QRandomGenerator rng(quint32(i + 1));
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int n = int(rng.bounded(16));
                // The mask wraps a channel round instead of clamping it: at x = 1919, i = 5, n =
                // 15 red is 239 + 200 + 15 = 454, which becomes 198.
                line[x] = qRgb((x / 8 + i * 40 + n) & 255, (y / 5 + n) & 255,
                               ((x + y) / 12 + i * 90 + n) & 255);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        out << bytes;
    }
    return out;
}

// Processor time the process has had, all its threads, in milliseconds.
double cpuMs(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the name, which may hold spaces, in brackets;
    // utime and stime are the 14th and 15th of the line.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // The split starts at the line's third field, so fields 14 and 15 are at indexes 11 and 12,
    // and 13 entries are needed. A failure gives -1, which callers can tell from a real time.
    if (fields.size() < 13)
        return -1;
    const double ticks = double(fields[11].toLongLong() + fields[12].toLongLong());
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Adds to the inherited environment instead of replacing it, so that the engine still finds its
// display. benchPace needs the frame lines as well as the transition lines.
QProcessEnvironment tracedEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PARVELL_ENGINE_STATS", "1");
    env.insert("PARVELL_ENGINE_FRAME_TRACE", "1");
    return env;
}

// "WHAT after N ms": N, and WHAT without the engine's prefix.
std::optional<std::pair<QByteArray, double>> traceLine(const QByteArray& line) {
    static const QByteArray kPrefix("parvell-engine: "), kAfter(" after ");
    // The last " after " counts, so the same word inside WHAT does no harm: "parvell-engine: frame
    // 12 swapped after 345.6 ms" gives "frame 12 swapped" and 345.6. Lines without the prefix or
    // the time give nullopt.
    const qsizetype after = line.lastIndexOf(kAfter);
    if (!line.startsWith(kPrefix) || after < 0)
        return std::nullopt;
    return std::make_pair(line.mid(kPrefix.size(), after - kPrefix.size()),
                          line.mid(after + kAfter.size()).split(' ')[0].toDouble());
}

struct Change {
    int effect = -1;
    double startMs = 0; // the engine's clock
    // Stays -1 if no frame was swapped before the change; gap() then leaves out the interval
    // leading to the first frame.
    double lastFrameBefore = -1;
    std::vector<double> firstFrames; // the swaps after its start, the first few
    int frames = 0;
    double ms = 0;
    double cpuAtStart = 0, cpuAtEnd = 0;
    double wallAtStart = 0, wallAtEnd = 0; // the benchmark's clock
    bool done = false;

    // The longest time the screen stood still where the change began.
    double gap() const {
        // With a last frame at 100 and first frames at 116, 170 and 186 the intervals are 16, 54
        // and 16, so the gap is 54 ms and counts as a stall.
        double longest = 0, last = lastFrameBefore;
        for (double t : firstFrames) {
            if (last >= 0)
                longest = std::max(longest, t - last);
            last = t;
        }
        return longest;
    }
};

// Sums over several changes. Rates are worked out from the sums in printRow, so a long change
// weighs more than a short one, which a mean of single rates would not show.
struct Totals {
    int changes = 0, frames = 0, stalls = 0;
    double ms = 0, cpu = 0, wall = 0, longestGap = 0;
    std::vector<double> gaps;

    void add(const Change& c) {
        ++changes;
        frames += c.frames;
        ms += c.ms;
        cpu += c.cpuAtEnd - c.cpuAtStart;
        wall += c.wallAtEnd - c.wallAtStart;
        const double g = c.gap();
        gaps.push_back(g);
        longestGap = std::max(longestGap, g);
        stalls += g > kStallMs ? 1 : 0;
    }
    double medianGap() const {
        if (gaps.empty())
            return 0;
        std::vector<double> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        // With an even count this is the upper of the two middle values: of four gaps, the third
        // smallest.
        return sorted[sorted.size() / 2];
    }
};

void printRow(const char* name, const Totals& t) {
    // Processor and wall time are both in milliseconds, so their quotient is cores: 900 ms of
    // processor in 600 ms of wall time is 1.50. Every divisor is checked, so an empty Totals
    // prints zeros.
    std::printf("  %-18s %4d %7.1f %7.2f %8.1f %8.0f %8.0f %7d\n", name, t.changes,
                t.ms > 0 ? t.frames * 1000.0 / t.ms : 0.0, t.wall > 0 ? t.cpu / t.wall : 0.0,
                t.frames ? t.cpu / t.frames : 0.0, t.medianGap(), t.longestGap, t.stalls);
}

} // namespace

void benchPace(const QString& dir, int changes) {
    std::printf("== A show of random changes every 2 s with pan and zoom, 1920x1080, %d "
                "changes ==\n",
                changes);
    TProjectOptions o;
    o.Stretch = o.KeepAspect = o.Center = true;
    o.ShowSpeed = 2;
    o.Transition = 128;
    o.PanZoom = true;
    const QString file = buildShow(dir + "/pace", fittedPictures(6), 6, o);
    QProcess engine;
    engine.setProcessEnvironment(tracedEnvironment());
    QElapsedTimer clock;
    // Started before the engine, so the figure for the whole run includes start-up.
    clock.start();
    engine.start(file, {"/s"});
    engine.waitForStarted();
    const qint64 pid = engine.processId();

    std::vector<Change> seen;
    // Swap times are on the engine's clock and are only ever compared with each other; the wall
    // times come from the benchmark's clock. The two must not be mixed.
    double lastSwap = -1;
    // The holds: from each change's end to the next one's start.
    double holdCpu = 0, holdWall = 0, holdCpuFrom = -1, holdWallFrom = 0;
    int holdFrames = 0;
    // The longest time the moving picture stood still in each hold, after
    // its first frame (the change's last).
    std::vector<double> holdGaps;
    double holdGap = 0, holdLastSwap = -1;
    bool inChange = false;
    QByteArray pending;
    // Three times the nominal 2 s a change plus a minute: 60 changes may take 420 s before the
    // loop gives up on a hanging engine.
    const qint64 deadline = qint64(changes) * 2000 * 3 + 60000;
    while (engine.state() == QProcess::Running && clock.elapsed() < deadline &&
           (seen.empty() || !seen.back().done || int(seen.size()) < changes)) {
        engine.waitForReadyRead(2);
        pending += engine.readAllStandardError();
        const double wall = double(clock.nsecsElapsed()) / 1e6;
        double cpu = -1;
        // Reads /proc only if a line in this pass needs it, then keeps the value. Lines that
        // arrive together therefore share one processor time and one wall time, and the two belong
        // to the same moment.
        const auto cpuNow = [&] { return cpu < 0 ? (cpu = cpuMs(pid)) : cpu; };
        // The removal sits in the loop's step, so `continue` also drops its line. An unfinished
        // last line stays in `pending` until the rest arrives.
        for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0; pending.remove(0, nl + 1)) {
            const auto line = traceLine(pending.left(nl));
            if (!line)
                continue;
            const auto& [what, at] = *line;
            if (what.startsWith("frame ") && what.contains(" swapped")) {
                // Up to three frames go to the latest change, even if it has already ended, so a
                // very short change can still get its gap measured.
                if (!seen.empty() && seen.back().firstFrames.size() < 3)
                    seen.back().firstFrames.push_back(at);
                lastSwap = at;
                // holdCpuFrom is negative until a change has ended, which keeps start-up and the
                // first picture out of the holds.
                if (!inChange && holdCpuFrom >= 0) {
                    ++holdFrames;
                    // The first frame of a hold only sets the mark; intervals count from the
                    // second one on.
                    if (holdLastSwap >= 0)
                        holdGap = std::max(holdGap, at - holdLastSwap);
                    holdLastSwap = at;
                }
            } else if (what.startsWith("transition start ")) {
                Change c;
                // 17 is the length of "transition start "; the word after it is the effect's
                // index.
                c.effect = what.mid(17).split(' ')[0].toInt();
                c.startMs = at;
                c.lastFrameBefore = lastSwap;
                c.cpuAtStart = cpuNow();
                c.wallAtStart = wall;
                // A new change closes the hold before it. The first change has none to close.
                if (holdCpuFrom >= 0) {
                    holdCpu += c.cpuAtStart - holdCpuFrom;
                    holdWall += wall - holdWallFrom;
                    holdGaps.push_back(holdGap);
                }
                inChange = true;
                seen.push_back(c);
            } else if (what.startsWith("transition \"") && !seen.empty() && inChange) {
                Change& c = seen.back();
                // Skips the closing quote and the space after it. The first word is then the frame
                // count and the fourth the milliseconds; value() yields an empty array, and so 0,
                // if the line is shorter.
                const QList<QByteArray> words = what.mid(what.lastIndexOf('"') + 2).split(' ');
                c.frames = words.value(0).toInt();
                c.ms = words.value(3).toDouble();
                c.cpuAtEnd = cpuNow();
                c.wallAtEnd = wall;
                c.done = true;
                inChange = false;
                holdCpuFrom = c.cpuAtEnd;
                holdWallFrom = wall;
                // The next hold starts afresh, so the interval across the change does not count as
                // a stop within it.
                holdGap = 0;
                holdLastSwap = -1;
            }
        }
    }
    const double totalCpu = cpuMs(pid);
    const double totalWall = double(clock.nsecsElapsed()) / 1e6;
    engine.terminate();
    engine.waitForFinished(5000);
    QFile::remove(file);

    // Looks the engine's effect index up in the benchmark's own table, so the families are right
    // only if both number the effects alike.
    const auto& effects = parvell::show::effectTable();
    std::map<std::string, Totals> families;
    Totals all;
    // The first change may still share the processor with start-up.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const Change& c = seen[i];
        // A change cut off by the deadline has no end times and would spoil the sums.
        if (!c.done || c.effect < 0 || c.effect >= int(effects.size()))
            continue;
        families[effects[std::size_t(c.effect)].family].add(c);
        all.add(c);
    }
    std::printf("  %-18s %4s %7s %7s %8s %8s %8s %7s\n", "family", "n", "fps", "cores", "core-ms",
                "gap med", "gap max", ">40 ms");
    for (const auto& [family, t] : families)
        printRow(family.c_str(), t);
    printRow("all changes", all);
    // Sorted so that the middle element is the median and the last one the maximum.
    std::sort(holdGaps.begin(), holdGaps.end());
    std::printf(
        "  holds (pan and zoom alone): %.1f fps, %.2f cores, %.1f core-ms a frame; longest "
        "gap in a hold: median %.0f ms, max %.0f ms, %d of %zu over 40 ms\n",
        holdWall > 0 ? holdFrames * 1000.0 / holdWall : 0.0,
        holdWall > 0 ? holdCpu / holdWall : 0.0, holdFrames ? holdCpu / holdFrames : 0.0,
        holdGaps.empty() ? 0.0 : holdGaps[holdGaps.size() / 2],
        holdGaps.empty() ? 0.0 : holdGaps.back(),
        int(std::count_if(holdGaps.begin(), holdGaps.end(), [](double g) { return g > kStallMs; })),
        holdGaps.size());
    std::printf("  whole run: %.2f cores over %.1f s (start-up included)\n", totalCpu / totalWall,
                totalWall / 1000.0);
    std::printf("  (fps from the engine's own count; cores = processor time over wall time "
                "while the changes ran; gap: longest time between frames from the last one "
                "before a change to its third)\n\n");
}

// Asks for no frame trace, so the engine is not charged for writing a line for each frame. The run
// ends after `seconds` or when the engine exits.
void benchShowCpu(const QString& dir, int seconds) {
    std::printf("== Processor of a whole show, pan and zoom and a cross fade every 2 s, "
                "1920x1080, %d s ==\n",
                seconds);
    TProjectOptions o;
    o.Stretch = o.KeepAspect = o.Center = true;
    o.ShowSpeed = 2;
    o.Transition = 0;
    o.PanZoom = true;
    const QString file = buildShow(dir + "/showcpu", fittedPictures(4), 4, o);
    QProcess engine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PARVELL_ENGINE_STATS", "1");
    engine.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    engine.start(file, {"/s"});
    engine.waitForStarted();
    const qint64 pid = engine.processId();
    QByteArray said;
    double steadyCpu = -1, steadyFrom = 0;
    int changes = 0;
    while (engine.state() == QProcess::Running && clock.elapsed() < qint64(seconds) * 1000) {
        engine.waitForReadyRead(20);
        // Kept whole, because a message may arrive in pieces and the changes are counted over all
        // of it at the end.
        said += engine.readAllStandardError();
        // From the first change's end the show is in its stride.
        if (steadyCpu < 0 && said.contains("parvell-engine: transition \"")) {
            steadyCpu = cpuMs(pid);
            steadyFrom = double(clock.nsecsElapsed()) / 1e6;
        }
    }
    const double cpu = cpuMs(pid);
    const double wall = double(clock.nsecsElapsed()) / 1e6;
    changes = int(said.count("parvell-engine: transition \""));
    engine.terminate();
    engine.waitForFinished(5000);
    QFile::remove(file);
    // The steady figure takes the differences since the first change's end: 9000 ms of processor
    // over 25000 ms gives 0.36 cores. It prints 0 if no change ended.
    std::printf("  %.2f cores from start to end (%.1f s); %.2f cores from the first change's "
                "end; %d changes\n\n",
                cpu / wall, wall / 1000.0,
                steadyCpu >= 0 ? (cpu - steadyCpu) / (wall - steadyFrom) : 0.0, changes);
}

} // namespace parvell::bench
