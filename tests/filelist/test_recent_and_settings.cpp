/*
 * Tests what is kept between two runs: the recent projects and their menu, the settings file
 * itself, and the place, state and focus of the main window. A restart is played by saving from
 * one object, letting it go out of scope and loading into another. The failure tests make the
 * settings file unwritable and expect an error that names it, with the old content still in place
 * when a write breaks off.
 */
#include "app/RecentProjects.h"
#include "app/StoredSettings.h"
#include "build/FileSizeLimit.h"
#include "support/Sandbox.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace parvell::test;

namespace {

// Returns the raw texts in menu order, with the & marks still in them, so that numbering and
// escaping can be compared too.
QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* a : menu.actions())
        texts.append(a->text());
    return texts;
}

QString project(int i) {
    return QStringLiteral("/projects/show%1.pvpr").arg(i);
}

TEST(RecentProjects, StartsEmptyWithTheMenuDisabled) {
    QMenu menu;
    TRecentProjectList recent(&menu);
    recent.load();
    EXPECT_EQ(recent.count(), 0);
    EXPECT_FALSE(menu.isEnabled());
    // The menu's own action is the entry seen in a parent menu or menu bar, so it has to be greyed
    // out as well.
    EXPECT_FALSE(menu.menuAction()->isEnabled());
}

TEST(RecentProjects, ElevenProjectsLeaveTheTenNewestNumbered) {
    QMenu menu;
    TRecentProjectList recent(&menu);
    for (int i = 1; i <= 11; ++i)
        recent.AddProject(project(i));
    QStringList expected;
    // Newest first: i = 0 gives "&0" with project 11 and i = 9 gives "&9" with project 2, so
    // project 1 has dropped out. Counting from 0 gives all ten entries a single digit as access
    // key.
    for (int i = 0; i < 10; ++i)
        expected.append(QStringLiteral("&%1 %2").arg(i).arg(project(11 - i)));
    EXPECT_EQ(menuTexts(menu), expected);
    EXPECT_FALSE(recent.items().contains(project(1)));
    EXPECT_TRUE(menu.isEnabled());
}

TEST(RecentProjects, LetterCaseDuplicateMovesTheStoredEntryUp) {
    QMenu menu;
    TRecentProjectList recent(&menu);
    recent.AddProject("/p/Holiday.pvpr");
    recent.AddProject("/p/other.pvpr");
    // The list was other, Holiday. The same path in capitals adds no third entry but moves Holiday
    // to the front, in the spelling stored first.
    recent.AddProject("/P/HOLIDAY.PVPR");
    EXPECT_EQ(recent.items(), QStringList({"/p/Holiday.pvpr", "/p/other.pvpr"}));
    EXPECT_EQ(menuTexts(menu), QStringList({"&0 /p/Holiday.pvpr", "&1 /p/other.pvpr"}));
}

TEST(RecentProjects, RemovingTheLastEntryDisablesTheMenu) {
    QMenu menu;
    TRecentProjectList recent(&menu);
    recent.AddProject("/p/a.pvpr");
    recent.AddProject("/p/b.pvpr");
    // Removing ignores letter case too, and the entry left behind is numbered from 0 again.
    recent.RemoveProject("/P/A.pvpr");
    EXPECT_EQ(menuTexts(menu), QStringList({"&0 /p/b.pvpr"}));
    // A path that is not in the list is passed over without an error.
    recent.RemoveProject("/p/missing.pvpr");
    EXPECT_EQ(recent.count(), 1);
    recent.RemoveProject("/p/b.pvpr");
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_FALSE(menu.isEnabled());
}

TEST(RecentProjects, ChoosingAnItemNamesItsProject) {
    QMenu menu;
    TRecentProjectList recent(&menu);
    recent.AddProject("/p/Tom & Jerry.pvpr");
    recent.AddProject("/p/b.pvpr");
    QSignalSpy spy(&recent, &TRecentProjectList::projectChosen);
    // A listener typically changes the list right away, under the click.
    QObject::connect(&recent, &TRecentProjectList::projectChosen, &recent,
                     [&](const QString& path) { recent.AddProject(path); });
    // b.pvpr was added last and has place 0, so the project with the & is the second action.
    QAction* second = menu.actions().at(1);
    EXPECT_EQ(second->text(), "&1 /p/Tom && Jerry.pvpr") << "& is no access key here";
    second->trigger();
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the path itself, without the & doubled for the menu.
    EXPECT_EQ(spy.at(0).at(0).toString(), "/p/Tom & Jerry.pvpr");
    EXPECT_EQ(recent.items().first(), "/p/Tom & Jerry.pvpr");
}

TEST(RecentProjects, ListSurvivesARestart) {
    {
        QMenu menu;
        TRecentProjectList recent(&menu);
        for (int i = 1; i <= 12; ++i)
            recent.AddProject(project(i));
        recent.save();
    }
    QMenu menu;
    // Disabled by hand, so that finding it enabled below proves that load did it.
    menu.setEnabled(false);
    TRecentProjectList recent(&menu);
    recent.load();
    QStringList expected;
    for (int i = 12; i >= 3; --i)
        expected.append(project(i));
    EXPECT_EQ(recent.items(), expected);
    EXPECT_TRUE(menu.isEnabled());

    // Saving a shorter list leaves none of the old entries behind.
    recent.RemoveProject(project(12));
    for (int i = 11; i >= 4; --i)
        recent.RemoveProject(project(i));
    recent.save();
    // A list works without a menu, so null is allowed here.
    TRecentProjectList again(nullptr);
    again.load();
    EXPECT_EQ(again.items(), QStringList({project(3)}));
}

TEST(RecentProjects, ReadingSkipsEmptyEntriesAndCollapsesCaseDuplicates) {
    QSettings settings;
    // Item0 is the newest. The result equals adding the entries from Item3 up to Item0: show, then
    // b in front of it, then SHOW, which moves show back to the front.
    settings.setValue("RecentProjects/Item0", "/x/SHOW.pvpr");
    settings.setValue("RecentProjects/Item1", "");
    settings.setValue("RecentProjects/Item2", "/x/b.pvpr");
    settings.setValue("RecentProjects/Item3", "/x/show.pvpr");
    TRecentProjectList recent(nullptr);
    recent.load(settings);
    // The older spelling is kept, at the newer position.
    EXPECT_EQ(recent.items(), QStringList({"/x/show.pvpr", "/x/b.pvpr"}));
}

TEST(RecentProjects, UnwritableSettingsAreReportedByName) {
    QSettings settings;
    const QString file = settings.fileName();
    // A folder where the settings file belongs cannot be written over.
    ASSERT_TRUE(QDir().mkpath(file));
    TRecentProjectList recent(nullptr);
    recent.AddProject("/p/a.pvpr");
    try {
        recent.save();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(file), -1) << e.what();
    }
}

TEST(StoredSettings, AFullDiskKeepsTheOldSettingsAndSaysWhy) {
    QSettings settings;
    const QString file = settings.fileName();
    // A first good write creates the file, so there is old content to be kept when the second
    // write fails.
    settings.setValue("kept", "before");
    syncSettings(settings);
    const QByteArray before = readFile(file);
    // Hidden names are listed too, so a temporary or lock file left beside the settings would show
    // up in the comparison.
    const QStringList entries =
        QDir(QFileInfo(file).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden);
    // Each entry takes some 25 bytes, so 400 of them come to about 10000 and go well past the
    // limit of 4096.
    for (int i = 0; i < 400; ++i)
        settings.setValue(QStringLiteral("key%1").arg(i), QStringLiteral("a value long enough"));
    QString error;
    {
        // The limit lives in this inner scope, so it has ended before the checks below.
        const FileSizeLimit limit(4096);
        try {
            syncSettings(settings);
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    EXPECT_EQ(error.toStdString(),
              ("Cannot write the settings file " + file + ": File too large").toStdString());
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden),
              entries);
    // The 400 values are still held in memory and would be written when settings is destroyed, so
    // they are dropped first.
    settings.clear();
}

// A stand-in main window with two controls that can take the focus.
struct Window {
    Window() {
        // The names matter: the stored keys start with the window's name, as in "frmMain/Left",
        // and the focus is looked up by the name of the control.
        widget.setObjectName("frmMain");
        auto* layout = new QVBoxLayout(&widget);
        first = new QLineEdit(&widget);
        first->setObjectName("edFirst");
        second = new QLineEdit(&widget);
        second->setObjectName("edSecond");
        layout->addWidget(first);
        layout->addWidget(second);
        widget.resize(300, 200);
    }
    QWidget widget;
    // Both edits are children of widget, which deletes them, so plain pointers are enough.
    QLineEdit* first;
    QLineEdit* second;
};

TEST(FormPlacement, PositionStateAndFocusSurviveARestart) {
    {
        Window w;
        w.widget.move(120, 90);
        w.widget.show();
        // The second edit is chosen because the first one could get the focus by default, even if
        // nothing had been restored.
        w.second->setFocus();
        saveFormPlacement(&w.widget);
    }
    Window w;
    restoreFormPlacement(&w.widget);
    w.widget.show();
    EXPECT_EQ(w.widget.pos(), QPoint(120, 90));
    EXPECT_EQ(w.widget.windowState(), Qt::WindowNoState);
    EXPECT_EQ(w.widget.focusWidget(), w.second);

    QSettings settings;
    // This fixes the stored form as well: one key for each value under the window's name, where 0
    // is Qt::WindowNoState.
    EXPECT_EQ(settings.value("frmMain/Left").toString(), "120");
    EXPECT_EQ(settings.value("frmMain/State").toString(), "0");
}

TEST(FormPlacement, MinimizedAndMaximizedStatesComeBack) {
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        SCOPED_TRACE(int(state));
        {
            Window w;
            w.widget.move(50, 40);
            w.widget.show();
            w.widget.setWindowState(state);
            saveFormPlacement(&w.widget);
        }
        Window w;
        restoreFormPlacement(&w.widget);
        // Only the one flag is tested, since the window state may hold others beside it, such as
        // the active one.
        EXPECT_TRUE(w.widget.windowState().testFlag(state));
    }
}

TEST(FormPlacement, PositionOffEveryScreenComesBackOnScreen) {
    QSettings settings;
    settings.setValue("frmMain/Left", "40000");
    settings.setValue("frmMain/Top", "-30000");
    // A stored focus name that no control bears must not keep the position from being restored.
    settings.setValue("frmMain/ActiveControl", "noSuchControl");
    Window w;
    restoreFormPlacement(&w.widget);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The centre has to be on the screen; the edges may still reach past it.
    EXPECT_TRUE(screen.contains(w.widget.geometry().center()))
        << "at " << w.widget.x() << "," << w.widget.y();
}

TEST(FormPlacement, NothingStoredLeavesTheWindowAlone) {
    Window w;
    w.widget.move(33, 44);
    restoreFormPlacement(&w.widget);
    EXPECT_EQ(w.widget.pos(), QPoint(33, 44));
    EXPECT_EQ(w.widget.windowState(), Qt::WindowNoState);
}

} // namespace
