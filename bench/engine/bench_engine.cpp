// Prints the engine's figures. Needs an X display with GLX at 1920x1080.
//   bench_engine [startup|first[:RUNS]|fps|pace[:CHANGES]|showcpu[:SECONDS]|raw|rawfamilies|
//                 memory|longrun[:CHANGES]|hostile|sharpness]...
// (startup, fps, pace, showcpu and memory when none is named)
//   startup      start to first picture and key press to exit, 500 MB show
//   first[:RUNS] start to first picture, median and spread over RUNS (7)
//                runs, for a 24-megapixel JPEG first and a small one, with
//                the engine's own breakdown of where the time went
//   fps          frames per second of each effect family, in a window, drawn
//                as fast as the window takes them
//   pace[:CHANGES] a running show of random changes with pan and zoom (60
//                changes): per effect family the frames a second, the cores
//                and core milliseconds a frame they take, and the longest
//                stop of the picture where a change starts
//   showcpu[:SECONDS] the cores a whole show of pan and zoom and cross fades
//                every 2 s takes (30 s)
//   sharpness    how sharp held pictures are on screen (PSNR against the
//                picture placed by Qt's smooth scaler), for each kind of
//                picture and placement

#include "engine/GlCanvas.h"
#include "engine/GlRendererQt.h"
#include "engine/QtSlide.h"
#include "showcore/EffectTable.h"
#include "showcore/Presenter.h"

#include "BenchPace.h"
#include "BenchSharpness.h"
#include "BenchShow.h"
#include "cases/HostileShow.h"

#include <project/BuildScreensaver.h>
#include <project/ProjectFile.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

using namespace parvell::engine;
using namespace parvell::bench;

namespace {

// The pictures in this file start at this size and are scaled down where a smaller one is wanted.
// One of them in RGB32 takes 6000 x 4000 x 4 bytes, 96 million.
const QSize kLarge(6000, 4000); // 24 megapixels

// The buffer writes straight into `bytes`, so the encoded picture never touches the disk here.
QByteArray jpegOf(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// A photograph-like picture: smooth shading with fine grain, so that JPEG
// sizes are those of real camera pictures.
QImage largePicture(quint32 seed, int grain) {
    QImage img(kLarge, QImage::Format_RGB32);
    // A fixed seed gives the same grain in each run, so file sizes and timings can be compared
    // between runs.
    QRandomGenerator rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // bounded(grain) yields 0 to grain - 1. More grain makes larger JPEGs, which is how
            // callers steer the file size; 0 leaves the plain gradients.
            const int n = grain ? int(rng.bounded(grain)) : 0;
            // Sums wrap at 256 instead of stopping at 255: at x = 5999 red is 254, and with a
            // grain of 47 it becomes 301 & 255 = 45. One grain value serves all three channels of
            // a pixel, and the seed shifts blue so that pictures differ even without grain.
            line[x] =
                qRgb((x * 255 / kLarge.width() + n) & 255, (y * 255 / kLarge.height() + n) & 255,
                     ((x + y) / 40 + seed * 37 + n) & 255);
        }
    }
    return img;
}

// Starts a screensaver full screen with its statistics lines on stderr;
// returns its process id.
qint64 startWithStats(QProcess& engine, const QString& file) {
    // Starts from a copy of this process's environment because setProcessEnvironment replaces the
    // whole set; without the copy the engine would lose DISPLAY and could not reach the X server.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PARVELL_ENGINE_STATS", "1");
    engine.setProcessEnvironment(env);
    engine.start(file, {"/s"});
    // processId() is 0 until the process runs, and callers look the id up under /proc.
    engine.waitForStarted();
    return engine.processId();
}

// Both times stay at -1 when the step did not happen within its time limit; the quit is tried only
// after a first frame.
struct StartAndQuit {
    qint64 firstFrameMs = -1; // start until it says its first frame is on screen
    qint64 quitMs = -1;       // a key press until the process is gone
};

// Starts a screensaver full screen, telling each step on stderr; `clock`
// starts with it.
void startWithStats(QProcess& engine, const QString& file, QElapsedTimer& clock) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PARVELL_ENGINE_STATS", "1");
    engine.setProcessEnvironment(env);
    // The clock starts before the process does, so creating the process counts towards the result.
    // For the same reason this overload does not wait for the start.
    clock.start();
    engine.start(file, {"/s"});
}

StartAndQuit startAndQuit(const QString& file) {
    StartAndQuit result;
    QProcess engine;
    QElapsedTimer clock;
    startWithStats(engine, file, clock);
    QByteArray err;
    // Gives up after a minute, or at once when the engine has ended by itself.
    while (clock.elapsed() < 60000 && engine.state() != QProcess::NotRunning) {
        // The short timeout bounds how late the message is noticed: QProcess's read channel is
        // stdout unless changed, so text on stderr does not end this wait early.
        engine.waitForReadyRead(5);
        // Output is gathered, not searched piece by piece, because the message may arrive split
        // over two reads.
        err += engine.readAllStandardError();
        if (err.contains("first frame on screen")) {
            result.firstFrameMs = clock.elapsed();
            break;
        }
    }
    if (result.firstFrameMs >= 0) {
        // Includes starting xdotool, a few milliseconds.
        clock.restart();
        // execute() returns once xdotool has exited, so the key press has been sent by the time
        // the wait below begins.
        QProcess::execute("xdotool", {"key", "space"});
        if (engine.waitForFinished(10000))
            result.quitMs = clock.elapsed();
    }
    // Matters for runs where no picture came or the key did not end the engine. One that outlasts
    // the 5 seconds is killed by QProcess's destructor.
    engine.terminate();
    engine.waitForFinished(5000);
    return result;
}

void benchStartup(const QString& dir) {
    std::printf("== Start to first picture, 500 MB screensaver of 24-megapixel JPEGs ==\n");
    QList<QByteArray> jpegs;
    qint64 each = 0;
    for (quint32 s = 1; s <= 4; ++s) {
        // Four seeds give four different pictures, so neighbouring entries of the show are not the
        // same JPEG.
        jpegs << jpegOf(largePicture(s, 48), 92);
        each += jpegs.last().size();
    }
    each /= jpegs.size();
    // `each` is the average size. At 10 MB this gives 500 / 10 + 1 = 51 pictures; the extra one
    // makes up for the division rounding down, so the show does not fall short of 500 MB by the
    // average.
    const int count = int(500LL * 1024 * 1024 / each) + 1;
    TProjectOptions o;
    o.Stretch = o.KeepAspect = o.Center = true;
    o.Transition = 0;
    const QString file = buildShow(dir + "/large", jpegs, count, o);
    std::printf("screensaver: %d pictures of about %.1f MB, %.0f MB in all\n", count,
                each / 1048576.0, QFileInfo(file).size() / 1048576.0);
    QList<qint64> starts, quits;
    for (int run = 0; run < 5; ++run) {
        const StartAndQuit r = startAndQuit(file);
        starts << r.firstFrameMs;
        quits << r.quitMs;
    }
    // Takes the list by value because it sorts it.
    auto report = [](const char* what, QList<qint64> times) {
        std::sort(times.begin(), times.end());
        // times[2] is the median only because there are exactly five runs; change both together.
        // Failed runs sort to the front: 410, 395, -1, 420, 400 gives a median of 400 and a
        // minimum of -1.
        std::printf("%s: median %lld ms (min %lld, max %lld, 5 runs; -1: never)\n", what,
                    static_cast<long long>(times[2]), static_cast<long long>(times.first()),
                    static_cast<long long>(times.last()));
    };
    report("start to first picture on screen", starts);
    report("key press to the engine gone", quits);
    std::printf("\n");
    // Frees some 500 MB of temporary space before the next part builds its own shows.
    QFile::remove(file);
}

// One start of a screensaver until its first picture is on screen: the
// total as seen from outside, and each stage the engine reported on the
// way (PARVELL_ENGINE_STATS), by its own clock.
struct FirstPictureRun {
    double totalMs = -1;
    // Kept as a list, not a map, to preserve the order of the reports. In a run that got its
    // picture the last element is the first-frame stage, which reportFirstPicture relies on.
    std::vector<std::pair<QByteArray, double>> stages;
};

// Reads the engine's stderr line by line, records each stage and stops at the first frame. When
// the engine ends early or a minute passes, totalMs stays at -1 and the stages seen so far are
// returned.
FirstPictureRun timeFirstPicture(const QString& file) {
    FirstPictureRun run;
    QProcess engine;
    QElapsedTimer clock;
    startWithStats(engine, file, clock);
    QByteArray pending;
    bool done = false;
    while (!done && clock.elapsed() < 60000 && engine.state() != QProcess::NotRunning) {
        engine.waitForReadyRead(2);
        pending += engine.readAllStandardError();
        // Only complete lines are taken; an unfinished one waits in `pending` for the next read.
        // The line is removed in the loop's step so that `continue` drops it too, otherwise the
        // same line would be found again without end.
        for (qsizetype nl; !done && (nl = pending.indexOf('\n')) >= 0; pending.remove(0, nl + 1)) {
            const QByteArray line = pending.left(nl);
            static const QByteArray kPrefix("parvell-engine: "), kAfter(" after ");
            // Searches from the end because a stage's own description may contain " after ".
            const qsizetype after = line.lastIndexOf(kAfter);
            if (!line.startsWith(kPrefix) || after < 0)
                continue;
            const QByteArray what = line.mid(kPrefix.size(), after - kPrefix.size());
            // From "parvell-engine: first frame on screen after 312.4 ms", `what` becomes "first
            // frame on screen" and the number 312.4; the unit behind the space is cut off.
            run.stages.emplace_back(what, line.mid(after + kAfter.size()).split(' ')[0].toDouble());
            if (what == "first frame on screen") {
                // Nanoseconds are used to keep the fractions of a millisecond that elapsed() would
                // drop.
                run.totalMs = double(clock.nsecsElapsed()) / 1e6;
                done = true;
            }
        }
    }
    engine.terminate();
    engine.waitForFinished(5000);
    return run;
}

struct Spread {
    double median = 0, min = 0, max = 0;
};

// Works on its own copy, since sorting would disturb the caller's order.
Spread spreadOf(std::vector<double> values) {
    // No values give zeros, as when no run got its picture; front() and back() need at least one
    // element.
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An odd count takes the middle value, an even one the mean of the two in the middle: 1, 2, 3,
    // 4 gives (2 + 3) / 2 = 2.5.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

void reportFirstPicture(const char* what, const QString& file, int runs) {
    std::printf("-- %s --\n", what);
    std::vector<FirstPictureRun> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(timeFirstPicture(file));
    std::vector<double> totals, beforeMain;
    // Stages in the order the engine first said them, each over the runs
    // that said it.
    std::vector<QByteArray> order;
    // The map sorts by name, so `order` is kept beside it to print the stages as they happened.
    std::map<QByteArray, std::vector<double>> stages;
    for (const FirstPictureRun& r : all) {
        // A run without a picture is left out of the figures altogether and shows only in the
        // "runs got there" count.
        if (r.totalMs < 0)
            continue;
        totals.push_back(r.totalMs);
        // The last stage is the first frame by the engine's own clock, so the difference is the
        // time that clock did not see. With 350 ms from outside and 312 ms inside, 38 ms are left.
        // Adding stages after the first frame in timeFirstPicture would break this.
        beforeMain.push_back(r.totalMs - r.stages.back().second);
        for (const auto& [stage, ms] : r.stages) {
            // Checked before the line below, because operator[] creates the entry and the stage
            // would then never reach `order`.
            if (!stages.count(stage))
                order.push_back(stage);
            stages[stage].push_back(ms);
        }
    }
    const Spread total = spreadOf(totals);
    std::printf("start to first picture on screen: median %.0f ms (min %.0f, max %.0f; %zu of "
                "%d runs got there)\n",
                total.median, total.min, total.max, totals.size(), runs);
    std::printf("  %-58s %8s %8s %8s\n", "engine's clock, since its code was loaded", "median",
                "min", "max");
    for (const QByteArray& stage : order) {
        const Spread s = spreadOf(stages[stage]);
        std::printf("  %-58s %8.1f %8.1f %8.1f\n", stage.constData(), s.median, s.min, s.max);
    }
    const Spread pre = spreadOf(beforeMain);
    std::printf("  %-58s %8.1f %8.1f %8.1f\n", "(outside: exec, libraries, reading stderr)",
                pre.median, pre.min, pre.max);
}

void benchFirstPicture(const QString& dir, int runs) {
    std::printf("== Start to first picture, %d runs each, full screen ==\n", runs);
    QList<QByteArray> large;
    for (quint32 s = 1; s <= 4; ++s)
        large << jpegOf(largePicture(s, 48), 92);
    QList<QByteArray> small;
    for (quint32 s = 1; s <= 4; ++s)
        small << jpegOf(largePicture(s, 16).scaled(640, 427), 90);
    // What "Fit pictures to screens up to 1920x1080" stores.
    QList<QByteArray> fitted;
    for (quint32 s = 1; s <= 4; ++s)
        fitted << jpegOf(largePicture(s, 16).scaled(1920, 1280), 90);
    TProjectOptions o;
    o.Stretch = o.KeepAspect = o.Center = true;
    o.Transition = 0;
    // All three shows exist at the same time and buildShow names each one show.scr, hence a
    // directory for each.
    const QString largeShow = buildShow(dir + "/first-large", large, 16, o);
    const QString fittedShow = buildShow(dir + "/first-fitted", fitted, 16, o);
    const QString smallShow = buildShow(dir + "/first-small", small, 16, o);
    std::printf("24-megapixel JPEGs of %.1f MB, screensaver of %.0f MB\n",
                large.first().size() / 1048576.0, QFileInfo(largeShow).size() / 1048576.0);
    reportFirstPicture("first picture a 24-megapixel JPEG", largeShow, runs);
    reportFirstPicture("first picture a 1920x1280 JPEG, as fitting at build time stores it",
                       fittedShow, runs);
    reportFirstPicture("first picture a 640x427 JPEG", smallShow, runs);
    std::printf("\n");
    QFile::remove(largeShow);
    QFile::remove(fittedShow);
    QFile::remove(smallShow);
}

void benchFps() {
    std::printf("== Frames per second during transitions, 1920x1080, per effect family ==\n");
    GlCanvas window(Qt::black);
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.showFullScreen();
    QElapsedTimer wait;
    wait.start();
    while (!window.isExposed() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QSize pixels = window.framePixels();
    const parvell::show::Slide a = slideOf(
        largePicture(1, 32).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const parvell::show::Slide b = slideOf(
        largePicture(2, 32).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The frames as the show draws them: the core's presenter on the
    // engine's OpenGL canvas.
    QElapsedTimer clock;
    clock.start();
    parvell::show::Presenter presenter(window, {});
    bool changeDone = false;
    window.drawFrame = [&] {
        changeDone = presenter.drawFrame(clock.elapsed()).changeDone || changeDone;
        if (presenter.wantsFrame())
            window.requestFrame();
    };
    presenter.show(a, clock.elapsed());
    window.requestFrame();
    // OpenGL starts with the first picture.
    wait.restart();
    while ((!window.context() || presenter.wantsFrame()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("window: %dx%d device pixels, %s\n", pixels.width(), pixels.height(),
                window.context() ? "OpenGL" : "no OpenGL");

    std::map<QString, std::pair<int, qint64>> families; // frames, ms
    double slowest = 1e9;
    QString slowestName;
    const auto& effects = parvell::show::effectTable();
    for (int e = 0; e < int(effects.size()); ++e) {
        presenter.setComing(e % 2 ? a : b);
        changeDone = false;
        presenter.startChange(e, 1000, clock.elapsed());
        const int framesBefore = window.framesDrawn();
        QElapsedTimer took;
        took.start();
        window.requestFrame();
        while (!changeDone && took.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The last frame is the still one after the change.
        const int frames = window.framesDrawn() - framesBefore - 1;
        const qint64 ms = took.elapsed();
        auto& f =
            families[QString::fromStdString(parvell::show::effectTable()[std::size_t(e)].family)];
        f.first += frames;
        f.second += ms;
        const double fps = ms ? frames * 1000.0 / double(ms) : 0;
        if (fps < slowest) {
            slowest = fps;
            slowestName = QString::fromStdString(effects[std::size_t(e)].name);
        }
    }
    for (const auto& [family, fm] : families)
        std::printf("  %-28s %6.1f fps\n", qPrintable(family),
                    fm.second ? fm.first * 1000.0 / fm.second : 0.0);
    std::printf("slowest single effect: %s, %.1f fps\n\n", qPrintable(slowestName), slowest);
}

// Every effect drawn offscreen at 1920x1080 for a fixed number of frames,
// with glFinish after each, grouped by family: the shaders' own cost,
// without the window's presenting and timers. On a shared machine the load
// drifts during a run, so each effect takes its frames in a few short
// rounds spread over the run instead of all at once.
void benchRawFamilies() {
    std::printf("== Drawing alone per effect family, offscreen 1920x1080 ==\n");
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    context.create();
    context.makeCurrent(&surface);
    QOpenGLFramebufferObject fbo(QSize(1920, 1080));
    GlRendererQt renderer;
    renderer.initialize();
    renderer.setOld(largePicture(1, 32).scaled(1920, 1080));
    renderer.setNew(largePicture(2, 32).scaled(1920, 1080));
    fbo.bind();
    const auto& effects = parvell::show::effectTable();
    std::map<std::string, std::pair<int, qint64>> families; // frames, nanoseconds
    constexpr int kRounds = 3, kFramesPerRound = 4;
    for (int round = 0; round < kRounds; ++round)
        for (int e = 0; e < int(effects.size()); ++e) {
            renderer.prepare(e);
            // The first frame after a change of program pays for its upload.
            renderer.render(e, 0.5f, QSize(1920, 1080), Qt::black);
            context.functions()->glFinish();
            QElapsedTimer t;
            t.start();
            for (int f = 0; f < kFramesPerRound; ++f) {
                renderer.render(e, float(f + 1) / float(kFramesPerRound + 1), QSize(1920, 1080),
                                Qt::black);
                context.functions()->glFinish();
            }
            auto& sum = families[effects[std::size_t(e)].family];
            sum.first += kFramesPerRound;
            sum.second += t.nsecsElapsed();
        }
    for (const auto& [family, fn] : families)
        std::printf("  %-28s %6.1f fps\n", family.c_str(), fn.first * 1e9 / double(fn.second));
    std::printf("\n");
}

// The same drawing into an offscreen framebuffer: what the GPU (or the
// software renderer) costs without presenting the frames.
void benchRaw() {
    std::printf("== Drawing alone, offscreen 1920x1080 ==\n");
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    context.create();
    context.makeCurrent(&surface);
    QOpenGLFramebufferObject fbo(QSize(1920, 1080));
    GlRendererQt renderer;
    renderer.initialize();
    renderer.setOld(largePicture(1, 32).scaled(1920, 1080));
    renderer.setNew(largePicture(2, 32).scaled(1920, 1080));
    fbo.bind();
    for (int effect : {-1, 0, 4, 95, 106}) {
        renderer.prepare(effect);
        QElapsedTimer t;
        t.start();
        int frames = 0;
        while (t.elapsed() < 1000) {
            renderer.render(effect, float(frames % 100) / 100.f, QSize(1920, 1080), Qt::black);
            context.functions()->glFinish();
            ++frames;
        }
        std::printf("  %-28s %6.1f fps\n",
                    effect < 0 ? "still"
                               : parvell::show::effectTable()[std::size_t(effect)].name.c_str(),
                    frames * 1000.0 / t.elapsed());
    }
    // Handing a screen-sized frame over: the engine's RGB32 frames go up as
    // they are, other formats are converted first.
    const QImage rgb32 = largePicture(3, 32).scaled(1920, 1080);
    const std::pair<const char*, QImage> uploads[] = {
        {"RGB32, read in place", rgb32},
        {"RGBA8888, read in place", rgb32.convertToFormat(QImage::Format_RGBA8888)},
        {"RGB888, converted", rgb32.convertToFormat(QImage::Format_RGB888)},
    };
    for (const auto& [what, frame] : uploads) {
        QElapsedTimer t;
        t.start();
        int count = 0;
        while (t.elapsed() < 1000) {
            renderer.setNew(frame);
            context.functions()->glFinish();
            ++count;
        }
        std::printf("  upload %-24s %6.2f ms\n", what, double(t.elapsed()) / count);
    }
    fbo.release();
    renderer.release();
    context.doneCurrent();
}

// Reads one figure in kB from the process's status file. `field` includes the colon: "VmHWM:" on a
// line "VmHWM:  204800 kB" gives 204800. The result is -1 when the file cannot be opened or has no
// such field, as after the process has gone; callers that divide by 1024 then print 0.
qint64 statusKb(qint64 pid, const char* field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

void benchMemory(const QString& dir) {
    std::printf("== Peak memory of a show of 24-megapixel JPEGs (1 s each, cuts) ==\n");
    const QList<QByteArray> jpegs{jpegOf(largePicture(3, 8), 90), jpegOf(largePicture(4, 8), 90)};
    TProjectOptions fitted;
    fitted.Stretch = fitted.KeepAspect = true;
    fitted.ShowSpeed = 1;
    fitted.Transition = 129;
    // Copied after `fitted` is filled in, so both kinds of show share speed and transition and
    // differ only in how pictures are placed.
    TProjectOptions natural = fitted;
    natural.Stretch = natural.KeepAspect = false;
    natural.Center = true;
    // The first two runs differ only in the number of pictures, which shows whether the peak grows
    // with the length of the show; the last two differ only in placement.
    const std::tuple<int, TProjectOptions, const char*> runs[] = {
        {20, fitted, "fitted"}, {200, fitted, "fitted"}, {200, natural, "own size"}};
    for (const auto& [count, o, how] : runs) {
        const QString file = buildShow(dir + QStringLiteral("/mem%1").arg(count), jpegs, count, o);
        QProcess engine;
        engine.start(file, {"/s"});
        engine.waitForStarted();
        std::printf("  %3d pictures, %-8s:", count, how);
        for (int second = 1; second <= 40; ++second) {
            QThread::msleep(1000);
            // VmHWM is the highest value so far and does not fall, so a look every ten seconds
            // misses no peak.
            if (second % 10 == 0)
                std::printf("  after %2d s peak %4lld MB", second,
                            statusKb(engine.processId(), "VmHWM:") / 1024);
            // The output line is still unfinished here and stdout is line buffered, so the figures
            // would otherwise appear only at the end of the 40 seconds.
            std::fflush(stdout);
        }
        // Has to come before terminate(), because the figures under /proc vanish with the process.
        std::printf("  (now %lld MB)\n", statusKb(engine.processId(), "VmRSS:") / 1024);
        engine.terminate();
        engine.waitForFinished(5000);
        QFile::remove(file);
    }
    std::printf("\n");
}

// Resident memory of a show that changes pictures once a second with a
// random effect each time, for hours' worth of changes: it has to stay flat.
void benchLongRun(const QString& dir, int changes) {
    std::printf("== Resident memory over %d changes, Random transitions, 1 s each ==\n", changes);
    QList<QByteArray> jpegs;
    for (quint32 s = 1; s <= 4; ++s)
        jpegs << jpegOf(largePicture(s, 16).scaled(640, 427), 90);
    TProjectOptions o;
    o.Stretch = o.KeepAspect = true;
    o.ShowSpeed = 1;
    o.Transition = 128;
    const QString file = buildShow(dir + "/longrun", jpegs, 4, o);
    QProcess engine;
    const qint64 pid = startWithStats(engine, file);
    QElapsedTimer clock;
    // Base of the loop's time limit: 1000 changes allow 1000 x 3000 + 60000 ms, which is 51
    // minutes.
    clock.start();
    QByteArray pending;
    int seen = 0;
    bool started = false;
    // Each change takes its second; three times that is an engine that hangs.
    while (seen < changes && engine.state() == QProcess::Running &&
           clock.elapsed() < qint64(changes) * 3000 + 60000) {
        engine.waitForReadyRead(1000);
        pending += engine.readAllStandardError();
        // Takes out all complete lines, even past the number asked for, so the closing line can
        // report slightly more changes than requested.
        for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0; pending.remove(0, nl + 1)) {
            const QByteArray line = pending.left(nl);
            if (!started && line.contains("first frame on screen")) {
                started = true;
                std::printf("  start         VmRSS %4lld MB\n", statusKb(pid, "VmRSS:") / 1024);
            } else if (line.contains("transition \"") && ++seen % 100 == 0) {
                // `seen` is counted in the condition above, and only for lines that name a
                // transition; each hundredth prints, so 1000 changes give ten lines.
                std::printf("  %5d changes VmRSS %4lld MB  (%lld s)\n", seen,
                            statusKb(pid, "VmRSS:") / 1024,
                            static_cast<long long>(clock.elapsed() / 1000));
            }
        }
    }
    // Printed while the process still exists. Fewer changes than requested mean that the engine
    // ended or the time ran out.
    std::printf("  end: %d changes, VmRSS %lld MB, peak VmHWM %lld MB\n\n", seen,
                statusKb(pid, "VmRSS:") / 1024, statusKb(pid, "VmHWM:") / 1024);
    engine.terminate();
    engine.waitForFinished(5000);
    QFile::remove(file);
}

// A PNG of `side` x `side` grey pixels, all black: real, and about a
// thousandth of its pixels on disk.
QByteArray vastBlackPng(int side) {
    // A PNG chunk is the length of its data, a four-letter type, the data and a CRC. The CRC
    // covers type and data but not the length, hence the joined `body`; both numbers are
    // big-endian.
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray body = QByteArray(type, 4) + data;
        const quint32 crc =
            quint32(crc32(0L, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
        QByteArray c(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), c.data());
        QByteArray tail(4, '\0');
        qToBigEndian<quint32>(crc, tail.data());
        return c + body + tail;
    };
    // Width and height take 4 bytes each, followed by bit depth, colour type, compression, filter
    // and interlace. The last four stay 0, which is valid for each of them.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(quint32(side), ihdr.data());
    qToBigEndian<quint32>(quint32(side), ihdr.data() + 4);
    ihdr[8] = 8; // bit depth; colour type 0: grey
    // Each row is a filter byte and its pixels, all zero.
    const parvell::test::CraftedEntry zeros =
        parvell::test::zeroEntry("", qint64(side) * (side + 1));
    // The entry's deflated bytes serve directly as the IDAT data. For side 30000 they stand for
    // 30000 x 30001 = 900,030,000 bytes of rows.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zeros.stored) +
           chunk("IEND", {});
}

// A small JPEG whose frame header claims `side` x `side` pixels.
QByteArray vastJpeg(int side) {
    QByteArray jpeg = jpegOf(largePicture(5, 8).scaled(64, 64), 80);
    // FF C0 marks the frame header of a baseline JPEG. After the marker come 2 bytes of length and
    // 1 of precision, which puts the height at offset 5 and the width at offset 7. Without the
    // marker the picture is returned unchanged.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof >= 0) {
        // The field has 16 bits, so `side` must not exceed 65535.
        qToBigEndian<quint16>(quint16(side), jpeg.data() + sof + 5);
        qToBigEndian<quint16>(quint16(side), jpeg.data() + sof + 7);
    }
    return jpeg;
}

// Peak memory of the engine given screensavers of at most 1 MB each that
// claim, or inflate to, far more than that.
void benchHostile(const QString& dir) {
    using parvell::test::CraftedEntry;
    // Decides only between "within" and "OVER" in the printed lines; going over it neither stops
    // the run nor changes the exit code.
    constexpr qint64 kLimitMb = 300;
    std::printf("== Peak memory on hostile screensavers (limit %lld MB) ==\n",
                static_cast<long long>(kLimitMb));
    TProjectOptions o;
    o.Stretch = o.KeepAspect = true;
    o.ShowSpeed = 2;
    o.Transition = 129;
    const QString good =
        buildShow(dir + "/hostile", {jpegOf(largePicture(6, 8).scaled(320, 200), 90)}, 1, o);
    QByteArray engineBytes;
    // Takes the sound show apart into its entries and the engine in front of them, so that each
    // case changes one thing and leaves the rest intact.
    const QList<CraftedEntry> base = parvell::test::storedEntries(good, &engineBytes);
    // Size and CRC are the true ones and the bytes are stored as they are, so the entry itself is
    // consistent and only the image inside makes the large claim.
    auto picture = [](const QByteArray& name, const QByteArray& bytes) {
        CraftedEntry e;
        e.name = name;
        e.size = quint32(bytes.size());
        e.crc = quint32(
            crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
        e.compressed = false;
        e.stored = bytes;
        return e;
    };
    // The first case replaces entry 0 and so counts on Options.ini being there. The others insert
    // at index 1, right behind it and ahead of the good picture, so a show that carries on still
    // has something to display.
    const std::pair<const char*, std::function<void(QList<CraftedEntry>&)>> cases[] = {
        {"Options.ini inflating to 100 MB",
         [](QList<CraftedEntry>& e) { e[0] = parvell::test::zeroEntry("Options.ini", 100 << 20); }},
        {"picture entry inflating to 1 GB",
         [](QList<CraftedEntry>& e) {
             e.insert(1, parvell::test::zeroEntry("vast.bmp", qint64(1) << 30));
         }},
        {"entry claiming 1 KB, inflating to 1 GB",
         [](QList<CraftedEntry>& e) {
             // The third argument is the size the entry claims, here 1024 bytes against the
             // 1,073,741,824 it inflates to.
             e.insert(1, parvell::test::zeroEntry("runs-on.bmp", qint64(1) << 30, 1024));
         }},
        {"entry claiming 2 GiB, holding 16 bytes",
         [](QList<CraftedEntry>& e) {
             // 0x7fffffff is 2,147,483,647, the largest signed 32-bit value and one byte short of
             // 2 GiB.
             e.insert(1, parvell::test::zeroEntry("claims.bmp", 16, 0x7fffffff));
         }},
        {"PNG of 30000 x 30000 pixels",
         [&picture](QList<CraftedEntry>& e) {
             e.insert(1, picture("vast.png", vastBlackPng(30000)));
         }},
        {"JPEG claiming 65000 x 65000 pixels",
         [&picture](QList<CraftedEntry>& e) { e.insert(1, picture("vast.jpg", vastJpeg(65000))); }},
    };
    for (const auto& [what, change] : cases) {
        // A fresh copy for each case, so that changes do not pile up from one to the next.
        QList<CraftedEntry> entries = base;
        change(entries);
        const QString file = dir + "/hostile.scr";
        parvell::test::writeCraftedScreensaver(file, engineBytes, entries);
        // The engine's own bytes are taken off, so the figure is that of the crafted archive
        // alone.
        const qint64 size = QFileInfo(file).size() - engineBytes.size();
        QProcess engine;
        const qint64 pid = startWithStats(engine, file);
        // Until the good picture is up (or the damage message has had its
        // time), then a moment more: the peak is whatever it reached.
        QElapsedTimer clock;
        clock.start();
        qint64 peak = 0;
        QByteArray said;
        qint64 settledAt = -1;
        while (engine.state() == QProcess::Running && clock.elapsed() < 30000 &&
               (settledAt < 0 || clock.elapsed() < settledAt + 3000)) {
            engine.waitForReadyRead(50);
            said += engine.readAllStandardError();
            // Sampled during the whole run because the value is gone once the process ends;
            // statusKb then returns -1, and max() keeps the last good figure.
            peak = std::max(peak, statusKb(pid, "VmHWM:"));
            // Notes the time just once. With the message at 1200 ms the loop runs on until 4200
            // ms; with no message at all it stops at 30 seconds.
            if (settledAt < 0 &&
                (said.contains("first frame on screen") || said.contains("cannot be shown")))
                settledAt = clock.elapsed();
        }
        engine.terminate();
        engine.waitForFinished(5000);
        // Both are looked for in the complete output. When both messages appear, the refusal is
        // the one reported.
        const bool skipped = said.contains("Skipping a picture");
        const bool refused = said.contains("cannot be shown");
        std::printf("  %-40s archive %4lld KB: peak %4lld MB %s  (%s)\n", what,
                    static_cast<long long>(size / 1024), static_cast<long long>(peak / 1024),
                    peak / 1024 <= kLimitMb ? "within" : "OVER",
                    refused   ? "damage message"
                    : skipped ? "entry skipped"
                              : "shown");
        QFile::remove(file);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList parts = app.arguments().mid(1);
    if (parts.isEmpty())
        parts = {"startup", "fps", "pace", "showcpu", "memory"};
    QTemporaryDir dir(QDir::tempPath() + "/bench-engine-XXXXXX");
    for (const QString& part : parts) {
        // Figures on a shared machine mean little without its load.
        QFile load("/proc/loadavg");
        if (load.open(QIODevice::ReadOnly))
            std::printf("[load average %s]\n", load.readAll().trimmed().constData());
        if (part == "startup")
            benchStartup(dir.path());
        else if (part.startsWith("first"))
            benchFirstPicture(dir.path(), part.section(':', 1).isEmpty()
                                              ? 7
                                              : std::max(1, part.section(':', 1).toInt()));
        else if (part == "fps")
            benchFps();
        else if (part.startsWith("pace"))
            benchPace(dir.path(), part.section(':', 1).isEmpty()
                                      ? 60
                                      : std::max(2, part.section(':', 1).toInt()));
        else if (part.startsWith("showcpu"))
            benchShowCpu(dir.path(), part.section(':', 1).isEmpty()
                                         ? 30
                                         : std::max(5, part.section(':', 1).toInt()));
        else if (part == "raw")
            benchRaw();
        else if (part == "rawfamilies")
            benchRawFamilies();
        else if (part == "memory")
            benchMemory(dir.path());
        else if (part.startsWith("longrun"))
            benchLongRun(dir.path(),
                         part.section(':', 1).isEmpty() ? 1000 : part.section(':', 1).toInt());
        else if (part == "hostile")
            benchHostile(dir.path());
        else if (part == "sharpness")
            benchSharpness(dir.path());
        std::fflush(stdout);
    }
    return 0;
}
