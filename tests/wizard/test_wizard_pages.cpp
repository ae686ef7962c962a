// The wizard's pages, its file list and the dialogs its controls open.
#include "WizardFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

using namespace parvell;
using parvell::test::clickAreaOn;
using parvell::test::WizardTest;

TEST_F(WizardTest, StartsOnWelcomeWithEmptyControlsAndNoKeyboardDefault) {
    EXPECT_EQ(wizard->windowTitle(), "New Project Wizard");
    EXPECT_EQ(wizard->size(), QSize(517, 300));
    EXPECT_EQ(wizard->currentPage(), TfrmWizard::pgWelcome);
    QStringList pages;
    for (int i = 0; i < wizard->nbMain->count(); ++i)
        pages << wizard->nbMain->widget(i)->objectName();
    EXPECT_EQ(pages, (QStringList{"Welcome", "Files", "Options", "Final"}));

    // Side picture on the left above the button bar; Cancel at the bar's
    // left end, Back and Next side by side at its right end.
    wizard->show();
    // The numbers add up to the dialog's 517 by 300: 120 for the picture plus 397 for the pages
    // across, 275 plus 25 for the button bar down.
    EXPECT_EQ(wizard->findChild<QWidget*>("imgSide")->geometry(), QRect(0, 0, 120, 275));
    EXPECT_EQ(wizard->nbMain->geometry(), QRect(120, 0, 397, 275));
    const auto barRect = [&](QWidget* w) {
        // A button's own geometry is relative to its parent, so it is mapped to the dialog before
        // comparing.
        return QRect(w->mapTo(wizard.get(), QPoint()), w->size());
    };
    EXPECT_EQ(barRect(wizard->Button3), QRect(0, 275, 75, 25));
    EXPECT_EQ(barRect(wizard->Button1), QRect(367, 275, 75, 25));
    EXPECT_EQ(barRect(wizard->Button2), QRect(442, 275, 75, 25));

    EXPECT_TRUE(wizard->feProjectFilename->text().isEmpty());
    EXPECT_TRUE(wizard->feOutput->text().isEmpty());
    EXPECT_FALSE(wizard->chkCompileNow->isChecked());
    EXPECT_TRUE(wizard->paths().isEmpty());
    // The option controls are the main window's own widget, named as there.
    EXPECT_NE(wizard->findChild<QComboBox*>("cboTransition"), nullptr);

    // Qt makes push buttons in a dialog autoDefault unless told otherwise, and Enter in a text box
    // would then press one of them. Both flags must therefore be off.
    for (QPushButton* b : {wizard->Button1, wizard->Button2, wizard->Button3, wizard->Button4}) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
    }
}

TEST_F(WizardTest, BackAndNextTurnPagesAndStopAtBothEndsWithoutChecking) {
    // Buttons are pressed in sequence, and each step starts from the page the one before it left.
    // From page 0 Back stays at 0, three Nexts reach 3, a fourth stays at 3, and four Backs give
    // 2, 1, 0 and 0 again.
    struct Step {
        QPushButton* button;
        int expected;
    };
    // Empty name and empty list: nothing holds Next back.
    const Step steps[] = {
        {wizard->Button1, 0}, {wizard->Button2, 1}, {wizard->Button2, 2},
        {wizard->Button2, 3}, {wizard->Button2, 3}, {wizard->Button1, 2},
        {wizard->Button1, 1}, {wizard->Button1, 0}, {wizard->Button1, 0},
    };
    for (const Step& step : steps) {
        step.button->click();
        EXPECT_EQ(wizard->currentPage(), step.expected) << step.button->text().toStdString();
    }
    // Turning pages with nothing filled in must not bring up a complaint either.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WizardTest, EscapeDoesNotCloseButCancelAndTheCloseBoxDo) {
    wizard->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the dialog, where QDialog's own key handling would take Escape as a reject
    // and hide it.
    QCoreApplication::sendEvent(wizard.get(), &escape);
    EXPECT_TRUE(wizard->isVisible());

    wizard->Button3->click();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), QDialog::Rejected);

    // Cancel has already left Rejected as the result. Setting -1, which is neither Rejected (0)
    // nor Accepted (1), shows that closing the window sets the result itself.
    wizard->setResult(-1);
    wizard->show();
    wizard->close();
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
}

TEST_F(WizardTest, AddAppendsChosenFilesInDialogOrderAndDeleteRemovesTheSelectedRow) {
    const QString a = picture("a.jpg"), b = picture("b.png"), c = picture("c.gif");
    // Answers are used up in order. Two are queued for three clicks, so the third dialog has none
    // and counts as cancelled.
    dialogs.openAnswers.enqueue({b, a});
    dialogs.openAnswers.enqueue({c});
    wizard->files->ToolButton1->click();
    wizard->files->ToolButton1->click();
    wizard->files->ToolButton1->click(); // cancelled: no change
    EXPECT_EQ(wizard->paths(), (QStringList{b, a, c}));
    // The model behind the list and the rows on screen are compared separately, as either could
    // fall out of step.
    EXPECT_EQ(rowTexts(), (QStringList{b, a, c}));

    // The cancelled dialog was asked for too, hence three requests for two answers.
    ASSERT_EQ(dialogs.openRequests.size(), 3);
    const dialogs::FileRequest& r = dialogs.openRequests[0];
    EXPECT_EQ(r.title, "Add Files To Project");
    EXPECT_EQ(r.filter, "Supported Image Files (*.BMP *.JPG *.JPEG *.WMF *.ICO *.PNG *.GIF *.EMF "
                        "*.PCX *.DIB *.WBMP)");
    EXPECT_TRUE(r.multiple);

    // Nothing selected: Delete does nothing.
    wizard->files->lvFiles->clearSelection();
    wizard->files->ToolButton2->click();
    EXPECT_EQ(wizard->paths().size(), 3);

    // Row 1 of b, a, c is a, so b and c must remain in that order.
    wizard->files->lvFiles->topLevelItem(1)->setSelected(true);
    wizard->files->ToolButton2->click();
    EXPECT_EQ(wizard->paths(), (QStringList{b, c}));
}

TEST_F(WizardTest, DropsAnywhereAddEveryPathInOrderUncheckedAndRepeated) {
    const QString a = picture("a.jpg");
    // This file is never created: a drop is taken as given, without looking whether the path
    // exists.
    const QString missing = path("gone.bmp");
    const QString folder = test::freshDir("folder");

    // On the dialog itself, on the list of another page, and on a text box
    // that would otherwise take the drop as text.
    EXPECT_TRUE(drop(wizard.get(), {a, missing}));
    EXPECT_TRUE(drop(wizard->files->lvFiles->viewport(), {folder}));
    EXPECT_TRUE(drop(wizard->feProjectFilename->lineEdit(), {a}));

    // The file dropped twice is listed twice, and the folder stays one entry instead of being
    // replaced by its contents.
    EXPECT_EQ(wizard->paths(), (QStringList{a, missing, folder, a}));
    // The text box passed the drop on to the list and kept none of it as its own text.
    EXPECT_TRUE(wizard->feProjectFilename->text().isEmpty());
}

TEST_F(WizardTest, BrowseButtonsAskForTheRightFilesAndShowChosenNamesQuoted) {
    // Both edits run through the same steps; only the dialog's wording, the suffix and the chosen
    // name differ.
    struct Case {
        TFileNameEdit* edit;
        QString title, filter, suffix, chosen;
    };
    const Case cases[] = {
        {wizard->feProjectFilename, "Create Project", "Parvell Project Files (*.pvpr)", "pvpr",
         path("my show.pvpr")},
        {wizard->feOutput, "Select Screensaver File", "Screensaver File (*.scr)", "scr",
         path("show.scr")},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of one and index 0 below refer to this case's
        // own click.
        dialogs.saveRequests.clear();
        dialogs.saveAnswers.enqueue(c.chosen);
        c.edit->browseButton()->click();
        ASSERT_EQ(dialogs.saveRequests.size(), 1);
        const dialogs::FileRequest& r = dialogs.saveRequests[0];
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.filter, c.filter);
        EXPECT_EQ(r.defaultSuffix, c.suffix);
        EXPECT_TRUE(r.confirmOverwrite);
        // fileName() gives the plain path, while text() carries the quotes checked after the loop.
        EXPECT_EQ(c.edit->fileName(), c.chosen);
    }
    EXPECT_EQ(wizard->feProjectFilename->text(), "\"" + path("my show.pvpr") + "\"");
    // The options receive the output name without quotes, ready to be used as a path.
    EXPECT_EQ(wizard->projectOptions().Output, path("show.scr"));
}

// Only the main window's output edit refuses < > " [ ] |; a folder such as
// "Pics [2024]" is an ordinary place to keep a project and its show.
TEST_F(WizardTest, NamesWithBracketsFromTheDialogsAreTakenAsTheyAre) {
    const QString project = path("Pics [2024]/my show.pvpr");
    const QString output = path("Pics [2024]/show.scr");
    dialogs.saveAnswers.enqueue(project);
    wizard->feProjectFilename->browseButton()->click();
    dialogs.saveAnswers.enqueue(output);
    wizard->feOutput->browseButton()->click();
    // A refused name would have brought up a message, so an empty list shows that the brackets
    // passed.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(wizard->feProjectFilename->text(), "\"" + project + "\"");
    EXPECT_EQ(wizard->feProjectFilename->fileName(), project);
    EXPECT_EQ(wizard->projectOptions().Output, output);
}

TEST_F(WizardTest, TurningAPageMovesTheKeyboardOntoIt) {
    wizard->show();
    // Qt reports a focus widget only for the active window, and showing the dialog alone does not
    // guarantee that it is active in a test run.
    QApplication::setActiveWindow(wizard.get());
    for (int page : {1, 2, 3}) {
        wizard->Button2->click();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Focus left on a button of the bar would fail here, since the bar is not inside the page.
        EXPECT_TRUE(wizard->nbMain->widget(page)->isAncestorOf(focused))
            << "page " << page << ": " << focused->objectName().toStdString();
    }
    // The loop ends on the Final page, whose first stop for the keyboard is the output name.
    EXPECT_EQ(QApplication::focusWidget(), wizard->feOutput->lineEdit());
}

// The options page is full from top to bottom: the platform sits in the
// room the last check box leaves, without moving or covering any control.
TEST_F(WizardTest, PlatformSitsBesideTheLastCheckBoxAndCoversNoControl) {
    TOptionControls* o = wizard->options;
    auto* choice = wizard->findChild<QWidget*>("PlatformChoice");
    ASSERT_NE(choice, nullptr);
    QWidget* page = wizard->nbMain->widget(TfrmWizard::pgOptions);
    // All rectangles are brought into the page's coordinates, because the controls have different
    // parents.
    const auto rectOf = [page](QWidget* w) { return QRect(w->mapTo(page, QPoint()), w->size()); };

    // Where the controls lie without it: a wizard whose platform is hidden.
    wizard->show();
    wizard->nbMain->setCurrentIndex(TfrmWizard::pgOptions);
    // Layout changes are posted as events, so they have to be processed before a position is read;
    // the same goes after hiding and showing below.
    QApplication::processEvents();
    const QList<QWidget*> others{o->chkCenter,     o->chkAutoSize, o->chkStretch,  o->chkKeepAspect,
                                 o->chkRandom,     o->lblSpeed,    o->tbShowSpeed, o->Label12,
                                 o->cboTransition, o->Label9,      o->btnBGColor};
    QList<QRect> with;
    for (QWidget* w : others)
        with << rectOf(w);
    // If the choice took part in the controls' layout, hiding it would let them move and the
    // comparison would fail.
    choice->hide();
    QApplication::processEvents();
    for (int i = 0; i < others.size(); ++i)
        EXPECT_EQ(rectOf(others[i]), with[i]) << others[i]->objectName().toStdString();
    // Shown again because childAt, used at the end, passes over hidden widgets.
    choice->show();
    QApplication::processEvents();

    const QRect mine = rectOf(choice);
    EXPECT_TRUE(page->rect().contains(mine));
    // The middle of the check box's row must lie within the choice's height, so the two read as
    // one line.
    const int row = rectOf(o->chkRandom).center().y();
    EXPECT_TRUE(mine.top() <= row && row <= mine.bottom());
    // Only the part of a check box that reacts to clicks counts here. The widget's full rectangle
    // may run on under the platform choice without harm.
    for (QAbstractButton* box :
         {o->chkCenter, o->chkAutoSize, o->chkStretch, o->chkKeepAspect, o->chkRandom})
        EXPECT_FALSE(clickAreaOn(page, box).intersects(mine)) << box->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(o->lblSpeed), static_cast<QWidget*>(o->tbShowSpeed)})
        EXPECT_FALSE(rectOf(w).intersects(mine)) << w->objectName().toStdString();
    // Clicks there reach the list, not the check box under it.
    auto* combo = wizard->findChild<QComboBox*>("cboPlatform");
    // childAt returns the topmost child at the point, so this fails if something else lies over
    // the list.
    EXPECT_EQ(page->childAt(rectOf(combo).center()), combo);
}
