// Compile and Test as the window runs them: the pipeline underneath has its
// own tests; these check what the window feeds it and shows of it.
#include "WindowFixture.h"

#include "archive/ArchiveReaderQt.h"
#include "project/BuildScreensaver.h"
#include "widgets/GradientProgressBar.h"

#include <QFileInfo>
#include <QSignalSpy>

using namespace parvell;
using parvell::test::WindowTest;

class Compile : public WindowTest {
protected:
    void SetUp() override {
        // Must come first: it makes the folder that path() refers to and the window that is given
        // the stub.
        WindowTest::SetUp();
        // The length is given because of the zero byte inside; without it the array would end
        // after "ENGINE". 6 letters, the zero and 26 more bytes make 33.
        stub = QByteArray("ENGINE\0bytes of a pretend engine\n", 33);
        test::writeFile(path("stub.bin"), stub);
        window->setStubFileName(path("stub.bin"));
    }
    // A saved project of the given pictures, open in the window.
    QString openProject(const QStringList& pictures) {
        const QString p = project("holiday.pvpr", pictures);
        // Queued before the click, since an open dialog that finds no answer counts as cancelled.
        dialogs.openAnswers.enqueue({p});
        window->Project4Click();
        // Also makes sure that a test counting messages after its build starts from none.
        EXPECT_TRUE(dialogs.messages.isEmpty());
        return p;
    }
    QByteArray stub;
};

TEST_F(Compile, BuildsStubAndArchiveNamedAfterTheProjectAndReports) {
    const QString a = picture("a.jpg", QByteArray(5000, 'a'));
    const QString b = picture("b.jpg", "b");
    const QString p = openProject({a, b});
    auto* pbar = window->findChild<TGradientProgressBar*>("pbar");
    // The build is over when trigger() returns, so the bar's movement can only be seen by
    // recording each change.
    QList<int> positions;
    QObject::connect(pbar, &QProgressBar::valueChanged, [&](int v) { positions << v; });

    // Triggers the action instead of calling Compile1Click, so the link between the two is covered
    // as well.
    window->findChild<QAction*>("Compile1")->trigger();

    const QString out = path("holiday.scr");
    EXPECT_EQ(output()->text(), out);
    EXPECT_EQ(window->OutputFileName(), out);
    ASSERT_TRUE(QFileInfo(out).isFile());
    const QByteArray bytes = test::readFile(out);
    EXPECT_TRUE(bytes.startsWith(stub));
    EXPECT_TRUE(QFileInfo(out).isExecutable());

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Information);
    // The size reported is that of the whole file, stub and archive together.
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("holiday.scr\n\rFile Created\n\r%1 bytes output").arg(bytes.size()));

    ArchiveReader reader(out);
    // The archive starts right after the stub, at offset 33.
    EXPECT_EQ(reader.archiveOffset(), stub.size());
    // Options.ini, a copy of the saved project file, comes first; the two pictures make up the
    // rest.
    ASSERT_EQ(reader.entries().size(), 3);
    EXPECT_EQ(reader.entries()[0].name, "Options.ini");
    EXPECT_EQ(reader.readEntry(0), test::readFile(p));
    // The bar moved during the build and stands at 0 after it.
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](int v) { return v > 0; }));
    EXPECT_EQ(pbar->value(), 0);
    // Nothing is left beside the project.
    EXPECT_FALSE(QFileInfo::exists(path("Options.ini")));
}

TEST_F(Compile, AQuotedOutputNameWithABlankIsBuiltWithoutTheQuotes) {
    openProject({picture("a.jpg")});
    const QString out = path("my show.scr");
    output()->setText("\"" + out + "\"");
    window->Compile1Click();
    EXPECT_TRUE(QFileInfo(out).isFile());
    // The field keeps the quotes as typed; only the name used for the file loses them.
    EXPECT_EQ(output()->text(), "\"" + out + "\"");

    // Test then starts exactly that file.
    window->Test1Click();
    ASSERT_EQ(started.size(), 1);
    // Program and argument are handed over separately, so the blank in the path needs no quoting.
    EXPECT_EQ(started[0], (QStringList{out, "/s"}));
}

TEST_F(Compile, ARefusedOutputNameEndsTheBuildBeforeAnythingIsTouched) {
    openProject({picture("a.jpg")});
    // This is the name the project would give by default, so its unchanged bytes show that the
    // build did not fall back to it.
    const QString old = picture("holiday.scr", "old output");
    output()->setText("a|b.scr");
    window->Compile1Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Invalid file name - a|b.scr.");
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(output()->text(), "a|b.scr");
    EXPECT_EQ(test::readFile(old), "old output");
}

TEST_F(Compile, AnEmptyListDeletesTheOldOutputQuietly) {
    // No such project file was written, so the list stays empty while the path still supplies the
    // output's name.
    window->LoadProject(path("holiday.pvpr"));
    TBuildRequest earlier;
    earlier.Paths = {picture("a.jpg")};
    earlier.OutputName = path("holiday.scr");
    earlier.StubFileName = path("stub.bin");
    // A real build is needed here, because a file that is no screensaver would raise a question,
    // and an unanswered question counts as No and would keep the file.
    const QString old = BuildScreensaver(earlier).OutputFileName;
    window->Compile1Click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(output()->text(), old);
}

TEST_F(Compile, AMissingEngineIsReportedAndLeavesNoOutput) {
    openProject({picture("a.jpg")});
    // Replaces the stub chosen in SetUp with a path where nothing exists.
    window->setStubFileName(path("no-stub.bin"));
    window->Compile1Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(dialogs.messages[0].text.contains(path("no-stub.bin")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(dialogs.messages[0].text.contains("File Created"));
    EXPECT_FALSE(QFileInfo::exists(path("holiday.scr")));
    EXPECT_EQ(window->progressBar()->value(), 0);
}

TEST_F(Compile, AMissingPictureIsNamedInTheReport) {
    const QString a = picture("a.jpg");
    openProject({a});
    // Removed only after the project is open, so the list still names it when the build starts.
    // The output is created all the same.
    QFile::remove(a);
    window->Compile1Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("holiday.scr\n\rFile Created\n\r"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(a)) << dialogs.messages[0].text.toStdString();
}

TEST_F(Compile, AnOutputThatIsNoScreensaverIsReplacedOnlyOnYes) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // Both rounds share one window and one set of records, so the first round's entries must
        // go before the second is checked.
        dialogs.messages.clear();
        dialogs.questions.clear();
        openProject({picture("a.jpg")});
        // Plain text under the output's name, written anew each round.
        const QString out = picture("holiday.scr", "my own notes");
        dialogs.questionAnswers.enqueue(yes);

        window->Compile1Click();

        EXPECT_EQ(dialogs.questions,
                  QStringList{out + " exists and is not a screensaver. Replace it?"});
        if (yes) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].text.startsWith("holiday.scr\n\rFile Created\n\r"));
            EXPECT_TRUE(test::readFile(out).startsWith(stub));
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(test::readFile(out), "my own notes");
        }
        // The bar is back at 0 whether the build ran or was declined.
        EXPECT_EQ(window->progressBar()->value(), 0);
    }
}
