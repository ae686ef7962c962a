#include "engine/ScreenPlan.h"
#include "engine/ShowController.h"
#include "engine/SlideSurface.h"
#include "engine/Transitions.h"

#include "support/Sandbox.h"

#include <archive/ArchiveReader.h>
#include <archive/ZLIBArchive.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace parvell::engine;
using namespace parvell::test;

namespace {

using Phase = ShowController::Phase;

// Remembers what the show asked of it; changes end at once, as a cut does.
class RecordingSurface : public SlideSurface {
public:
    RecordingSurface() { m_window.resize(64, 48); }

    QWindow* window() override { return &m_window; }
    QSize framePixels() const override { return m_window.size(); }
    void showFrame(const Slide& slide) override {
        frames.append(slide.frame);
        if (frames.size() == 1)
            notifyFirstFramePresented();
    }
    void startTransition(const Slide& next, int effect, int milliseconds) override {
        frames.append(next.frame);
        changes.push_back({effect, milliseconds});
        QTimer::singleShot(0, &m_window, [this] { transitionDone(); });
    }

    // The colour in the middle of every frame shown so far.
    QList<QColor> colours() const {
        QList<QColor> result;
        for (const QImage& f : frames)
            result.append(f.pixelColor(f.width() / 2, f.height() / 2));
        return result;
    }

    QWindow m_window;
    QList<QImage> frames;
    std::vector<TransitionChoice> changes;
};

QByteArray png(const QColor& colour) {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "png");
    return bytes;
}

// A picture that looks like one by its name but cannot be decoded.
const QColor kBroken;

// A show of one-second pictures stretched over the surface, in this order;
// an invalid colour stands for an entry that cannot be decoded.
std::shared_ptr<ShowSource> showOf(const QList<QColor>& pictures, int transition = -1) {
    const QString dir = freshDir("show");
    QStringList files;
    for (int i = 0; i < pictures.size(); ++i) {
        const QString file = dir + QStringLiteral("/%1.png").arg(i);
        writeFile(file, pictures[i].isValid() ? png(pictures[i]) : QByteArray("not a picture"));
        files << file;
    }
    TZLBArchive archive;
    archive.CreateArchive(dir + "/show.scr");
    archive.AddFiles(files);
    archive.CloseArchive();
    auto show = std::make_shared<ShowSource>(openShow(dir + "/show.scr"));
    show->showSeconds = 1;
    show->transition = transition;
    show->placement = {};
    show->placement.stretch = true;
    return show;
}

// Waits for a state the show must reach, however slow the machine.
bool reaches(const std::function<bool()>& state) {
    QDeadlineTimer deadline(60000);
    while (!state()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

const QColor kRed(220, 0, 0), kGreen(0, 200, 0), kBlue(0, 0, 230);

// The controller draws every change with chooseTransition from a generator
// seeded as it was, once per change: a second draw for the length would
// shift the effects of every later change.
TEST(ShowController, EachChangeRunsAsLongAsTheEffectItDrew) {
    constexpr quint32 seed = 20240611;
    for (const int transition : {128, 5, 129, -1}) {
        SCOPED_TRACE(transition);
        RecordingSurface surface;
        ShowController controller(showOf({kRed, kGreen, kBlue}, transition), &surface, seed);
        controller.start();
        ASSERT_TRUE(reaches([&] { return surface.changes.size() >= 3; }));

        std::mt19937 rng(seed);
        int previous = -1;
        for (int i = 0; i < 3; ++i) {
            const TransitionChoice expected = chooseTransition(transition, 1, rng, previous);
            previous = expected.effect;
            EXPECT_EQ(surface.changes[i].effect, expected.effect) << "change " << i;
            EXPECT_EQ(surface.changes[i].milliseconds, expected.milliseconds) << "change " << i;
            EXPECT_EQ(surface.changes[i].milliseconds,
                      surface.changes[i].effect < 0 ? 0 : transitionMilliseconds(1));
        }
    }
}

TEST(ShowController, SkipsPicturesThatCannotBeDecodedAndGoesRound) {
    RecordingSurface surface;
    ShowController controller(showOf({kBroken, kRed, kBroken, kGreen, kBroken}), &surface);
    controller.start();
    ASSERT_TRUE(reaches([&] { return surface.frames.size() >= 4; }));
    EXPECT_EQ(surface.colours().mid(0, 4), (QList<QColor>{kRed, kGreen, kRed, kGreen}));
}

// A JPEG decodes while it is still being read; one whose stored bytes
// turn out damaged is passed over all the same, never shown.
TEST(ShowController, NeverShowsAPictureWhoseStoredBytesAreDamaged) {
    const QString dir = freshDir("damaged");
    QStringList files;
    for (const auto& [name, colour] :
         {std::pair{"red.jpg", kRed}, {"green.jpg", kGreen}, {"blue.jpg", kBlue}}) {
        QImage img(320, 240, QImage::Format_RGB32);
        img.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "jpg", 90);
        files << dir + "/" + name;
        writeFile(files.last(), bytes);
    }
    TZLBArchive archive;
    archive.CreateArchive(dir + "/show.scr");
    archive.AddFiles(files);
    archive.CloseArchive();
    {
        // A byte in the middle of the red picture's stored bytes.
        const parvell::ArchiveReader reader(dir + "/show.scr");
        const parvell::ArchiveEntryInfo& red = reader.entries().at(reader.indexOf("red.jpg"));
        QFile file(dir + "/show.scr");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(red.offset + red.storedSize / 2));
        char byte = 0;
        ASSERT_TRUE(file.getChar(&byte));
        ASSERT_TRUE(file.seek(red.offset + red.storedSize / 2));
        ASSERT_TRUE(file.putChar(char(byte ^ 0x10)));
    }
    auto show = std::make_shared<ShowSource>(openShow(dir + "/show.scr"));
    show->showSeconds = 1;
    show->placement = {};
    show->placement.stretch = true;
    RecordingSurface surface;
    ShowController controller(show, &surface);
    controller.start();
    ASSERT_TRUE(reaches([&] { return surface.frames.size() >= 3; }));
    for (const QColor& c : surface.colours())
        EXPECT_LT(c.red(), 60) << c.name().toStdString();
}

struct NothingToChangeCase {
    const char* what;
    QList<QColor> pictures;
    Phase phase;
    QList<QColor> colours; // in the middle of the frames shown; invalid: a message
};

void PrintTo(const NothingToChangeCase& c, std::ostream* os) {
    *os << c.what;
}

class NothingToChange : public ::testing::TestWithParam<NothingToChangeCase> {};

// A show that cannot go on stays on what it shows and never starts a change.
TEST_P(NothingToChange, KeepsWhatItShows) {
    const NothingToChangeCase& c = GetParam();
    RecordingSurface surface;
    ShowController controller(showOf(c.pictures), &surface);
    controller.start();
    ASSERT_TRUE(reaches([&] { return controller.phase() == c.phase; }));
    EXPECT_TRUE(surface.changes.empty());
    ASSERT_EQ(surface.frames.size(), c.colours.size());
    for (int i = 0; i < c.colours.size(); ++i) {
        if (c.colours[i].isValid()) {
            EXPECT_EQ(surface.colours()[i], c.colours[i]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingToChange,
    ::testing::Values(
        NothingToChangeCase{"one picture", {kBlue}, Phase::Alone, {kBlue}},
        NothingToChangeCase{"one left", {kBroken, kBlue, kBroken}, Phase::Alone, {kBlue}},
        NothingToChangeCase{"none decodable", {kBroken, kBroken}, Phase::NothingToShow, {QColor()}},
        NothingToChangeCase{"no pictures", {}, Phase::NothingToShow, {QColor()}}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// A stopped show makes no change when its picture's time is up. A second
// show started after the stop, with the same times, serves as the clock:
// once it has changed twice, the stopped one's time is long past.
TEST(ShowController, StopEndsTheChanges) {
    RecordingSurface stoppedSurface, clockSurface;
    ShowController stopped(showOf({kRed, kGreen}), &stoppedSurface);
    stopped.start();
    ASSERT_TRUE(reaches([&] { return stopped.phase() == Phase::NextReady; }));
    stopped.stop();
    EXPECT_EQ(stopped.phase(), Phase::Stopped);

    ShowController clock(showOf({kRed, kGreen}), &clockSurface);
    clock.start();
    ASSERT_TRUE(reaches([&] { return clockSurface.changes.size() >= 2; }));
    EXPECT_TRUE(stoppedSurface.changes.empty());
    EXPECT_EQ(stoppedSurface.frames.size(), 1);
}

// With several screens, each screen's show either runs the same order as
// the first (same seed, nothing skipped) or, with a picture of its own,
// starts that many pictures further on, or shuffles with its own seed.
TEST(ScreenPlan, EachScreenStartsFurtherOnOrShufflesOnItsOwn) {
    for (int screen : {0, 1, 3}) {
        SCOPED_TRACE(screen);
        EXPECT_EQ(planForScreen(screen, 77, false, false).seed, 77u);
        EXPECT_EQ(planForScreen(screen, 77, false, false).skip, 0);
        EXPECT_EQ(planForScreen(screen, 77, false, true).seed, 77u);
        EXPECT_EQ(planForScreen(screen, 77, true, false).skip, screen);
        EXPECT_EQ(planForScreen(screen, 77, true, false).seed, 77u);
        EXPECT_EQ(planForScreen(screen, 77, true, true).skip, 0);
    }
    EXPECT_EQ(planForScreen(0, 77, true, true).seed, 77u);
    EXPECT_NE(planForScreen(1, 77, true, true).seed, planForScreen(2, 77, true, true).seed);
}

// The second screen of a sequential show with a picture per screen starts
// on the second picture and goes on from there; two random shows of their
// own seeds go different ways.
TEST(ScreenPlan, ASecondScreenShowsTheNextPictureFirst) {
    const auto show = showOf({kRed, kGreen, kBlue});
    const ScreenPlan plan = planForScreen(1, 5, true, false);
    RecordingSurface surface;
    ShowController controller(show, &surface, plan.seed);
    controller.skipPictures(plan.skip);
    controller.start();
    ASSERT_TRUE(reaches([&] { return surface.frames.size() >= 3; }));
    EXPECT_EQ(surface.colours().mid(0, 3), (QList<QColor>{kGreen, kBlue, kRed}));
}

// The shown picture is made again for a window that changed size.
TEST(ShowController, RemakesTheShownPictureForANewWindowSize) {
    RecordingSurface surface;
    ShowController controller(showOf({kBlue}), &surface);
    surface.m_window.show();
    controller.start();
    ASSERT_TRUE(reaches([&] { return controller.phase() == Phase::Alone; }));
    surface.m_window.resize(96, 72);
    ASSERT_TRUE(reaches([&] {
        return controller.phase() == Phase::Alone && surface.frames.last().size() == QSize(96, 72);
    }));
    EXPECT_EQ(surface.colours().last(), kBlue);
    EXPECT_TRUE(surface.changes.empty());
}

} // namespace
