// The platform a project is built for, as the main window shows it and acts
// on it: its control, Compile's engine, Test under Wine, and Install
// Screensaver's instructions for Windows.
#include "WindowFixture.h"

#include "widgets/ColorButton.h"
#include "widgets/PlatformChoice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>

using namespace parvell;
using parvell::test::readFile;
using parvell::test::WindowTest;
using parvell::test::writeFile;

namespace {

const QByteArray kLinuxEngine("\x7f"
                              "ELF stand-in Linux engine\n",
                              27);
const QByteArray kWindowsEngine("MZ\x90\0 stand-in Windows engine\n", 30);

} // namespace

class Platform : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        writeFile(path("stub.bin"), kLinuxEngine);
        writeFile(path("stub-windows.exe"), kWindowsEngine);
        window->setStubFileName(path("stub.bin"));
    }
    QComboBox* combo() const { return window->findChild<QComboBox*>("cboPlatform"); }
    void choose(TScreensaverPlatform p) {
        combo()->setCurrentIndex(combo()->findText(ScreensaverPlatformName(p)));
    }
    // A built screensaver of the given engine.
    QString built(const QString& name, const QByteArray& engine) {
        writeFile(path(name), engine + "archive");
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path(name);
    }

    QString wine; // where Wine is installed; empty: it is not
    ScopedOverride<shell::ProgramFinder> finder{
        shell::programFinder(),
        [this](const QString& name) { return name == "wine" ? wine : QString(); }};
};

TEST_F(Platform, TheControlStandsInFreeSpaceAndReachesTheKeyboard) {
    ASSERT_NE(combo(), nullptr);
    EXPECT_EQ(combo()->count(), 2);
    EXPECT_EQ(combo()->itemText(0), "Linux");
    EXPECT_EQ(combo()->itemText(1), "Windows");
    EXPECT_EQ(window->platformChoice()->platform(), TScreensaverPlatform::Linux);
    auto* label = window->findChild<QLabel*>("lblPlatform");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "P&latform:");
    EXPECT_EQ(label->buddy(), combo());
    EXPECT_TRUE(combo()->focusPolicy() & Qt::TabFocus);

    window->show();
    window->findChild<QTabWidget*>("tnMain")->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_TRUE(combo()->isVisible());
    // Tab reaches it from the last of the other options.
    QWidget* w = options()->btnBGColor;
    for (int i = 0; i < 10 && w != combo(); ++i)
        w = w->nextInFocusChain();
    EXPECT_EQ(w, combo());
    // It covers none of the page's other controls.
    QWidget* page = window->findChild<QWidget*>("tsOptions");
    const QRect mine(window->platformChoice()->mapTo(page, QPoint()),
                     window->platformChoice()->size());
    EXPECT_TRUE(page->rect().contains(mine));
    for (QWidget* other : std::initializer_list<QWidget*>{
             output(), options()->chkCenter, options()->chkAutoSize, options()->chkStretch,
             options()->chkKeepAspect, options()->chkRandom, options()->tbShowSpeed,
             options()->cboTransition, options()->btnBGColor, options()->Label9}) {
        const QRect theirs(other->mapTo(page, QPoint()), other->size());
        EXPECT_FALSE(theirs.intersects(mine)) << other->objectName().toStdString();
    }
}

TEST_F(Platform, LoadAndSaveCarryThePlatform) {
    const QString a = picture("a.jpg");
    TProjectOptions windows;
    windows.Platform = TScreensaverPlatform::Windows;
    window->LoadProject(project("win.pvpr", {a}, windows));
    EXPECT_EQ(combo()->currentText(), "Windows");
    EXPECT_EQ(window->currentOptions().Platform, TScreensaverPlatform::Windows);

    // A project without the key is a Linux one, whatever was open before.
    window->LoadProject(project("plain.pvpr", {a}));
    EXPECT_EQ(combo()->currentText(), "Linux");

    choose(TScreensaverPlatform::Windows);
    action("Project3")->trigger();
    EXPECT_TRUE(readFile(path("plain.pvpr")).contains("\r\nPlatform=Windows\r\n"));
    EXPECT_EQ(ReadProjectFile(path("plain.pvpr")).Options.Platform, TScreensaverPlatform::Windows);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Platform, CompileCopiesTheChosenPlatformsEngine) {
    const QString a = picture("a.jpg");
    window->LoadProject(project("show.pvpr", {a}));
    for (const auto p : {TScreensaverPlatform::Windows, TScreensaverPlatform::Linux}) {
        SCOPED_TRACE(ScreensaverPlatformName(p).toStdString());
        choose(p);
        action("Compile1")->trigger();
        const QByteArray bytes = readFile(path("show.scr"));
        EXPECT_TRUE(
            bytes.startsWith(p == TScreensaverPlatform::Windows ? kWindowsEngine : kLinuxEngine));
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.messages.last().text.contains("File Created"));
    }

    QFile::remove(path("stub-windows.exe"));
    choose(TScreensaverPlatform::Windows);
    action("Compile1")->trigger();
    EXPECT_EQ(dialogs.messages.last().icon, QMessageBox::Critical);
    EXPECT_TRUE(dialogs.messages.last().text.contains(path("stub-windows.exe")))
        << dialogs.messages.last().text.toStdString();
}

TEST_F(Platform, TestRunsAWindowsScreensaverUnderWineOrSaysWhyNot) {
    window->LoadProject(path("show.pvpr"));
    choose(TScreensaverPlatform::Windows);
    const QString windowsShow = built("win show.scr", kWindowsEngine);
    output()->setFileName(windowsShow);

    // Without Wine: one message, nothing started.
    action("Test1")->trigger();
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(dialogs.messages[0].text,
              "A Windows screensaver cannot be tested on this system: Wine is not installed.\n\n"
              "Install Wine to try win show.scr here, or copy it to a Windows computer.");

    // With Wine: the file as one argument, then "/s"; no shell between.
    wine = "/opt/wine/bin/wine";
    action("Test1")->trigger();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], (QStringList{wine, windowsShow, "/s"}));
    EXPECT_EQ(dialogs.messages.size(), 1);

    // The file decides: a Linux build still runs on its own, and a Windows
    // build of a project switched back to Linux still needs Wine.
    output()->setFileName(built("linux.scr", kLinuxEngine));
    action("Test1")->trigger();
    choose(TScreensaverPlatform::Linux);
    output()->setFileName(windowsShow);
    action("Test1")->trigger();
    ASSERT_EQ(started.size(), 3);
    EXPECT_EQ(started[1], (QStringList{path("linux.scr"), "/s"}));
    EXPECT_EQ(started[2], (QStringList{wine, windowsShow, "/s"}));

    // Nothing built yet: nothing to say, as for Linux.
    output()->setFileName(path("none.scr"));
    action("Test1")->trigger();
    EXPECT_EQ(started.size(), 3);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(Platform, InstallOfAWindowsScreensaverExplainsAndRegistersNothing) {
    // An xscreensaver of our own on the search path stands for the real one.
    const QString tools = test::freshDir("tools");
    writeFile(tools + "/xscreensaver", "#!/bin/sh\n");
    QFile::setPermissions(tools + "/xscreensaver", QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(tools) + ":" + qgetenv("PATH"));
    window->LoadProject(path("show.pvpr"));

    const QString instructions =
        "show.scr is a screensaver for Windows: it cannot be installed on this computer.\n\n"
        "To install it, copy it to the Windows computer, right-click it there and choose "
        "Install.";
    // A Windows project, before and after its Compile; then a Windows build
    // left from before the project went back to Linux.
    choose(TScreensaverPlatform::Windows);
    action("InstallScreensaver1")->trigger();
    built("show.scr", kWindowsEngine);
    action("InstallScreensaver1")->trigger();
    choose(TScreensaverPlatform::Linux);
    action("InstallScreensaver1")->trigger();

    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[0].text, instructions + "\n\nCompile the project first: " +
                                            path("show.scr") + " does not exist yet.");
    for (int i : {1, 2}) {
        EXPECT_EQ(dialogs.messages[i].icon, QMessageBox::Information);
        EXPECT_EQ(dialogs.messages[i].text, instructions);
    }
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + "/.xscreensaver"));
    EXPECT_TRUE(started.isEmpty());
}
