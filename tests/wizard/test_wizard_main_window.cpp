// The wizard working on the real main window: New runs it, Finish opens the
// new project there and Compile Now builds it.
#include "WizardFixture.h"

#include "app/FileListView.h"
#include "app/uMain.h"
#include "archive/ArchiveReaderQt.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

using namespace parvell;
using parvell::test::readFile;
using parvell::test::writeFile;

// Each test gets a directory, a stub file to build from and a main window of its own. Members are
// destroyed in reverse order, so the window goes before the scripted dialogs that answer for it.
class WizardOnMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::freshDir("wizard");
        // The explicit length keeps the bytes after the embedded zero, where a constructor without
        // a length would stop. 27 is the 26 written characters plus the literal's closing zero.
        stub = QByteArray("ENGINE\0known engine bytes\n", 27);
        writeFile(path("stub.bin"), stub);
        window = std::make_unique<TfrmMain>();
        window->setStubFileName(path("stub.bin"));
    }
    QString path(const QString& name) const { return dir + "/" + name; }
    QString picture(const QString& name, const QByteArray& bytes) {
        writeFile(path(name), bytes);
        return path(name);
    }

    // Runs New; `drive` gets the wizard once it is up and must close it.
    void runNew(const std::function<void(TfrmWizard*)>& drive) {
        bool driven = false;
        // Project2Click blocks while the wizard is up, so the timer is set first and fires from
        // the wizard's own event loop. The captured references stay valid because this function is
        // still waiting in that call.
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<TfrmWizard*>(QApplication::activeModalWidget());
            ASSERT_NE(wizard, nullptr);
            driven = true;
            drive(wizard);
        });
        window->Project2Click();
        // A failed ASSERT inside the lambda only leaves the lambda. This check also catches a
        // timer that never fired.
        EXPECT_TRUE(driven);
    }

    QString dir;
    QByteArray stub;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(WizardOnMainWindow, FinishLeavesTheOpenProjectsFileAloneAndShowsTheNewOne) {
    const QString a = picture("a.jpg", "a"), b = picture("b.jpg", "b");
    const QString old = path("old.pvpr");
    WriteProjectFile(old, {a}, TProjectOptions());
    const QByteArray oldBytes = readFile(old);
    window->LoadProject(old);
    // The window's project has unsaved changes; the wizard must not save them.
    window->fileList()->AddFileRow(b);

    // The wizard is made directly on the window's host and its Finish handler called, so no modal
    // loop is needed.
    TfrmWizard wizard(window.get(), window->wizardHost());
    // Added in reverse name order, so that a sorted file and a file in the wizard's order can be
    // told apart.
    wizard.addFiles({b, a});
    wizard.options->chkRandom->setChecked(true);
    const QString fresh = path("fresh.pvpr");
    wizard.feProjectFilename->setText(fresh);
    wizard.Button4Click();

    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(readFile(old), oldBytes);
    EXPECT_EQ(window->ProjectFileName(), fresh);
    // The window keeps its list sorted; the file keeps the wizard's order.
    EXPECT_EQ(ReadProjectFile(fresh).Paths, (QStringList{b, a}));
    // Sorting a copy makes this a check of which files are shown, not of their order.
    QStringList shown = window->fileList()->paths();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{a, b}));
    EXPECT_TRUE(window->currentOptions().Random);
    EXPECT_EQ(window->windowTitle(), "fresh.pvpr - Parvell");
}

TEST_F(WizardOnMainWindow, CompileNowBuildsTheScreensaver) {
    // The bytes are no real picture: the test only needs them to come back unchanged from the
    // archive.
    const QByteArray bytesA(4000, 'a');
    const QString a = picture("a.jpg", bytesA);
    TfrmWizard wizard(window.get(), window->wizardHost());
    wizard.addFiles({a});
    const QString project = path("show.pvpr");
    const QString output = path("my show.scr");
    wizard.feProjectFilename->setText(project);
    // The name is typed in quotes, yet the file is expected at the bare path, so the quotes must
    // be stripped before building.
    wizard.feOutput->setText("\"" + output + "\"");
    wizard.chkCompileNow->setChecked(true);
    wizard.Button4Click();

    ASSERT_TRUE(QFileInfo(output).isFile());
    const QByteArray built = readFile(output);
    EXPECT_TRUE(built.startsWith(stub));
    ArchiveReader reader(output);
    // The archive starts right behind the stub, here at offset 27.
    EXPECT_EQ(reader.archiveOffset(), stub.size());
    // One entry for the options and one for the single picture; the ASSERT guards the indexing
    // below.
    ASSERT_EQ(reader.entries().size(), 2);
    EXPECT_EQ(reader.entries()[0].name, "Options.ini");
    EXPECT_EQ(reader.readEntry(0), readFile(project));
    EXPECT_EQ(reader.readEntry(1), bytesA);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("File Created"));
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST_F(WizardOnMainWindow, NewRunsTheWizardAndOpensWhatItWrote) {
    const QString a = picture("a.jpg", "a");
    const QString project = path("new.pvpr");
    // The wizard opens on Welcome: one Next leads to Files, two more pass Options and reach Final,
    // where Button4 finishes.
    runNew([&](TfrmWizard* wizard) {
        wizard->feProjectFilename->setText(project);
        wizard->Button2->click();
        wizard->addFiles({a});
        wizard->Button2->click();
        wizard->Button2->click();
        wizard->Button4->click();
    });

    EXPECT_TRUE(dialogs.saveRequests.isEmpty()); // no fallback to the save dialog
    EXPECT_EQ(ReadProjectFile(project).Paths, QStringList{a});
    EXPECT_EQ(window->ProjectFileName(), project);
    EXPECT_EQ(window->fileList()->paths(), QStringList{a});
    EXPECT_TRUE(window->findChild<QAction*>("Compile1")->isEnabled());
}

TEST_F(WizardOnMainWindow, NewFallsBackToTheSaveDialogWhenTheWizardIsCancelled) {
    const QString chosen = path("plain.pvpr");
    // The answer must be queued before New runs, because the save dialog is asked for as soon as
    // the cancelled wizard returns.
    dialogs.saveAnswers.enqueue(chosen);
    runNew([](TfrmWizard* wizard) { wizard->Button3->click(); });

    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, "Save / Create Project");
    EXPECT_EQ(window->ProjectFileName(), chosen);
    // Choosing a name only sets the window's project; nothing is written to disk at this point.
    EXPECT_FALSE(QFileInfo::exists(chosen));
}
