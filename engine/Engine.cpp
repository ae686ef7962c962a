#include "Engine.h"

#include "ArchiveVerifier.h"
#include "EmbedHost.h"
#include "FrameComposer.h"
#include "GlSlideWindow.h"
#include "InputGuard.h"
#include "MessageWindow.h"
#include "RasterSlideWindow.h"
#include "ScreenPlan.h"
#include "ShowController.h"
#include "ShowSource.h"
#include "StartTrace.h"
#include "TransitionRenderer.h"
#include "Transitions.h"
#include "UsageText.h"

#include <QGuiApplication>
#include <showcore/PanZoom.h>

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

namespace parvell::engine {

namespace {

// How long a message stays when the screensaver cannot run, unless the
// user dismisses it first.
constexpr int kMessageMilliseconds = 4000;

// How long OpenGL's start waits for the first picture at most.
constexpr int kProbeAnywayMs = 500;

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
    window.setTitle(QStringLiteral("Parvell screensaver"));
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
    QString text = usageText();
    try {
        const ShowSource show = openShow(ownFile);
        const int n = int(show.pictures.size());
        text += n == 1 ? QStringLiteral("\n\nThis screensaver holds one picture.")
                       : QStringLiteral("\n\nThis screensaver holds %1 pictures.").arg(n);
    } catch (const std::exception&) {
        text += QStringLiteral("\n\nThis file carries no slideshow.");
    }
    MessageWindow window(text, QColor(40, 44, 52));
    InputGuard guard(InputGuard::Kind::Window);
    window.installEventFilter(&guard);
    window.setTitle(QStringLiteral("Parvell screensaver"));
    window.resize(600, 260);
    window.show();
    return QGuiApplication::exec();
}

std::unique_ptr<SlideSurface> makeSurface(bool gl, bool staged, const ShowSource& source) {
    const QColor& background = source.background;
    if (!gl)
        return std::make_unique<RasterSlideWindow>(background);
    auto window = std::make_unique<GlSlideWindow>(background);
    if (staged)
        window->stage();
    window->setPanZoom(source.options.panZoom, show::panZoomSpanMilliseconds(source.showSeconds));
    if (statsWanted()) {
        window->transitionMeasured = [](int effect, GlSlideWindow::Stats s) {
            const double fps = s.milliseconds > 0 ? s.frames * 1000.0 / s.milliseconds : 0;
            std::fprintf(stderr,
                         "parvell-engine: transition \"%s\" %d frames in %lld ms, %.1f fps\n",
                         qPrintable(transitionEffects().at(effect).name), s.frames,
                         static_cast<long long>(s.milliseconds), fps);
        };
    }
    return window;
}

// Everything one run of the show is made of. Taking it down hides the
// windows first and ends every controller before its surface.
struct RunningShow {
    std::shared_ptr<const ShowSource> source;
    std::vector<std::unique_ptr<SlideSurface>> surfaces;
    std::vector<std::unique_ptr<ShowController>> controllers;
    // The engine's own business once the first frame is on screen: what
    // starts then, and the check of the whole file.
    std::function<void()> onScreen;
    std::function<void()> firstFramePresented;

    ~RunningShow() { takeDown(); }
    void takeDown() {
        for (auto& s : surfaces)
            s->window()->hide();
        controllers.clear();
        surfaces.clear();
    }
};

// The show at the end of our own file; null, with *message set, when there
// is none that can be read.
std::shared_ptr<const ShowSource> openOwnShow(const QString& ownFile, QString* message) {
    try {
        return std::make_shared<const ShowSource>(openShow(ownFile));
    } catch (const std::exception& e) {
        // The reader's words say where the file went wrong; the first half
        // says what that means to someone who only wanted the show.
        *message = QStringLiteral("This screensaver cannot be shown: the "
                                  "slideshow in it is missing or damaged.\n(%1)")
                       .arg(QString::fromUtf8(e.what()));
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
    traceStage("OpenGL probed");
    if (!gl)
        sayNoOpenGl(why);
    return gl;
}

// Full screen: one surface on every screen. Otherwise one, in a window of
// its own or inside `host`.
std::vector<std::unique_ptr<SlideSurface>> makeSurfaces(const EngineArgs& args, bool gl,
                                                        bool staged, const ShowSource& source,
                                                        InputGuard& guard, EmbedHost* host) {
    std::vector<std::unique_ptr<SlideSurface>> surfaces;
    if (args.mode == EngineArgs::Mode::FullScreen) {
        for (QScreen* screen : QGuiApplication::screens()) {
            auto surface = makeSurface(gl, staged, source);
            QWindow* w = surface->window();
            w->setScreen(screen);
            w->setGeometry(screen->geometry());
            w->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            w->setCursor(Qt::BlankCursor);
            w->installEventFilter(&guard);
            surfaces.push_back(std::move(surface));
        }
        return surfaces;
    }
    auto surface = makeSurface(gl, false, source);
    QWindow* w = surface->window();
    w->setTitle(QStringLiteral("Parvell slideshow"));
    if (args.mode == EngineArgs::Mode::Window) {
        w->resize(960, 540);
        w->installEventFilter(&guard);
    } else {
        host->embed(w);
    }
    surfaces.push_back(std::move(surface));
    return surfaces;
}

// Full screen, each screen's show starts before anything is on screen, so
// that the first pictures decode while the windows and OpenGL are made.
// Elsewhere the window's size is only known once it is made.
void startEarly(const EngineArgs& args, RunningShow& show) {
    if (args.mode != EngineArgs::Mode::FullScreen)
        return;
    const quint32 seed = std::random_device{}();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int k = 0; k < screens.size(); ++k) {
        QScreen* screen = screens[k];
        const ScreenPlan plan =
            planForScreen(k, seed, show.source->options.ownPicturePerScreen, show.source->random);
        auto controller = std::make_unique<ShowController>(show.source, nullptr, plan.seed);
        controller->skipPictures(plan.skip);
        controller->start((QSizeF(screen->size()) * screen->devicePixelRatio()).toSize());
        show.controllers.push_back(std::move(controller));
    }
}

// Shows every surface and gives each its show, once all are up.
void startShows(const EngineArgs& args, RunningShow& show) {
    const bool early = !show.controllers.empty();
    for (std::size_t i = 0; i < show.surfaces.size(); ++i) {
        SlideSurface* surface = show.surfaces[i].get();
        QWindow* w = surface->window();
        if (args.mode == EngineArgs::Mode::FullScreen)
            w->showFullScreen();
        else
            w->show();
        if (early && i < show.controllers.size())
            show.controllers[i]->attach(surface);
        else
            show.controllers.push_back(std::make_unique<ShowController>(show.source, surface));
    }
    if (!early)
        for (auto& c : show.controllers)
            c->start();
}

// Makes each screen's show and surface, and shows them; `staged`, see
// GlSlideWindow::stage.
void beginShow(const EngineArgs& args, RunningShow& show, bool gl, bool staged, InputGuard& guard,
               EmbedHost* host) {
    startEarly(args, show);
    show.surfaces = makeSurfaces(args, gl, staged, *show.source, guard, host);
    traceStage("windows made");
    show.surfaces.front()->firstFramePresented = [&show] {
        if (show.onScreen)
            show.onScreen();
        if (show.firstFramePresented)
            show.firstFramePresented();
    };
    startShows(args, show);
    traceStage("windows shown");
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
                             traceStage("OpenGL probed");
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
    for (auto& c : show.controllers)
        c->stop();
    for (auto& s : show.surfaces)
        s->showFrame(messageFrame(s->framePixels(), show.source->background,
                                  QStringLiteral("This screensaver is damaged and cannot "
                                                 "be shown."),
                                  s->window()->devicePixelRatio()));
}

// Runs the show until it ends, checking the whole archive once behind its
// back; returns the exit status.
int runWithArchiveCheck(const EngineArgs& args, RunningShow& show, InputGuard& guard) {
    ArchiveVerifier verifier(show.source->archive);
    const int messageMs = args.mode == EngineArgs::Mode::Preview ? 0 : kMessageMilliseconds;
    // Set on the main thread once the check finds damage: however the show
    // then ends (a key, the message's time, the window closed), it failed.
    bool damaged = false;
    std::unique_ptr<QThread> checking(
        QThread::create([&verifier, &show, &guard, &damaged, messageMs] {
            QString message;
            if (verifier.run(&message) != ArchiveVerifier::Result::Damaged)
                return;
            QMetaObject::invokeMethod(qApp, [message, &show, &guard, &damaged, messageMs] {
                damaged = true;
                guard.setExitCode(1);
                showDamage(show, message);
                QTimer::singleShot(messageMs, qApp, [] { QCoreApplication::exit(1); });
            });
        }));
    // Reading the whole file competes with the first picture for the disk
    // and the processor, so the check waits until that is on screen (or a
    // moment, should the first picture never come).
    bool checkStarted = false;
    auto startChecking = [&checkStarted, &checking] {
        if (!checkStarted) {
            checkStarted = true;
            checking->start(QThread::LowPriority);
        }
    };
    show.firstFramePresented = [startChecking] {
        traceFirstFrame();
        startChecking();
    };
    QTimer::singleShot(3000, qApp, startChecking);

    const int status = QGuiApplication::exec();

    verifier.cancel();
    checking->wait();
    return damaged ? 1 : status;
}

} // namespace

bool openGlUsable(QString* why) {
    // Only whether a context can be had: loading the driver is most of the
    // cost and the window's context then finds it loaded. Should our
    // shaders fail in the window after all, it draws its frames without
    // them (GlSlideWindow).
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

    traceStage("engine started");
    QString error;
    std::shared_ptr<const ShowSource> source = openOwnShow(ownFile, &error);
    if (!source)
        return failWithMessage(args, error);
    std::unique_ptr<EmbedHost> host;
    if (args.mode == Mode::Preview && !(host = openHost(args, &error)))
        return failWithMessage(args, error);
    traceStage("archive opened");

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
            for (auto& s : show.surfaces)
                if (auto* gl = dynamic_cast<GlSlideWindow*>(s.get()))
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
