#pragma once

#include "app/FileListView.h"
#include "widgets/FileNameEdit.h"
#include "widgets/OptionControls.h"
#include "app/ShellLaunch.h"
#include "app/uMain.h"
#include "project/ProjectFile.h"
#include "support/Sandbox.h"
#include "support_gui/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace parvell::test {

// A main window with its dialogs answered by the test, the desktop hand-offs
// recorded instead of made, and a folder of its own for files.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshDir("window");
        shell::urlOpener() = [this](const QUrl& url) { openedUrls << url; };
        shell::programStarter() = [this](const QString& program, const QStringList& args) {
            started << (QStringList{program} + args);
        };
        recreateWindow();
    }
    // A fresh window, as after a restart of the program.
    void recreateWindow() {
        window.reset();
        window = std::make_unique<TfrmMain>();
        // The wizard has tests of its own; here New goes on to its save dialog.
        window->runWizard = [](TfrmMain*) { return false; };
    }
    void TearDown() override {
        window.reset();
        shell::restoreDefaults();
    }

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
    std::unique_ptr<TfrmMain> window;
};

} // namespace parvell::test
