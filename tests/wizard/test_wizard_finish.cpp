// Finish: what is written, what the host is asked to do, and how the wizard
// ends.
#include "WizardFixture.h"

#include <QFileInfo>
#include <QLabel>

using namespace parvell;
using parvell::test::readFile;
using parvell::test::WizardTest;

namespace {

// The lines of the [Options] section, as written.
QStringList optionLines(const QString& file) {
    // Carriage returns are stripped below, so the result is the same whether the file ends its
    // lines with LF or CRLF.
    const QStringList lines = QString::fromUtf8(readFile(file)).split('\n');
    QStringList options;
    bool inOptions = false;
    for (QString line : lines) {
        line.remove('\r');
        // Any section header resets the flag, so collecting stops at the next section. The header
        // itself is never added, and lines keep their order in the file, which the exact
        // comparisons below rely on.
        if (line.startsWith('['))
            inOptions = line == "[Options]";
        else if (inOptions && !line.isEmpty())
            options << line;
    }
    return options;
}

} // namespace

TEST_F(WizardTest, FinishWithoutAProjectNameSaysSoAndStaysOnFinalUntilCancelled) {
    wizard->addFiles({picture("a.jpg")});
    wizard->feOutput->setText(path("show.scr"));
    wizard->chkCompileNow->setChecked(true);
    wizard->show();
    // -1 is neither Accepted (1) nor Rejected (0), so finding it unchanged after Finish shows that
    // the dialog was not ended in either way.
    wizard->setResult(-1);
    finishAs("");

    // ASSERT rather than EXPECT, because messages[0] may only be read if there is a message.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              "No project filename set, please go back to the first page and set one.");
    EXPECT_EQ(dialogs.messages[0].caption, "Parvell");
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), -1);
    EXPECT_EQ(wizard->currentPage(), TfrmWizard::pgFinal);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(compiles, 0);
    // What was entered is all still there.
    EXPECT_EQ(wizard->paths().size(), 1);
    EXPECT_EQ(wizard->feOutput->text(), path("show.scr"));

    wizard->Button3->click();
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_TRUE(QDir(dir).entryList({"*.pvpr"}).isEmpty());
}

TEST_F(WizardTest, FinishWithAnEmptyListWritesNothingButStillOpensAndCompiles) {
    for (const bool compileNow : {false, true}) {
        SCOPED_TRACE(compileNow ? "Compile Now ticked" : "Compile Now clear");
        // The fixture has already run SetUp once; calling it again replaces the wizard, so the
        // second round starts with untouched controls. The recorders are not reset by it, which is
        // why the loop clears them at its end.
        SetUp();
        const QString project = path("empty.pvpr");
        wizard->chkCompileNow->setChecked(compileNow);
        wizard->show();
        finishAs(project);

        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, "Nothing To Save");
        EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Information);
        EXPECT_FALSE(QFileInfo::exists(project));
        // The host is asked to open a project that was never written. The recording host accepts
        // that, since it only notes the name and throws nothing while loadError is empty.
        EXPECT_EQ(loaded, QStringList{project});
        EXPECT_EQ(compiles, compileNow ? 1 : 0);
        EXPECT_EQ(wizard->result(), QDialog::Accepted);
        EXPECT_FALSE(wizard->isVisible());
        dialogs.messages.clear();
        loaded.clear();
        compiles = 0;
    }
}

TEST_F(WizardTest, UntouchedOptionsAreWrittenAsTheDefaults) {
    const QString a = picture("a.jpg");
    const QString project = path("plain.pvpr");
    wizard->addFiles({a});
    finishAs(project);

    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The whole list is compared, so an extra, missing or reordered line fails as well as a wrong
    // value. This also pins that no platform line appears by default.
    EXPECT_EQ(optionLines(project),
              (QStringList{"Output=", "Center=0", "AutoSize=0", "Stretch=0", "KeepAspect=0",
                           "Random=0", "ShowSpeed=10", "Transition=-1", "BGColor=0", "ColorR=0",
                           "ColorG=0", "ColorB=0"}));
    const TProjectData data = ReadProjectFile(project);
    EXPECT_EQ(data.Paths, QStringList{a});
    EXPECT_EQ(loaded, QStringList{project});
    EXPECT_EQ(compiles, 0);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

TEST_F(WizardTest, EveryControlReachesTheProjectFile) {
    const QString project = path("full.pvpr");
    wizard->addFiles({picture("a.jpg")});
    TOptionControls* o = wizard->options;
    o->chkCenter->setChecked(true);
    o->chkStretch->setChecked(true);
    o->chkRandom->setChecked(true);
    o->tbShowSpeed->setValue(240);
    o->cboTransition->setCurrentIndex(5);
    o->btnBGColor->setColorValue(0x00FF8040); // blue FF, green 80, red 40
    // The output name is entered in quotes because it contains a space; the quotes must be gone in
    // the stored option.
    wizard->feOutput->setText("\"" + path("my show.scr") + "\"");
    finishAs(project);

    const TProjectData data = ReadProjectFile(project);
    ASSERT_TRUE(data.OptionsRead);
    EXPECT_EQ(data.Options.Output, path("my show.scr"));
    EXPECT_TRUE(data.Options.Center);
    EXPECT_FALSE(data.Options.AutoSize);
    EXPECT_TRUE(data.Options.Stretch);
    EXPECT_FALSE(data.Options.KeepAspect);
    EXPECT_TRUE(data.Options.Random);
    EXPECT_EQ(data.Options.ShowSpeed, 240);
    EXPECT_EQ(data.Options.Transition, 5);
    EXPECT_EQ(data.Options.BGColor, 0x00FF8040);
    const QStringList lines = optionLines(project);
    // The colour is also written as separate channels, with red in the lowest byte: 0x00FF8040
    // gives red 0x40 = 64, green 0x80 = 128 and blue 0xFF = 255.
    EXPECT_TRUE(lines.contains("ColorR=64") && lines.contains("ColorG=128") &&
                lines.contains("ColorB=255"))
        << lines.join(' ').toStdString();
}

// Two entries share the name "Image Transition 68", at positions 67 and 68. Storing by name could
// not tell them apart, so each must come back as the position that was picked.
TEST_F(WizardTest, TransitionIsStoredByListPosition) {
    struct Case {
        const char* what;
        int index; // chosen from the list, or -1 to type instead
        QString typed;
        // Expected Transition value; -1 means that no list entry applies.
        int stored;
    };
    const Case cases[] = {
        {"None", 129, {}, 129},
        {"Random", 128, {}, 128},
        {"second Image Transition 68", 68, {}, 68},
        {"first Image Transition 68", 67, {}, 67},
        {"Image Transition 69", 69, {}, 69},
        {"typed None", -1, "None", 129},
        {"typed text that names nothing", -1, "Sparkle", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const QString project = path("t.pvpr");
        wizard->addFiles({picture("a.jpg")});
        if (c.index >= 0)
            wizard->options->cboTransition->setCurrentIndex(c.index);
        else
            wizard->options->cboTransition->setEditText(c.typed);
        finishAs(project);
        EXPECT_EQ(ReadProjectFile(project).Options.Transition, c.stored);
    }
}

TEST_F(WizardTest, TheSameFileDroppedTwiceIsListedTwiceInTheProject) {
    const QString a = picture("a.jpg"), b = picture("b.jpg");
    const QString project = path("twice.pvpr");
    // drop returns true only if the widget accepts both the drag enter and the drop itself.
    ASSERT_TRUE(drop(wizard.get(), {a}));
    ASSERT_TRUE(drop(wizard.get(), {b, a}));
    finishAs(project);

    EXPECT_EQ(rowTexts(), (QStringList{a, b, a}));
    EXPECT_EQ(ReadProjectFile(project).Paths, (QStringList{a, b, a}));
    // The count includes the repeat: two distinct files, three entries.
    EXPECT_TRUE(QString::fromUtf8(readFile(project)).contains("Number=3"));
}

TEST_F(WizardTest, ATypedNameIsWrittenExactlyAsTyped) {
    const QString typed = path("no extension");
    wizard->addFiles({picture("a.jpg")});
    finishAs(typed);

    EXPECT_TRUE(QFileInfo(typed).isFile());
    EXPECT_FALSE(QFileInfo::exists(typed + ".pvpr"));
    EXPECT_EQ(loaded, QStringList{typed});
}

TEST_F(WizardTest, AFailedWriteIsReportedAndNeitherOpensNorCompiles) {
    // A file where the folder should be: no project can be written there.
    test::writeFile(path("blocker"), "not a folder");
    // The parent of this path is a regular file, so the write fails even if the code tries to
    // create missing folders.
    const QString project = path("blocker/p.pvpr");
    wizard->addFiles({picture("a.jpg")});
    wizard->chkCompileNow->setChecked(true);
    finishAs(project);

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(dialogs.messages[0].text.isEmpty());
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(compiles, 0);
    // A failed write still ends the wizard as accepted, unlike a missing project name, which keeps
    // it open.
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

TEST_F(WizardTest, AFailedOpenIsReportedAndDoesNotCompile) {
    // A non-empty loadError makes the host's LoadProject throw, but only after it has recorded the
    // file name, so loaded still holds the project below.
    loadError = "Invalid file name - <bad>";
    const QString project = path("p.pvpr");
    wizard->addFiles({picture("a.jpg")});
    wizard->chkCompileNow->setChecked(true);
    finishAs(project);

    // Writing comes before opening, so the project file stays on disk when the open fails.
    EXPECT_TRUE(QFileInfo(project).isFile());
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The exception text is shown with a full stop added.
    EXPECT_EQ(dialogs.messages[0].text, "Invalid file name - <bad>.");
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(loaded, QStringList{project});
    EXPECT_EQ(compiles, 0);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

TEST_F(WizardTest, PlatformChoiceIsWrittenOnlyWhenWindowsIsChosen) {
    auto* combo = wizard->findChild<QComboBox*>("cboPlatform");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Linux");
    EXPECT_TRUE(wizard->nbMain->widget(TfrmWizard::pgOptions)->isAncestorOf(combo));
    auto* label = wizard->findChild<QLabel*>("lblPlatform");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), combo);

    const QString a = picture("a.jpg");
    wizard->addFiles({a});
    finishAs(path("linux.pvpr"));
    EXPECT_EQ(ReadProjectFile(path("linux.pvpr")).Options.Platform, TScreensaverPlatform::Linux);
    // Linux is expressed by leaving the line out, and the check above shows that reading such a
    // file yields Linux. Output is empty here, so no path in this section can contain the searched
    // word.
    EXPECT_FALSE(optionLines(path("linux.pvpr")).join('\n').contains("Platform"));

    // This destroys the first wizard along with its children, so combo and label must not be used
    // from here on; the combo box is looked up again in the new wizard.
    SetUp();
    wizard->addFiles({a});
    wizard->findChild<QComboBox*>("cboPlatform")->setCurrentIndex(1);
    EXPECT_EQ(wizard->projectOptions().Platform, TScreensaverPlatform::Windows);
    finishAs(path("windows.pvpr"));
    EXPECT_EQ(optionLines(path("windows.pvpr")).last(), "Platform=Windows");
    // loaded still holds the Linux project from the first wizard, so only the last entry is
    // compared.
    EXPECT_EQ(loaded.last(), path("windows.pvpr"));
}
