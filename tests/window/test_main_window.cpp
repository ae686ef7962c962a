// The main window: start state, the enabling rule, New, Open, Save, loading,
// the file commands and drops, recent projects, help and about.
#include "WindowFixture.h"

#include "build/FileSizeLimit.h"

#include "app/RecentProjects.h"
#include "widgets/GradientProgressBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "widgets/ColorButton.h"

using namespace parvell;
using parvell::test::WindowTest;

namespace {

// The eleven commands that need a project, menu items and buttons apart.
const char* const kProjectActions[] = {"Project3", "Compile1",    "Test1",
                                       "AddFile1", "RemoveFile1", "CheckFiles1"};
// Listed by object name, since the buttons are widgets of their own and could fall out of step
// with the actions.
const char* const kProjectButtons[] = {"btnSave", "btnTest", "btnCompile", "btnAddFile",
                                       "btnRemoveFile"};
// Expected to be enabled in both states, so a rule that disables too much is noticed as well.
const char* const kAlwaysActions[] = {"Project2", "Project4", "Exit1", "Contents1", "About1"};
const char* const kAlwaysButtons[] = {"btnNew", "btnOpen", "btnAbout"};

// Compared as a whole, so the wording and the \n\r breaks have to match the window's text exactly.
const char* const kNoProjectMessage =
    "Either a new project must be created or an existing project openned\n\r"
    "before any work can be done within Parvell";

} // namespace

// Adds helpers for the enabling rule, for selecting rows and for drops. The tests reach actions
// and buttons by object name and queue dialog answers before the command that asks. Recorded
// messages pile up within a test, so later ones are read by index, with last(), or after a
// clear().
class MainWindow : public WindowTest {
protected:
    void expectProjectCommands(bool enabled) {
        for (const char* name : kProjectActions) {
            // Guards the pointer used on the next line. A fatal check leaves this helper alone,
            // not the calling test, which goes on with its next statement.
            ASSERT_NE(action(name), nullptr) << name;
            EXPECT_EQ(action(name)->isEnabled(), enabled) << name;
        }
        for (const char* name : kProjectButtons) {
            ASSERT_NE(button(name), nullptr) << name;
            EXPECT_EQ(button(name)->isEnabled(), enabled) << name;
        }
        for (const char* name : kAlwaysActions)
            EXPECT_TRUE(action(name)->isEnabled()) << name;
        for (const char* name : kAlwaysButtons)
            EXPECT_TRUE(button(name)->isEnabled()) << name;
    }
    // Replaces the selection rather than adding to it. The rows are positions as shown in the
    // list, and the Rows flag widens the index in column 0 to the full row.
    void selectRows(std::initializer_list<int> rows) {
        auto* sel = list()->selectionModel();
        sel->clearSelection();
        for (int r : rows)
            sel->select(list()->model()->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void drop(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        // The events keep a pointer to this object, so it has to outlive both. A local is enough
        // because sendEvent() returns after the event has been handled.
        QMimeData mime;
        mime.setUrls(urls);
        // As a file manager delivers it: the window accepts the drag, then the drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        // Events sent by hand arrive whether or not the drag was accepted, so this is checked
        // here; in real use a refused drag would bring no drop.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
        // Runs work that may have been put off until after the drop, so that callers can check the
        // list at once.
        QApplication::processEvents();
    }
};

TEST_F(MainWindow, StartsWithoutAProjectAndTheProjectCommandsDisabled) {
    EXPECT_EQ(window->windowTitle(), "Untitled - Parvell");
    EXPECT_TRUE(window->ProjectFileName().isEmpty());
    auto* tabs = window->findChild<QTabWidget*>("tnMain");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), "Project");
    EXPECT_EQ(tabs->tabText(1), "Options");
    // Here the window is fresh; later tests call the same helper with true once a project is open.
    expectProjectCommands(false);
    EXPECT_FALSE(window->findChild<QMenu*>("Recent1")->isEnabled());
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_NE(window->findChild<QWidget*>("lvFiles"), nullptr);
    EXPECT_NE(window->findChild<QWidget*>("feOutput"), nullptr);
    auto* pbar = window->findChild<TGradientProgressBar*>("pbar");
    ASSERT_NE(pbar, nullptr);
    EXPECT_EQ(pbar->value(), 0);
    EXPECT_EQ(output()->text(), "");
    // The default engine lies beside the program, which holds as long as nobody has called
    // setStubFileName().
    EXPECT_EQ(window->StubFileName(), QCoreApplication::applicationDirPath() + "/stub.bin");
}

// The tool bar must not depend on the desktop's icon theme: with none at all
// every picture button still shows its picture, in colour when enabled.
TEST_F(MainWindow, ToolButtonsHaveTheirPicturesWithoutAnIconTheme) {
    // The theme settings belong to the whole process, not to the window, so they are kept here and
    // put back at the end for the tests that follow.
    const QString themeName = QIcon::themeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({dir + "/no-icons"});
    QIcon::setThemeName(QString());
    // The window of the fixture was built under the old theme, so a new one is needed to set up
    // its icons without it.
    recreateWindow();
    for (const char* name : {"btnNew", "btnOpen", "btnSave", "btnCompile", "btnTest", "btnAbout"}) {
        ASSERT_NE(button(name), nullptr) << name;
        const QIcon icon = button(name)->icon();
        EXPECT_FALSE(icon.isNull()) << name;
        // pixmap() uses the normal mode unless told otherwise, so btnSave is judged by its enabled
        // look although the button is disabled at the start.
        const QImage picture = icon.pixmap(24, 24).toImage();
        EXPECT_FALSE(picture.isNull()) << name;
        // One pixel that is nearly opaque and clearly saturated is enough. Greys have a saturation
        // of 0, so a picture drawn in greys fails, and faint edge pixels are ruled out by the
        // alpha limit.
        const bool coloured = [&] {
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (QColor c = picture.pixelColor(x, y);
                        c.alpha() > 200 && c.hslSaturation() > 80)
                        return true;
            return false;
        }();
        EXPECT_TRUE(coloured) << name;
    }
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
}

TEST_F(MainWindow, MenuItemsCarryTheirTextsAndShortcuts) {
    const struct {
        const char* name;
        const char* text;
        QKeySequence key;
    } items[] = {
        {"Project2", "&New", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Project4", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Project3", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Exit1", "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4)},
        {"Compile1", "&Compile", QKeySequence(Qt::Key_F9)},
        {"Test1", "&Test", QKeySequence(Qt::CTRL | Qt::Key_F9)},
        {"AddFile1", "&Add File", QKeySequence(Qt::Key_Insert)},
        {"RemoveFile1", "&Remove File", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"CheckFiles1", "&Check Files", QKeySequence(Qt::Key_F10)},
        {"Contents1", "&Contents", QKeySequence(Qt::Key_F1)},
        {"About1", "&About...", QKeySequence(Qt::CTRL | Qt::Key_F1)},
    };
    // The texts are compared with their ampersands, which mark the letter used with Alt, so the
    // menu mnemonics are checked together with the shortcuts.
    for (const auto& item : items) {
        QAction* a = action(item.name);
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), item.text);
        EXPECT_EQ(a->shortcut(), item.key) << item.name;
    }
    EXPECT_EQ(window->findChild<QMenu*>("Recent1")->title(), "&Recent");
    EXPECT_EQ(button("btnAddFile")->text(), "&Add");
    EXPECT_EQ(button("btnRemoveFile")->text(), "&Del");
}

TEST_F(MainWindow, NewWithTheSaveDialogConfirmedStartsAnEmptyProjectUnsaved) {
    // A row and a ticked option exist before New, to tell apart what it resets: the list is
    // emptied, while the option controls stay as they were.
    window->FilesDropped({picture("a.jpg")});
    options()->chkRandom->setChecked(true);
    const QString name = path("holiday.pvpr");
    dialogs.saveAnswers.enqueue(name);

    action("Project2")->trigger();

    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, "Save / Create Project");
    EXPECT_EQ(dialogs.saveRequests[0].filter, "Project Files (*.pvpr)");
    EXPECT_EQ(dialogs.saveRequests[0].defaultSuffix, "pvpr");
    // The dialog is asked not to raise a question about an existing file of that name.
    EXPECT_FALSE(dialogs.saveRequests[0].confirmOverwrite);
    EXPECT_EQ(window->ProjectFileName(), name);
    EXPECT_EQ(window->windowTitle(), "holiday.pvpr - Parvell");
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_TRUE(options()->chkRandom->isChecked());
    // New takes the name but writes nothing; the file comes into being with the first Save that
    // has rows. The recent list takes the name all the same.
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_EQ(window->recentList()->items(), QStringList{name});
    expectProjectCommands(true);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MainWindow, NewCancelledLeavesTheOpenProjectAsItWas) {
    const QString open = project("open.pvpr", {picture("a.jpg"), picture("b.jpg")});
    window->LoadProject(open);
    ASSERT_EQ(list()->rowCount(), 2);

    button("btnNew")->click(); // no answer queued: cancelled

    // A cancelled New gives the hint about needing a project even though one is open, and leaves
    // that one untouched.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, kNoProjectMessage);
    EXPECT_EQ(dialogs.messages[0].caption, "Parvell");
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(window->ProjectFileName(), open);
    EXPECT_EQ(window->windowTitle(), "open.pvpr - Parvell");
    EXPECT_EQ(list()->rowCount(), 2);
}

TEST_F(MainWindow, NewAsksTheWizardFirstAndSkipsTheSaveDialogWhenItSucceeds) {
    const QString made = project("made.pvpr", {picture("a.jpg")});
    int asked = 0;
    // The override lasts for this scope, which matters because the lambda refers to locals of the
    // test. Returning true tells New that the project is made and loaded, so neither the save
    // dialog nor the hint follows.
    ScopedOverride wizard(window->runWizard, [&](TfrmMain* w) {
        ++asked;
        w->LoadProject(made);
        return true;
    });
    action("Project2")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(window->ProjectFileName(), made);
}

TEST_F(MainWindow, SaveWithAnEmptyListSaysNothingToSaveAndLeavesTheFile) {
    const QString file = path("keep.pvpr");
    test::writeFile(file, "[Header]\r\nNumber=1\r\n\r\n[Files]\r\n0=/gone.jpg\r\n");
    const QString before = QString::fromLatin1(test::readFile(file));
    window->openStartupProject(file); // its one file is missing
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The load has reported the missing file. Cleared, so that the next count covers Save alone.
    dialogs.messages.clear();
    // Empties the rows while the project stays open, the state in which a Save could overwrite the
    // file with nothing.
    list()->Clear();

    action("Project3")->trigger();

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Nothing To Save");
    EXPECT_EQ(QString::fromLatin1(test::readFile(file)), before);
}

TEST_F(MainWindow, SaveWritesTheRowsAndEveryOptionAndLoadBringsThemBack) {
    const QString a = picture("a.jpg"), b = picture("b b.jpg");
    dialogs.saveAnswers.enqueue(path("show.pvpr"));
    action("Project2")->trigger();
    // The same picture twice is kept as two rows, so three paths are expected in the file.
    window->FilesDropped({a, b, a});
    // The blank in the name makes the edit show it in quotes. The file stores it bare, and loading
    // puts the quotes back.
    output()->setFileName(path("my show.scr"));
    // AutoSize is left alone, to show that it does not get switched on along with its neighbours.
    TProjectOptions set;
    set.Center = true;
    set.Stretch = true;
    set.ShowSpeed = 42;
    set.Transition = 128;
    set.BGColor = 255;
    options()->setOptions(set);

    button("btnSave")->click();
    ASSERT_TRUE(dialogs.messages.isEmpty());

    const TProjectData data = ReadProjectFile(path("show.pvpr"));
    // Compared with the list and not with the order of the drop, since the list can sort its rows.
    EXPECT_EQ(data.Paths, list()->paths());
    EXPECT_EQ(data.Paths.size(), 3);
    EXPECT_EQ(data.Options.Output, path("my show.scr")); // without the quotes
    EXPECT_TRUE(data.Options.Center);
    EXPECT_TRUE(data.Options.Stretch);
    EXPECT_FALSE(data.Options.AutoSize);
    EXPECT_EQ(data.Options.ShowSpeed, 42);
    EXPECT_EQ(data.Options.Transition, 128);
    EXPECT_EQ(data.Options.BGColor, 255);

    // A fresh window shows the same project.
    recreateWindow();
    window->LoadProject(path("show.pvpr"));
    EXPECT_EQ(list()->paths(), data.Paths);
    EXPECT_EQ(output()->text(), "\"" + path("my show.scr") + "\"");
    EXPECT_EQ(options()->options().Transition, 128);
    EXPECT_EQ(options()->btnBGColor->colorValue(), 255);
    EXPECT_EQ(options()->tbShowSpeed->value(), 42);
}

TEST_F(MainWindow, SaveOntoAFullDiskSaysWhyAndKeepsTheOldFile) {
    // Enough rows that the file outgrows any write buffer.
    const QStringList rows(400, picture("a.jpg"));
    const QString file = project("show.pvpr", rows);
    const QByteArray before = test::readFile(file);
    window->openStartupProject(file);
    ASSERT_TRUE(dialogs.messages.isEmpty());
    // Makes the new content differ from the old. Without a change, a finished write would leave
    // the same bytes and the last check would prove nothing.
    options()->tbShowSpeed->setValue(42);
    {
        // The limit holds for this block, so nothing after the Save is subject to it. 400 rows of
        // more than 10 bytes each pass 4096 bytes, so the write fails part of the way through.
        const test::FileSizeLimit limit(4096);
        button("btnSave")->click();
    }
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(),
              ("Cannot write file " + file + ": File too large.").toStdString());
    // The failure comes in the middle of writing, and still the old file has to be whole.
    EXPECT_EQ(test::readFile(file), before);
}

TEST_F(MainWindow, SaveWithoutAProjectRunsNewAndWritesNothingWhenItIsCancelled) {
    window->FilesDropped({picture("a.jpg")}); // drops work without a project
    ASSERT_EQ(list()->rowCount(), 1);
    // Called directly, because the Save action is disabled without a project and trigger() does
    // nothing on a disabled action.
    window->Project3Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, kNoProjectMessage);
    EXPECT_TRUE(window->ProjectFileName().isEmpty());

    // This time Save gets a name from the dialog, and it goes on by itself after New has
    // succeeded.
    dialogs.saveAnswers.enqueue(path("late.pvpr"));
    window->Project3Click();
    EXPECT_EQ(window->ProjectFileName(), path("late.pvpr"));
    // New empties the list, so there is still nothing to save.
    EXPECT_EQ(dialogs.messages.last().text, "Nothing To Save");
    EXPECT_FALSE(QFileInfo::exists(path("late.pvpr")));
}

TEST_F(MainWindow, OpenOfAMissingFileOpensAnEmptyProjectOfThatName) {
    // Ticked beforehand, to show that opening a missing file leaves the option controls as they
    // are.
    options()->chkCenter->setChecked(true);
    const QString missing = path("never.pvpr");
    dialogs.openAnswers.enqueue({missing});

    action("Project4")->trigger();

    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].title, "Open Project");
    EXPECT_EQ(dialogs.openRequests[0].filter, "Project Files (*.pvpr)");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(window->ProjectFileName(), missing);
    EXPECT_EQ(window->windowTitle(), "never.pvpr - Parvell");
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_TRUE(options()->chkCenter->isChecked());
    // value(0) gives an empty string for an empty list, so a missing entry fails the check instead
    // of ending the program.
    EXPECT_EQ(window->recentList()->items().value(0), missing);
    expectProjectCommands(true);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Cancelling the next Open changes nothing.
    action("Project4")->trigger();
    EXPECT_EQ(window->ProjectFileName(), missing);
}

TEST_F(MainWindow, StartupProjectFromTheCommandLine) {
    const QString p = project("start.pvpr", {picture("a.jpg")});
    window->openStartupProject(p);
    EXPECT_EQ(window->windowTitle(), "start.pvpr - Parvell");
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(window->recentList()->items().value(0), p);
    expectProjectCommands(true);
}

TEST_F(MainWindow, LoadGoesOnPastFilesItCannotOpenAndNamesThemTogether) {
    const QString a = picture("a.jpg"), c = picture("c.jpg");
    const QString gone = path("gone.jpg"), folder = path("sub");
    // A folder exists on disk but cannot be opened as a file, so it covers a second way to fail
    // beside the missing one.
    QDir().mkpath(folder);
    TProjectOptions o;
    o.Random = true;
    o.ShowSpeed = 99;
    o.Output = path("out.scr");
    const QString p = project("mixed.pvpr", {a, gone, folder, c}, o);

    // Leaves another project open first, so that the name and title checked below must come from
    // the new load.
    window->LoadProject("/elsewhere/previous.pvpr");
    dialogs.openAnswers.enqueue({p});
    action("Project4")->trigger();

    // Every listed file has its row, so a later Save keeps the whole project.
    EXPECT_EQ(list()->rowCount(), 4);
    QStringList rows = list()->paths();
    // Both sides are sorted because the order of the rows is up to the list; what counts here is
    // that none is lost.
    rows.sort();
    QStringList want{a, gone, folder, c};
    want.sort();
    EXPECT_EQ(rows, want);
    EXPECT_TRUE(options()->chkRandom->isChecked());
    EXPECT_EQ(options()->tbShowSpeed->value(), 99);
    EXPECT_EQ(output()->fileName(), path("out.scr"));
    EXPECT_EQ(window->windowTitle(), "mixed.pvpr - Parvell");
    expectProjectCommands(true);

    // Two failures make one message: the lines are joined by a line break, and the full stop comes
    // once, at the end.
    ASSERT_EQ(dialogs.messages.size(), 1);
    const auto& m = dialogs.messages[0];
    EXPECT_EQ(m.icon, QMessageBox::Critical);
    EXPECT_EQ(m.text,
              QStringLiteral("Cannot open file %1\nCannot open file %2.").arg(gone, folder));

    // Saving writes the whole project back.
    action("Project3")->trigger();
    EXPECT_EQ(ReadProjectFile(p).Paths.size(), 4);
}

TEST_F(MainWindow, ALongListOfFilesThatCannotBeOpenedIsCutShortInTheReport) {
    QStringList gone;
    // The numbers are padded to two digits, gone00 to gone29, and none of these files is created.
    for (int i = 0; i < 30; ++i)
        gone << path(QStringLiteral("gone%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    const QString p = project("away.pvpr", gone);
    dialogs.openAnswers.enqueue({p});
    action("Project4")->trigger();

    EXPECT_EQ(list()->rowCount(), 30);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QStringList lines = dialogs.messages[0].text.split('\n');
    // Twelve names and a closing line make 13. The closing line counts the rest: 30 - 12 = 18.
    ASSERT_EQ(lines.size(), 13);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(lines[i].startsWith("Cannot open file " + path("gone"))) << i;
    EXPECT_EQ(lines[12], "... and 18 more files that cannot be opened.");
}

TEST_F(MainWindow, LoadWithARefusedOutputNameStopsBeforeTheOtherOptions) {
    options()->chkStretch->setChecked(false);
    TProjectOptions o;
    // The < makes the name refused, and Stretch differs from the control so that it would show if
    // loading went on.
    o.Output = "a<b.scr";
    o.Stretch = true;
    const QString p = project("bad.pvpr", {picture("a.jpg")}, o);
    output()->setFileName("kept.scr");

    window->MRUManager1Click(p);

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Invalid file name - a<b.scr.");
    // These checks fix the order of a load: the project name and the rows come first, then the
    // output name. The refusal ends it there, so the edit, the other options and the title keep
    // their former state.
    EXPECT_EQ(window->ProjectFileName(), p);
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(output()->text(), "kept.scr");
    EXPECT_FALSE(options()->chkStretch->isChecked());
    EXPECT_EQ(window->windowTitle(), "Untitled - Parvell");
}

TEST_F(MainWindow, LoadOfAProjectWithoutFilesKeepsTheOptionControls) {
    const QString p = path("empty.pvpr");
    // The options in the file differ from the controls, so the checks show that a project with no
    // files has its Options section passed over. The title still changes.
    test::writeFile(p, "[Header]\r\nNumber=0\r\n[Options]\r\nRandom=1\r\nShowSpeed=99\r\n");
    options()->tbShowSpeed->setValue(7);
    window->LoadProject(p);
    EXPECT_EQ(options()->tbShowSpeed->value(), 7);
    EXPECT_FALSE(options()->chkRandom->isChecked());
    EXPECT_EQ(window->windowTitle(), "empty.pvpr - Parvell");
}

TEST_F(MainWindow, AddFileUsesTheSharedOpenDialogAndStopsAtAFileItCannotOpen) {
    // The file does not exist, but the empty project it opens is enough to enable Add File.
    window->LoadProject(path("p.pvpr"));
    const QString a = picture("a.jpg"), b = picture("b.png");
    dialogs.openAnswers.enqueue({a, b});
    action("AddFile1")->trigger();
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].title, "Add Files To Project");
    EXPECT_EQ(dialogs.openRequests[0].filter,
              "Supported Image Files (*.BMP *.JPG *.JPEG *.WMF *.ICO *.PNG *.GIF *.EMF *.PCX "
              "*.DIB *.WBMP)");
    EXPECT_TRUE(dialogs.openRequests[0].multiple);
    EXPECT_EQ(list()->rowCount(), 2);

    // The dialog opens where it was left, by Add File or Open alike.
    dialogs.openAnswers.enqueue({path("missing.jpg"), picture("c.jpg")});
    // The missing file is put first on purpose. Unlike a load, which goes on past such files,
    // adding stops there, so the rows go from 2 to 3 and not to 4.
    button("btnAddFile")->click();
    EXPECT_EQ(dialogs.openRequests[1].directory, dir);
    EXPECT_EQ(list()->rowCount(), 3); // the missing one's row; c.jpg not added
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Cannot open file " + path("missing.jpg") + ".");

    action("Project4")->trigger(); // cancelled
    EXPECT_EQ(dialogs.openRequests[2].directory, dir);
}

TEST_F(MainWindow, DropsAddFilesInOrderAlsoWithoutAProjectAndStopAtAFolder) {
    const QString a = picture("a.jpg"), b = picture("b.jpg");
    drop({a, b});
    EXPECT_EQ(list()->rowCount(), 2);
    EXPECT_TRUE(window->ProjectFileName().isEmpty());

    const QString folder = path("folder");
    QDir().mkpath(folder);
    // The folder gets its row and is reported, and the picture behind it is left out: 2 rows
    // become 3.
    drop({folder, picture("c.jpg")});
    EXPECT_EQ(list()->rowCount(), 3);
    EXPECT_TRUE(list()->paths().contains(folder));
    EXPECT_FALSE(list()->paths().contains(path("c.jpg")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Cannot open file " + folder + ".");
}

TEST_F(MainWindow, RemoveAndCheckFilesWorkOnTheList) {
    window->LoadProject(path("p.pvpr"));
    window->FilesDropped({picture("0.jpg"), picture("1.jpg"), picture("2.jpg"), picture("3.jpg")});
    ASSERT_EQ(list()->rowCount(), 4);
    // Taken from the list, so that the indices below mean shown rows whatever the sorting.
    // Removing rows 1 and 2 of four then leaves before[0] and before[3].
    const QStringList before = list()->paths();

    button("btnRemoveFile")->click(); // nothing selected
    EXPECT_EQ(list()->rowCount(), 4);

    selectRows({1, 2});
    action("RemoveFile1")->trigger();
    EXPECT_EQ(list()->paths(), (QStringList{before[0], before[3]}));

    // The row outlives its file until Check Files looks at the disk; that command then drops the
    // row without a message.
    QFile::remove(before[3]);
    action("CheckFiles1")->trigger();
    EXPECT_EQ(list()->paths(), QStringList{before[0]});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MainWindow, DoubleClickShowsTheFirstSelectedFile) {
    QStringList shown;
    ScopedOverride viewer(window->showViewer, [&](TfrmMain*, const QString& p) { shown << p; });
    window->FilesDropped({picture("a.jpg"), picture("b.jpg"), picture("c.jpg")});
    // With no row selected there is no file to show, so the viewer is not called.
    window->lvFilesDblClick();
    EXPECT_TRUE(shown.isEmpty());

    // Selected from the bottom up, to show that first means the upper row and not the one selected
    // first.
    selectRows({2, 1});
    emit list()->rowDoubleClicked();
    EXPECT_EQ(shown, QStringList{list()->paths()[1]});
}

TEST_F(MainWindow, RecentChoiceOfAGoneProjectRemovesItSilently) {
    const QString kept = project("kept.pvpr", {picture("a.jpg")});
    const QString gone = path("gone.pvpr");
    // Entered in the list without being written to disk, so choosing it meets a missing file.
    window->recentList()->AddProject(gone);
    window->recentList()->AddProject(kept);

    emit window->recentList()->projectChosen(gone);
    EXPECT_EQ(window->recentList()->items(), QStringList{kept});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // A missing recent entry is dropped and not opened, in contrast to Open, which makes an empty
    // project of a missing name.
    EXPECT_TRUE(window->ProjectFileName().isEmpty());

    emit window->recentList()->projectChosen(kept);
    EXPECT_EQ(window->ProjectFileName(), kept);
    expectProjectCommands(true);
}

TEST_F(MainWindow, ElevenProjectsKeepTheTenNewestAndALetterCaseDuplicateMovesUp) {
    // The names need no files, since loading a missing project still enters it in the recent list.
    // Of p0 to p10 the oldest, p0, falls out.
    for (int i = 0; i < 11; ++i)
        window->LoadProject(path(QStringLiteral("p%1.pvpr").arg(i)));
    QStringList items = window->recentList()->items();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items.first(), path("p10.pvpr"));
    EXPECT_FALSE(items.contains(path("p0.pvpr")));

    window->LoadProject(path("P5.PVPR"));
    items = window->recentList()->items();
    EXPECT_EQ(items.size(), 10);
    // P5.PVPR is taken for the p5.pvpr already listed. The entry moves to the front in its stored
    // spelling, and the count stays at 10.
    EXPECT_EQ(items.first(), path("p5.pvpr"));
    auto* recent = window->findChild<QMenu*>("Recent1");
    EXPECT_TRUE(recent->isEnabled());
    ASSERT_FALSE(recent->actions().isEmpty());
    // The menu numbers its entries from 0, with the digit as the key to press.
    EXPECT_EQ(recent->actions().first()->text(), "&0 " + path("p5.pvpr"));
}

TEST_F(MainWindow, SettingsSurviveARestart) {
    const QString p = project("p.pvpr", {picture("a.jpg")});
    window->LoadProject(p);
    // Column 1 in descending order is set explicitly, so that the new window has something to
    // bring back.
    list()->sortBy(1, false);
    window->close(); // stores placement and the recent list
    destroyWindow(); // stores the list's layout

    recreateWindow();
    EXPECT_EQ(window->recentList()->items(), QStringList{p});
    EXPECT_TRUE(window->findChild<QMenu*>("Recent1")->isEnabled());
    EXPECT_EQ(list()->sortColumn(), 1);
    EXPECT_FALSE(list()->sortAscending());
}

TEST_F(MainWindow, ContentsAsksTheDesktopToOpenTheManualBesideTheProgram) {
    action("Contents1")->trigger();
    ASSERT_EQ(openedUrls.size(), 1);
    const QString program = QCoreApplication::applicationFilePath();
    EXPECT_EQ(openedUrls[0], QUrl::fromLocalFile(program + ".html")); // test programs have no dot
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MainWindow, AboutShowsTheBoxModally) {
    QString title;
    // Set before the click, because the box runs its own event loop inside click(). The timer
    // fires there, reads the title and closes the box; without it click() would not return.
    QTimer::singleShot(0, [&] {
        // If no dialog is modal at that moment, the title stays empty and the last check fails.
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->accept();
        }
    });
    button("btnAbout")->click();
    EXPECT_EQ(title, "About - Parvell");
}

TEST_F(MainWindow, TestStartsTheOutputWithSlashSAndOnlyWhenItExists) {
    window->LoadProject(path("p.pvpr"));
    action("Test1")->trigger(); // empty edit
    output()->setFileName(path("none.scr"));
    action("Test1")->trigger(); // no such file
    // Neither an empty edit nor a missing file starts a process.
    EXPECT_TRUE(started.isEmpty());

    // The blank in the name shows that the path is handed over as one argument and not split into
    // two.
    const QString built = picture("my show.scr", "#!/bin/sh\n");
    output()->setFileName(built);
    button("btnTest")->click();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], (QStringList{built, "/s"}));

    // A bare name is run from where it lies, never looked up on the path.
    QDir::setCurrent(dir);
    output()->setFileName("my show.scr");
    action("Test1")->trigger();
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[1], (QStringList{built, "/s"}));
}

TEST_F(MainWindow, InstallScreensaverRegistersTheBuiltFileOrSaysToCompileFirst) {
    // Neither an output name nor a built file exists yet, so the first try has nothing to
    // register.
    window->LoadProject(path("show.pvpr"));
    action("InstallScreensaver1")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("compile the project first"))
        << dialogs.messages[0].text.toStdString();

    // An xscreensaver of our own on the search path stands for the real one.
    using namespace parvell::test;
    const QString tools = freshDir("tools");
    writeFile(tools + "/xscreensaver", "#!/bin/sh\n");
    QFile::setPermissions(tools + "/xscreensaver", QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(tools) + ":" + qgetenv("PATH"));
    writeFile(path("show.scr"), "#!/bin/sh\n");
    QFile::setPermissions(path("show.scr"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    action("InstallScreensaver1")->trigger(); // the edit is empty: the project's own name
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].icon, QMessageBox::Information);
    // The settings file in the home folder must now hold the full path of the built file, followed
    // by the -root argument.
    const QByteArray settings = readFile(QDir::homePath() + "/.xscreensaver");
    EXPECT_TRUE(settings.contains(QFile::encodeName(path("show.scr")) + " -root"))
        << settings.data();
    EXPECT_TRUE(action("InstallScreensaver1")->isEnabled());
}
