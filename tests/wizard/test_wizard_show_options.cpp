// The later show options on the wizard's options page: pan and zoom on the
// page itself, the rest behind "More Options…", and all four carried into
// the new project.
#include "WizardFixture.h"
#include "window/PageShot.h"

#include "widgets/CaptionChoice.h"
#include "widgets/MoreOptionsDialog.h"
#include "widgets/PlatformChoice.h"
#include "widgets/ScopedOverride.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>

using namespace parvell;
using parvell::test::clickAreaOn;
using parvell::test::WizardTest;

namespace {

// Adds page geometry and a scripted "More Options…" dialog to the wizard fixture. A test sets the
// answer first, then clicks the button, then looks at what was recorded in `opened` and at the
// wizard's options.
class WizardLaterOptions : public WizardTest {
protected:
    QWidget* page() const { return wizard->nbMain->widget(TfrmWizard::pgOptions); }
    QRect rectOf(QWidget* w) const { return QRect(w->mapTo(page(), QPoint()), w->size()); }

    // "More Options…" answered by `answer` (which may change the dialog's
    // controls); records what the dialog showed when it opened.
    void answerMoreOptions(std::function<bool(TMoreOptionsDialog*)> answer) {
        // emplace destroys an earlier override before it makes the new one, so a second answer in
        // the same test replaces the original handler and not the first answer.
        runs.emplace(dialogs::seam().dialog, [this, answer](QDialog* d) {
            auto* more = qobject_cast<TMoreOptionsDialog*>(d);
            // EXPECT does not leave the function, so the null case is handled again below by
            // answering as a cancel.
            EXPECT_NE(more, nullptr);
            if (!more)
                return false;
            // Read into fresh options before the answer runs; afterwards the controls would hold
            // the test's changes instead of what the dialog opened with.
            TProjectOptions shown;
            more->applyTo(shown);
            opened << shown;
            // True stands for OK and false for Cancel.
            return answer(more);
        });
    }
    QList<TProjectOptions> opened;
    // Declared after the fixture's scripted dialogs, so it is undone first.
    std::optional<ScopedOverride<std::function<bool(QDialog*)>>> runs;
};

} // namespace

TEST_F(WizardLaterOptions, PanZoomAndTheButtonSitBesideShortRowsCoveringNothing) {
    TOptionControls* o = wizard->options;
    // Checked with ASSERT because the lines below use both pointers.
    ASSERT_TRUE(wizard->chkPanZoom && wizard->btnMoreOptions);
    EXPECT_EQ(wizard->chkPanZoom->text(), "Slowly pan and &zoom pictures");
    EXPECT_EQ(wizard->btnMoreOptions->text(), "&More Options…");
    EXPECT_FALSE(wizard->chkPanZoom->isChecked());
    EXPECT_TRUE(page()->isAncestorOf(wizard->chkPanZoom));

    wizard->show();
    wizard->nbMain->setCurrentIndex(TfrmWizard::pgOptions);
    // Positions are final only after the posted layout events have run, here and after the hiding
    // and showing below.
    QApplication::processEvents();
    parvell::test::savePageShot(wizard.get(), "wizard-options");

    // Every other control keeps its place when the two are hidden.
    const QList<QWidget*> ours{wizard->chkPanZoom, wizard->btnMoreOptions};
    QList<QWidget*> others;
    // The search goes through nested children too. Hidden widgets are left out, as their geometry
    // need not be up to date.
    for (QWidget* w : page()->findChildren<QWidget*>())
        if (w->isVisible() && !ours.contains(w))
            others << w;
    QList<QRect> with;
    for (QWidget* w : others)
        with << rectOf(w);
    for (QWidget* w : ours)
        w->hide();
    QApplication::processEvents();
    for (int i = 0; i < others.size(); ++i)
        EXPECT_EQ(rectOf(others[i]), with[i]) << others[i]->objectName().toStdString();
    // They must be visible again for the childAt check, which skips hidden widgets.
    for (QWidget* w : ours)
        w->show();
    QApplication::processEvents();

    // Paired by index with `ours`: pan and zoom belongs beside Keep Aspect, and the button beside
    // Center.
    const QList<QAbstractButton*> rows{o->chkKeepAspect, o->chkCenter};
    for (int i = 0; i < ours.size(); ++i) {
        QWidget* m = ours[i];
        SCOPED_TRACE(m->objectName().toStdString());
        const QRect r = rectOf(m);
        EXPECT_TRUE(page()->rect().contains(r));
        // At least the size hint's width, so the caption is not cut off.
        EXPECT_GE(m->width(), m->sizeHint().width());
        const int row = rectOf(rows[i]).center().y();
        EXPECT_TRUE(r.top() <= row && row <= r.bottom());
        for (QAbstractButton* box :
             {o->chkCenter, o->chkAutoSize, o->chkStretch, o->chkKeepAspect, o->chkRandom})
            EXPECT_FALSE(clickAreaOn(page(), box).intersects(r)) << box->objectName().toStdString();
        // ours[1 - i] is the other one of the two, so they are also checked against each other.
        for (QWidget* w :
             QList<QWidget*>{o->lblSpeed, o->tbShowSpeed, wizard->platform, ours[1 - i]})
            EXPECT_FALSE(rectOf(w).intersects(r)) << w->objectName().toStdString();
        EXPECT_EQ(page()->childAt(r.center()), m);
    }
    // The page's text above stays readable.
    for (QLabel* label : page()->findChildren<QLabel*>()) {
        // Picks the page's own labels that start above the option controls; labels inside the
        // controls are left out.
        if (label->isVisible() && !o->isAncestorOf(label) && label->y() < o->y()) {
            EXPECT_FALSE(rectOf(label).intersects(rectOf(wizard->btnMoreOptions)))
                << label->text().toStdString();
        }
    }
}

TEST_F(WizardLaterOptions, MoreOptionsKeepsWhatOkSaysAndForgetsACancel) {
    // Nothing chosen yet: the dialog opens with everything off.
    answerMoreOptions([](TMoreOptionsDialog* d) {
        d->chkFill->setChecked(true);
        d->captions->cboCaptions->setCurrentIndex(2); // Date taken
        d->chkOwnPicturePerScreen->setChecked(true);
        return true;
    });
    wizard->btnMoreOptions->click();
    // One click opens one dialog; the ASSERT also guards opened[0].
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened[0].Fill || opened[0].OwnPicturePerScreen);
    EXPECT_EQ(opened[0].Captions, TCaptionKind::None);
    // Read from the wizard, not the dialog, to show that OK carried the values over.
    TProjectOptions o = wizard->projectOptions();
    EXPECT_TRUE(o.Fill && o.OwnPicturePerScreen);
    EXPECT_EQ(o.Captions, TCaptionKind::Date);

    // Opened again it shows them; a Cancel after changes keeps them.
    answerMoreOptions([](TMoreOptionsDialog* d) {
        // Fill and captions are changed before the Cancel, so a wizard that took over the controls
        // regardless would be caught.
        d->chkFill->setChecked(false);
        d->captions->cboCaptions->setCurrentIndex(1);
        return false;
    });
    wizard->btnMoreOptions->click();
    ASSERT_EQ(opened.size(), 2);
    // These were recorded before the changes above, so they show what the first OK left behind.
    EXPECT_TRUE(opened[1].Fill && opened[1].OwnPicturePerScreen);
    EXPECT_EQ(opened[1].Captions, TCaptionKind::Date);
    o = wizard->projectOptions();
    EXPECT_TRUE(o.Fill && o.OwnPicturePerScreen);
    EXPECT_EQ(o.Captions, TCaptionKind::Date);
}

TEST_F(WizardLaterOptions, TheDialogIsWordedAndReachedByKeyboard) {
    TMoreOptionsDialog d;
    EXPECT_EQ(d.chkFill->text(), "Fill The Screen, Cropping &Evenly");
    EXPECT_EQ(d.chkOwnPicturePerScreen->text(), "Every screen its o&wn picture");
    auto* label = d.findChild<QLabel*>("lblCaptions");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Cap&tions:");
    // The buddy is what makes the label's Alt+T shortcut move the focus to the list.
    EXPECT_EQ(label->buddy(), d.captions->cboCaptions);
    QStringList items;
    // The order matters as well as the wording: the other tests choose captions by index, 1 for
    // the name and 2 for the date.
    for (int i = 0; i < d.captions->cboCaptions->count(); ++i)
        items << d.captions->cboCaptions->itemText(i);
    EXPECT_EQ(items, (QStringList{"None", "Picture name", "Date taken"}));
    d.show();
    QApplication::processEvents();
    parvell::test::savePageShot(&d, "wizard-more-options");
    // Whole texts, one above the other.
    const QList<QWidget*> controls{d.chkFill, d.captions, d.chkOwnPicturePerScreen, d.buttons};
    for (int i = 0; i < controls.size(); ++i) {
        EXPECT_GE(controls[i]->width(), controls[i]->sizeHint().width());
        if (i > 0) {
            // QRect's bottom is top plus height minus one: a control at 10 that is 20 high has
            // bottom 29, and one directly below starts at 30.
            EXPECT_GE(controls[i]->y(), controls[i - 1]->geometry().bottom());
        }
    }
}

TEST_F(WizardLaterOptions, FinishWritesThemIntoTheNewProject) {
    wizard->addFiles({picture("a.jpg")});
    finishAs(path("plain.pvpr"));
    const QByteArray plain = parvell::test::readFile(path("plain.pvpr"));
    // Looks for the bare key names in the raw file: options left at their defaults must leave no
    // trace in it.
    for (const char* key : {"Fill", "PanZoom", "OwnPicturePerScreen", "Captions"})
        EXPECT_FALSE(plain.contains(key)) << key;

    // The first wizard has finished, so the fixture is set up again before the second project.
    SetUp();
    wizard->addFiles({picture("a.jpg")});
    wizard->chkPanZoom->setChecked(true);
    answerMoreOptions([](TMoreOptionsDialog* d) {
        d->chkFill->setChecked(true);
        d->captions->cboCaptions->setCurrentIndex(1); // Picture name
        return true;
    });
    wizard->btnMoreOptions->click();
    finishAs(path("later.pvpr"));
    // Read back from disk, so both writing and reading have to know the options.
    const TProjectOptions o = ReadProjectFile(path("later.pvpr")).Options;
    EXPECT_TRUE(o.PanZoom && o.Fill);
    // Never ticked, so it must stay off although the same dialog set the other two.
    EXPECT_FALSE(o.OwnPicturePerScreen);
    EXPECT_EQ(o.Captions, TCaptionKind::Name);
    EXPECT_EQ(loaded.last(), path("later.pvpr"));
}
