#include "engine/CanvasWindow.h"
#include "engine/QtSlide.h"
#include "engine/ShowScreen.h"

#include "support/Sandbox.h"

#include <archive/ArchiveReaderQt.h>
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

// Draws every frame it is asked for at once and remembers the middle
// colour of each slide it was given to show.
class RecordingWindow : public CanvasWindow {
public:
    RecordingWindow() { m_window.resize(64, 48); }

    QWindow* window() override { return &m_window; }
    QSize framePixels() const override { return m_window.size(); }
    // The zero timer runs drawFrame from the event loop, never inside the call that asked for it.
    // With m_window as its context, a pending call is dropped once the window is gone.
    void requestFrame() override {
        QTimer::singleShot(0, &m_window, [this] {
            if (drawFrame)
                drawFrame();
        });
    }
    void setShown(const parvell::show::Slide& slide) override { note(slide); }
    // Only kept here; its colour counts once promoteComing makes it the shown slide.
    void setComing(const parvell::show::Slide& slide) override { m_coming = slide; }
    void setViews(const parvell::show::ViewRect&, const parvell::show::ViewRect&) override {}
    bool drawsMotion() const override { return false; }
    bool prepare(int) override { return false; }
    void promoteComing() override { note(m_coming); }
    void drawTransition(int, float) override {}
    void drawFadeIn(float) override {}
    void drawShown() override {}

    QList<QColor> colours;

private:
    void note(const parvell::show::Slide& slide) {
        // A slide without an image adds no entry, so the size of colours can lag behind the slides
        // shown.
        const QImage frame = imageOf(slide.frame);
        if (!frame.isNull())
            colours.append(frame.pixelColor(frame.width() / 2, frame.height() / 2));
    }

    QWindow m_window;
    parvell::show::Slide m_coming;
};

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

// A JPEG decodes while it is still being read; one whose stored bytes
// turn out damaged is passed over all the same, never shown.
TEST(ShowScreen, NeverShowsAPictureWhoseStoredBytesAreDamaged) {
    const QString dir = freshDir("damaged");
    writeFile(dir + "/Options.ini",
              "[Header]\r\nNumber=3\r\n[Options]\r\nStretch=1\r\nShowSpeed=1\r\nTransition=-1\r\n");
    QStringList files{dir + "/Options.ini"};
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
        // Leaving this block closes the file, which writes out the changed byte before the show is
        // opened.
        QFile file(dir + "/show.scr");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(red.offset + red.storedSize / 2));
        char byte = 0;
        ASSERT_TRUE(file.getChar(&byte));
        // Reading moved the position on by one, so it is set back to overwrite the same byte.
        // Flipping one bit always changes the value, as 0x41 to 0x51, and keeps the archive's
        // length.
        ASSERT_TRUE(file.seek(red.offset + red.storedSize / 2));
        ASSERT_TRUE(file.putChar(char(byte ^ 0x10)));
    }
    const auto show = parvell::show::openShowSource(
        std::filesystem::path(QFile::encodeName(dir + "/show.scr").toStdString()));
    RecordingWindow window;
    ShowScreen screen(show, &window);
    screen.start();
    // The two sound pictures give only two colours, so a third entry takes a repeat or the red
    // one.
    ASSERT_TRUE(reaches([&] { return window.colours.size() >= 3; }));
    // Red was filled with 220, green and blue with 0; the limit of 60 leaves room for JPEG
    // rounding.
    for (const QColor& c : window.colours)
        EXPECT_LT(c.red(), 60) << c.name().toStdString();
}

} // namespace
