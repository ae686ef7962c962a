#pragma once

#include "app/FileListView.h"
#include "app/ShellLaunch.h"
#include "app/uMain.h"
#include "project/ProjectFile.h"
#include "support/Sandbox.h"
#include "support_gui/ScriptedDialogs.h"
#include "widgets/FileNameEdit.h"
#include "widgets/OptionControls.h"
#include "widgets/ScopedOverride.h"

#include <QAction>
#include <QDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace parvell::test {

// A main window with its dialogs answered by the test, the desktop hand-offs
// recorded instead of made, and a folder of its own for files.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshDir("window");
        recreateWindow();
    }
    // A fresh window, as after a restart of the program.
    void recreateWindow() {
        destroyWindow();
        window = std::make_unique<TfrmMain>();
        // The wizard has tests of its own; here New goes on to its save dialog.
        noWizard.emplace(window->runWizard, [](TfrmMain*) { return false; });
    }
    // The override of the window's launcher goes first: it gives the old
    // launcher back to the window, so the window must still be there.
    void destroyWindow() {
        noWizard.reset();
        window.reset();
    }
    void TearDown() override { destroyWindow(); }

    QString path(const QString& name) const { return dir + "/" + name; }
    // A small file of its own bytes, so rows have a size.
    QString picture(const QString& name, const QByteArray& bytes = "picture bytes") {
        writeFile(path(name), bytes);
        return path(name);
    }
    QString project(const QString& name, const QStringList& paths,
                    const TProjectOptions& options = TProjectOptions()) {
        WriteProjectFile(path(name), paths, options);
        return path(name);
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    QToolButton* button(const char* name) const { return window->findChild<QToolButton*>(name); }
    TFileListView* list() const { return window->fileList(); }
    TFileNameEdit* output() const { return window->outputEdit(); }
    TOptionControls* options() const { return window->optionControls(); }

    QString dir;
    ScriptedDialogs dialogs;
    QList<QUrl> openedUrls;
    QList<QStringList> started;
    ScopedOverride<shell::UrlOpener> urlOpener{shell::urlOpener(),
                                               [this](const QUrl& url) { openedUrls << url; }};
    ScopedOverride<shell::ProgramStarter> programStarter{
        shell::programStarter(), [this](const QString& program, const QStringList& args) {
            started << (QStringList{program} + args);
        }};
    std::unique_ptr<TfrmMain> window;
    // Declared after the window, which it must not outlive.
    std::optional<ScopedOverride<std::function<bool(TfrmMain*)>>> noWizard;
};

} // namespace parvell::test
