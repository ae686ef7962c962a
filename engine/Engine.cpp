#include "Engine.h"

#include "EmbedHost.h"
#include "GlCanvas.h"
#include "InputGuard.h"
#include "MessageWindow.h"
#include "QtSlide.h"
#include "RasterCanvas.h"
#include "ShowScreen.h"
#include "UsageText.h"

#include <showcore/ArchiveCheck.h>
#include <showcore/EngineTexts.h>
#include <showcore/ShowSource.h>
#include <showcore/Trace.h>

#include <QFile>
#include <QGuiApplication>

#include <QOpenGLContext>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace parvell::engine {

namespace {

constexpr int kMessageMilliseconds = int(show::kMessageMilliseconds);

// How long OpenGL's start waits for the first picture at most.
constexpr int kProbeAnywayMs = 500;

// A file name as the file system takes it.
std::filesystem::path filePath(const QString& fileName) {
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Shows why the screensaver cannot run, then ends with status 1.
int failWithMessage(const EngineArgs& args, const QString& message) {
    say(message);
    if (args.mode == EngineArgs::Mode::Preview || args.mode == EngineArgs::Mode::Invalid)
        return 1;
    MessageWindow window(message, Qt::black);
    InputGuard guard(args.mode == EngineArgs::Mode::FullScreen ? InputGuard::Kind::Screensaver
                                                               : InputGuard::Kind::Window,
                     1);
    window.installEventFilter(&guard);
    window.setTitle(QString::fromUtf8(show::kEngineTitle));
    if (args.mode == EngineArgs::Mode::FullScreen) {
        window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->geometry());
        window.setCursor(Qt::BlankCursor);
        window.showFullScreen();
    } else {
        window.resize(560, 220);
        window.show();
    }
    QTimer::singleShot(kMessageMilliseconds, qApp, [] { QCoreApplication::exit(1); });
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &QWindow::visibleChanged, qApp, [&window] {
        if (!window.isVisible())
            QCoreApplication::exit(1);
    });
    QGuiApplication::exec();
    return 1;
}

int runAbout(const QString& ownFile) {
    QString text = usageText() + QStringLiteral("\n\n");
    try {
        text += QString::fromStdString(
            show::picturesHeldText(show::openShowSource(filePath(ownFile))->pictures.size()));
    } catch (const std::exception&) {
        text += QString::fromUtf8(show::kNoShowText);
    }
    MessageWindow window(text, QColor(40, 44, 52));
    InputGuard guard(InputGuard::Kind::Window);
    window.installEventFilter(&guard);
    window.setTitle(QString::fromUtf8(show::kEngineTitle));
    window.resize(600, 260);
    window.show();
    return QGuiApplication::exec();
}

std::unique_ptr<CanvasWindow> makeCanvas(bool gl, bool staged, const show::ShowSource& source) {
    if (!gl)
        return std::make_unique<RasterCanvas>(qtColor(source.options.backgroundArgb()));
    auto window = std::make_unique<GlCanvas>(qtColor(source.options.backgroundArgb()));
    if (staged)
        window->stage();
    return window;
}

// Everything one run of the show is made of. Taking it down hides the
// windows first and ends every screen's show before its canvas.
struct RunningShow {
    std::shared_ptr<const show::ShowSource> source;
    std::vector<std::unique_ptr<CanvasWindow>> canvases;
    std::vector<std::unique_ptr<ShowScreen>> screens;
    // One seed for the show: every screen shows the same pictures in the
    // same order with the same changes, unless each is to have its own.
    quint32 seed = std::random_device{}();
    // The engine's own business once the first frame is on screen: what
    // starts then, and the check of the whole file.
    std::function<void()> onScreen;
    std::function<void()> firstFramePresented;

    ~RunningShow() { takeDown(); }
    void takeDown() {
        for (auto& c : canvases)
            c->window()->hide();
        screens.clear();
        canvases.clear();
    }
};

// The show at the end of our own file; null, with *message set, when there
// is none that can be read.
std::shared_ptr<const show::ShowSource> openOwnShow(const QString& ownFile, QString* message) {
    try {
        return show::openShowSource(filePath(ownFile));
    } catch (const std::exception& e) {
        // The reader's words say where the file went wrong; the first half
        // says what that means to someone who only wanted the show.
        *message = QString::fromStdString(show::cannotBeShownText(e.what()));
        return nullptr;
    }
}

// The other program's window the show is to draw into; null, with *message
// set, when it cannot be used.
std::unique_ptr<EmbedHost> openHost(const EngineArgs& args, QString* message) {
    auto host = std::make_unique<EmbedHost>(args.root ? 0 : args.window);
    QString error;
    if (host->open(&error))
        return host;
    *message = QStringLiteral("Cannot draw into the window: %1").arg(error);
    return nullptr;
}

void sayNoOpenGl(const QString& why) {
    say(QStringLiteral("OpenGL is not available (%1); the show runs with plain cuts.").arg(why));
}

bool chooseOpenGl() {
    QString why;
    const bool gl = openGlUsable(&why);
    show::trace("OpenGL probed");
    if (!gl)
        sayNoOpenGl(why);
    return gl;
}

// Full screen: one canvas on every screen. Otherwise one, in a window of
// its own or inside `host`.
std::vector<std::unique_ptr<CanvasWindow>> makeCanvases(const EngineArgs& args, bool gl,
                                                        bool staged, const show::ShowSource& source,
                                                        InputGuard& guard, EmbedHost* host) {
    std::vector<std::unique_ptr<CanvasWindow>> canvases;
    if (args.mode == EngineArgs::Mode::FullScreen) {
        for (QScreen* screen : QGuiApplication::screens()) {
            auto canvas = makeCanvas(gl, staged, source);
            QWindow* w = canvas->window();
            w->setScreen(screen);
            w->setGeometry(screen->geometry());
            w->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            w->setCursor(Qt::BlankCursor);
            w->installEventFilter(&guard);
            canvases.push_back(std::move(canvas));
        }
        return canvases;
    }
    auto canvas = makeCanvas(gl, false, source);
    QWindow* w = canvas->window();
    w->setTitle(QStringLiteral("Parvell slideshow"));
    if (args.mode == EngineArgs::Mode::Window) {
        w->resize(960, 540);
        w->installEventFilter(&guard);
    } else {
        host->embed(w);
    }
    canvases.push_back(std::move(canvas));
    return canvases;
}

// Full screen, each screen's show starts before anything is on screen, so
// that the first pictures decode while the windows and OpenGL are made.
// Elsewhere the window's size is only known once it is made.
void startEarly(const EngineArgs& args, RunningShow& show) {
    if (args.mode != EngineArgs::Mode::FullScreen)
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int k = 0; k < screens.size(); ++k) {
        QScreen* screen = screens[k];
        auto shown = std::make_unique<ShowScreen>(show.source, nullptr, show.seed, k);
        shown->start((QSizeF(screen->size()) * screen->devicePixelRatio()).toSize());
        show.screens.push_back(std::move(shown));
    }
}

// Shows every canvas and gives each its show, once all are up.
void startShows(const EngineArgs& args, RunningShow& show) {
    const bool early = !show.screens.empty();
    for (std::size_t i = 0; i < show.canvases.size(); ++i) {
        CanvasWindow* canvas = show.canvases[i].get();
        QWindow* w = canvas->window();
        if (args.mode == EngineArgs::Mode::FullScreen)
            w->showFullScreen();
        else
            w->show();
        if (early && i < show.screens.size())
            show.screens[i]->attach(canvas);
        else
            show.screens.push_back(
                std::make_unique<ShowScreen>(show.source, canvas, show.seed, int(i)));
    }
    if (!early)
        for (auto& s : show.screens)
            s->start();
}

// Makes each screen's show and canvas, and shows them; `staged`, see
// GlCanvas::stage.
void beginShow(const EngineArgs& args, RunningShow& show, bool gl, bool staged, InputGuard& guard,
               EmbedHost* host) {
    startEarly(args, show);
    show.canvases = makeCanvases(args, gl, staged, *show.source, guard, host);
    show::trace("windows made");
    show.canvases.front()->firstFramePresented = [&show] {
        if (show.onScreen)
            show.onScreen();
        if (show.firstFramePresented)
            show.firstFramePresented();
    };
    startShows(args, show);
    show::trace("windows shown");
}

// Full screen, whether OpenGL works is found out on a thread of its own
// while the windows come up without it: loading the driver is the longest
// step of the start, and the first picture need not wait for it.
// `decided` gets the answer on this thread, unless the probe is gone first.
class OpenGlProbe {
public:
    explicit OpenGlProbe(std::function<void(bool usable, const QString& why)> decided) {
        m_thread.reset(QThread::create([this] { m_usable = openGlUsable(&m_why); }));
        QObject::connect(m_thread.get(), &QThread::finished, &m_receiver,
                         [this, decided = std::move(decided)] {
                             show::trace("OpenGL probed");
                             decided(m_usable, m_why);
                         });
        // At the usual priority: on a busy machine an idle one might wait
        // for the processor indefinitely, and every change with it.
        m_thread->start();
    }
    ~OpenGlProbe() { m_thread->wait(); }
    OpenGlProbe(const OpenGlProbe&) = delete;
    OpenGlProbe& operator=(const OpenGlProbe&) = delete;

private:
    QObject m_receiver; // answers are queued to it; gone with the probe
    std::unique_ptr<QThread> m_thread;
    bool m_usable = false;
    QString m_why;
};

// The check found damage: the pictures stop and every screen says so.
void showDamage(RunningShow& show, const QString& message) {
    say(QStringLiteral("This screensaver cannot be shown: %1").arg(message));
    for (auto& s : show.screens)
        s->stopWithMessage(QString::fromUtf8(show::kDamagedWhileShowingText));
}

// Runs the show until it ends, checking the whole archive once behind its
// back; returns the exit status.
int runWithArchiveCheck(const EngineArgs& args, RunningShow& show, InputGuard& guard) {
    show::ArchiveCheck check(show.source);
    const int messageMs = args.mode == EngineArgs::Mode::Preview ? 0 : kMessageMilliseconds;
    // Set on the main thread once the check finds damage: however the show
    // then ends (a key, the message's time, the window closed), it failed.
    bool damaged = false;
    QObject receiver; // answers are queued to it; gone before the check
    const auto onChecked = [&] {
        std::string message;
        if (!check.damaged(&message))
            return;
        damaged = true;
        guard.setExitCode(1);
        showDamage(show, QString::fromStdString(message));
        QTimer::singleShot(messageMs, qApp, [] { QCoreApplication::exit(1); });
    };
    // Reading the whole file competes with the first picture for the disk
    // and the processor, so the check waits until that is on screen (or a
    // moment, should the first picture never come).
    const auto startChecking = [&] {
        if (check.started())
            return;
        check.start({[] { setpriority(PRIO_PROCESS, pid_t(gettid()), 10); },
                     [&] { QMetaObject::invokeMethod(&receiver, onChecked); }});
    };
    show.firstFramePresented = startChecking;
    QTimer::singleShot(int(show::kArchiveCheckAtTheLatestMilliseconds), &receiver, startChecking);

    const int status = QGuiApplication::exec();
    show.firstFramePresented = nullptr;
    return damaged ? 1 : status;
}

} // namespace

bool openGlUsable(QString* why) {
    // Only whether a context can be had: loading the driver is most of the
    // cost and the window's context then finds it loaded. Should our
    // shaders fail in the window after all, it draws its frames without
    // them (GlCanvas).
    QOpenGLContext context;
    if (!context.create()) {
        *why = QStringLiteral("no OpenGL context can be created");
        return false;
    }
    return true;
}

int runEngine(const EngineArgs& args, const QString& ownFile) {
    using Mode = EngineArgs::Mode;
    if (args.mode == Mode::Invalid)
        return failWithMessage(args, QString::fromStdString(args.error) + QStringLiteral("\n\n") +
                                         usageText());
    if (args.mode == Mode::Settings)
        return runAbout(ownFile);

    show::trace("engine started");
    QString error;
    std::shared_ptr<const show::ShowSource> source = openOwnShow(ownFile, &error);
    if (!source)
        return failWithMessage(args, error);
    std::unique_ptr<EmbedHost> host;
    if (args.mode == Mode::Preview && !(host = openHost(args, &error)))
        return failWithMessage(args, error);
    show::trace("archive opened");

    InputGuard guard(args.mode == Mode::FullScreen ? InputGuard::Kind::Screensaver
                                                   : InputGuard::Kind::Window);
    RunningShow show;
    show.source = source;
    // Windows shown before OpenGL starts need X11: it is X requests that
    // put the first frames in them.
    const bool staged =
        args.mode == Mode::FullScreen && QGuiApplication::platformName() == QLatin1String("xcb");
    if (!staged) {
        beginShow(args, show, chooseOpenGl(), false, guard, host.get());
        return runWithArchiveCheck(args, show, guard);
    }
    const auto decided = [&](bool usable, const QString& why) {
        if (usable) {
            for (auto& c : show.canvases)
                if (auto* gl = dynamic_cast<GlCanvas*>(c.get()))
                    gl->startOpenGl();
            return;
        }
        sayNoOpenGl(why);
        show.takeDown();
        beginShow(args, show, false, false, guard, host.get());
    };
    // The probe waits for the first picture to be on screen (its fade goes
    // on without OpenGL), so that it does not take the processor from the
    // decoding; or a moment, should no picture come.
    std::optional<OpenGlProbe> probe;
    const auto startProbe = [&] {
        if (!probe)
            probe.emplace(decided);
    };
    show.onScreen = startProbe;
    QTimer probeAnyway;
    probeAnyway.setSingleShot(true);
    QObject::connect(&probeAnyway, &QTimer::timeout, startProbe);
    probeAnyway.start(kProbeAnywayMs);
    beginShow(args, show, true, true, guard, host.get());
    return runWithArchiveCheck(args, show, guard);
}

} // namespace parvell::engine
